// Timed sending to a line whose far end stops reading. A tick writes to a port only once the
// port has sent what it was given before, so nothing piles up in the process: after the stop
// click the far end gets at most what the kernel already held and the one block that was going
// out, and a line that reads again gets the sending going on where it left off. Clicks always
// write.

#include "fixture.h"
#include "hexbytes.h"
#include "ptyline.h"
#include "spin.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

namespace {

termios rawLine()
{
    termios raw;
    std::memset(&raw, 0, sizeof raw);
    cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    return raw;
}

// Whether a port lock of the name the port library gives this device lies in one of its places.
bool portLocked(const QString &devicePath)
{
    const QString base = QString(devicePath).remove(0, 5).replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char *dir :
         {"/var/lock", "/run/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp"})
        if (QFileInfo::exists(QString::fromLatin1(dir) + QLatin1String("/LCK..") + base))
            return true;
    return false;
}

bool lockGoneWithin(const QString &devicePath, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (portLocked(devicePath)) {
        if (waited.elapsed() >= ms)
            return false;
        usleep(5000);
    }
    return true;
}

// A fresh pty pair whose far end reads only when the test says so; PtyLine drains its master as
// soon as bytes come, which is exactly what these tests must not do. Like PtyLine it keeps no
// slave descriptor of its own: the window's is the only one.
class StalledLine
{
public:
    StalledLine()
    {
        termios raw = rawLine();
        // As PtyLine does: a number whose previous holder, a test program beside this one, still
        // has its port lock would not open in the window; keep it taken and try another.
        std::vector<int> passedOver;
        for (int attempt = 0; attempt < 8; ++attempt) {
            int slave = -1;
            if (openpty(&m_master, &slave, nullptr, &raw, nullptr) != 0) {
                m_master = -1;
                break;
            }
            fcntl(m_master, F_SETFD, FD_CLOEXEC);
            fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
            ::close(slave);
            char name[128] = {};
            m_name = ptsname_r(m_master, name, sizeof name) == 0 ? QString::fromLocal8Bit(name) : QString();
            if (lockGoneWithin(m_name, 300))
                break;
            passedOver.push_back(m_master);
            m_master = -1;
        }
        for (int fd : passedOver)
            ::close(fd);
    }
    ~StalledLine()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    StalledLine(const StalledLine &) = delete;
    StalledLine &operator=(const StalledLine &) = delete;

    bool isValid() const { return m_master >= 0 && !m_name.isEmpty(); }
    QString portName() const { return m_name; }
    // "pts/N": short enough for the slave page's ten-character names.
    QString shortName() const { return m_name.mid(5); }

    const QByteArray &received() const { return m_received; }
    // Takes what the line holds now, up to `most` bytes, without waiting. Before the window
    // opens its side the master reads EIO, which is nothing yet.
    void readNow(int most = INT_MAX)
    {
        char buf[65536];
        while (most > 0) {
            const ssize_t n = ::read(m_master, buf, size_t(qMin<int>(most, sizeof buf)));
            if (n > 0) {
                m_received.append(buf, int(n));
                most -= int(n);
            } else if (!(n < 0 && errno == EINTR)) {
                return;
            }
        }
    }
    // Writes from the window's side before the window opens it, as if the far end had stopped
    // reading some time ago; the descriptor is closed again at once. False if the kernel took
    // less.
    bool prefill(const QByteArray &bytes)
    {
        const int fd = ::open(m_name.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        // In pieces of the size the tests send: the kernel's share shrinks with big writes.
        int written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + written, size_t(qMin(256, bytes.size() - written)));
            if (n <= 0)
                break;
            written += int(n);
        }
        ::close(fd);
        return written == bytes.size();
    }
    bool answer(const QByteArray &bytes)
    {
        return ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    bool windowHasItOpen() const { return windowFd() >= 0; }
    // The kernel takes nothing more from the window's side: everything it holds for the far end
    // fills its buffers. Asked of the window's own descriptor, which poll() leaves untouched.
    bool full() const
    {
        const int fd = windowFd();
        if (fd < 0)
            return false;
        pollfd p{fd, POLLOUT, 0};
        return ::poll(&p, 1, 0) >= 0 && !(p.revents & POLLOUT);
    }

private:
    int windowFd() const
    {
        int found = -1;
        DIR *dir = opendir("/proc/self/fd");
        if (!dir)
            return -1;
        const QByteArray wanted = m_name.toLocal8Bit();
        while (dirent *entry = readdir(dir)) {
            char target[256] = {};
            const QByteArray link = QByteArray("/proc/self/fd/").append(entry->d_name);
            const ssize_t n = readlink(link.constData(), target, sizeof target - 1);
            if (n > 0 && QByteArray(target, int(n)) == wanted) {
                found = atoi(entry->d_name);
                break;
            }
        }
        closedir(dir);
        return found;
    }

    int m_master = -1;
    QString m_name;
    QByteArray m_received;
};

// How much a fresh line's kernel buffers take from a writer whose far end does not read.
int fillFreshLine(int writeSize)
{
    termios raw = rawLine();
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0)
        return -1;
    fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
    const QByteArray block(writeSize, 'x');
    int total = 0;
    int queued = -1;
    int refused = 0;
    QElapsedTimer still;
    still.start();
    for (;;) {
        const ssize_t n = ::write(slave, block.constData(), size_t(writeSize));
        if (n > 0) {
            total += int(n);
            refused = 0;
            continue;
        }
        // The kernel hands what it took on to the reader's queue in the background, which makes
        // room again. Full once that queue is (4095 bytes in raw mode) and later tries are
        // refused too; on a kernel of other sizes, once nothing has moved for a long while.
        int now = 0;
        ioctl(master, FIONREAD, &now);
        if (now != queued) {
            queued = now;
            refused = 0;
            still.restart();
        }
        if ((queued >= 4095 && ++refused >= 3) || still.elapsed() >= 1000)
            break;
        usleep(1000);
    }
    ::close(slave);
    ::close(master);
    return total;
}

// The kernel's share of what reaches the far end after a stop. Measured, not assumed: it differs
// between kernels and with the sizes of the writes, so the most of a range of sizes stands for it.
int kernelBuffer()
{
    static const int most = [] {
        int m = 0;
        for (int size : {1, 8, 256, 1000, 4096, 65536})
            m = qMax(m, fillFreshLine(size));
        return m;
    }();
    return most;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Runs the event loop, reading the line as it goes, until `done` holds.
bool readOn(StalledLine &line, const std::function<bool()> &done, int timeoutMs = 10000)
{
    return rig::spinUntil(
        [&] {
            line.readNow();
            return done();
        },
        timeoutMs);
}

// The far end does not read: the window fills the line, and its ticks find the port busy.
bool stallUntilFull(const StalledLine &line)
{
    return rig::spinUntil([&] { return line.full(); }, 30000);
}

// The far end takes half a line's worth off a full line and stops again; the ticks, which found
// the port busy meanwhile, must fill the room once more. The kernel frees room only in whole
// pieces of its own buffers, so a read of a few blocks may free none; half the line frees far
// more than one piece, which only new writes can fill.
bool readSomeAndStall(StalledLine &line, int kernel, int block)
{
    const int target = line.received().size() + kernel / 2 + 2 * block;
    const bool read = rig::spinUntil(
        [&] {
            line.readNow(target - line.received().size());
            return line.received().size() >= target;
        },
        10000);
    return read && stallUntilFull(line);
}

// Empty when `got` is the start of `expected`, else where and how they part.
QByteArray firstDifference(const QByteArray &got, const QByteArray &expected)
{
    for (int i = 0; i < got.size(); ++i) {
        if (i >= expected.size() || got[i] != expected[i])
            return QByteArray("at byte ") + QByteArray::number(i) + ": got " + got.mid(i, 8).toHex(' ') + ", expected "
                + expected.mid(i, 8).toHex(' ');
    }
    return QByteArray();
}

QByteArray repeated(const QByteArray &block, int atLeast)
{
    return block.repeated(atLeast / qMax(1, block.size()) + 2);
}

} // namespace

class TestBacklog : public QObject
{
    Q_OBJECT

private slots:
    void masterTicksSkipABusyLine_data();
    void masterTicksSkipABusyLine();
    void slaveTicksSkipOnlyTheBusyPort();
    void batchQueriesDoNotPileUp();
};

void TestBacklog::masterTicksSkipABusyLine_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<int>("sweepEnd"); // 0: no address byte
    QTest::addColumn<bool>("memory");

    QByteArray data;
    for (int b = 1; b <= 255; ++b)
        data.append(char(b));
    QStringList lines;
    for (int i = 0; i < 1024; ++i)
        lines << QString(63, QLatin1Char('x'));

    QTest::newRow("sync command") << QByteArray("Master_Butt_SysCmd") << QString() << false << 0 << false;
    QTest::newRow("hex, address sweep 1..40")
        << QByteArray("Master_Butt_Tx") << QString::fromLatin1(data.toHex(' ')) << true << 40 << false;
    QTest::newRow("64 kB of text") << QByteArray("Master_Butt_Tx") << lines.join('\n') << false << 0 << true;
}

void TestBacklog::masterTicksSkipABusyLine()
{
    QFETCH(QByteArray, button);
    QFETCH(QString, text);
    QFETCH(bool, hex);
    QFETCH(int, sweepEnd);
    QFETCH(bool, memory);
    const bool sync = button == "Master_Butt_SysCmd";

    const QByteArray payload = hex ? QByteArray::fromHex(text.toLatin1()) : text.toUtf8();
    const QByteArray syncCommand = hexBytes("0000AA0000FF01A9");
    const int block = sync ? syncCommand.size() : payload.size() + (sweepEnd ? 1 : 0);
    const int kernel = kernelBuffer();
    QVERIFY(kernel > 0);

    // A sync command every millisecond would take seconds to fill the kernel's share alone.
    const QByteArray filler(kernel / 2, 'F');
    StalledLine line;
    QVERIFY(line.isValid());
    QVERIFY(line.prefill(filler));
    WindowFixture f({line.portName()});
    f.selectPage(1);
    f.w<QSpinBox>("Master_SBox_Time")->setValue(1);
    f.w<QCheckBox>("Master_Check_Ontime")->setChecked(true);
    f.w<QCheckBox>("Master_Check_Hex")->setChecked(hex);
    f.w<QCheckBox>("Master_Check_Addr")->setChecked(sweepEnd != 0);
    f.w<QSpinBox>("Master_SBox_StartId")->setValue(1);
    f.w<QSpinBox>("Master_SBox_EndId")->setValue(sweepEnd);
    QVERIFY(f.setText("Master_TEdit_Tx", text));
    QVERIFY(f.click("Master_Butt_OpenSerial"));
    QVERIFY(rig::spinUntil([&] { return line.windowHasItOpen(); }, 3000));

    const QString running = sync ? QStringLiteral("停止同步") : QStringLiteral("停止发送");
    const QString idle = sync ? QStringLiteral("同步命令") : QStringLiteral("发送");
    QVERIFY(f.click(button.constData()));
    QCOMPARE(f.text(button.constData()), running);

    QVERIFY2(stallUntilFull(line), "the window fills a line that is not read");
    rig::spin(100);
    // Read again, the line gets the sending going on, the sweep where it stopped.
    QVERIFY2(readSomeAndStall(line, kernel, block), "sending goes on once the line is read");

    // Stalled for long enough that ticks queueing in the process would pile up far past a block.
    const qint64 residentAtFull = residentBytes();
    rig::spin(1000);
    const qint64 grown = residentBytes() - residentAtFull;
    QVERIFY(f.click(button.constData()));
    QCOMPARE(f.text(button.constData()), idle);

    // A click writes although the port still holds a block for the line.
    const QByteArray marker("click");
    f.w<QCheckBox>("Master_Check_Ontime")->setChecked(false);
    f.w<QCheckBox>("Master_Check_Hex")->setChecked(false);
    QVERIFY(f.setText("Master_TEdit_Tx", QString::fromLatin1(marker)));
    QVERIFY(f.click("Master_Butt_Tx"));

    const int atStop = line.received().size();
    const int allowed = kernel + block + marker.size();
    readOn(line, [&] { return line.received().endsWith(marker) || line.received().size() - atStop > allowed; });
    const int after = line.received().size() - atStop;
    QVERIFY2(after <= allowed,
             qPrintable(QString("%1 bytes reached the line after the stop click; the kernel holds "
                                "%2, a block is %3")
                            .arg(after)
                            .arg(kernel)
                            .arg(block)));
    QVERIFY2(line.received().endsWith(marker), "the click's own send arrives last");

    QVERIFY2(line.received().startsWith(filler), "the line keeps what was written before");
    const QByteArray stream = line.received().mid(filler.size()).chopped(marker.size());
    QCOMPARE(stream.size() % block, 0);
    QByteArray expected;
    if (sync) {
        expected = repeated(syncCommand, stream.size());
    } else if (sweepEnd) {
        for (int address = 1; expected.size() <= stream.size(); address = address % sweepEnd + 1)
            expected += char(address) + payload;
    } else {
        expected = repeated(payload, stream.size());
    }
    QVERIFY2(firstDifference(stream, expected).isEmpty(), firstDifference(stream, expected).constData());

    if (memory)
        QVERIFY2(grown < 16 * 1024 * 1024,
                 qPrintable(QString("the process grew %1 kB while the line was full").arg(grown / 1024)));
}

void TestBacklog::slaveTicksSkipOnlyTheBusyPort()
{
    const int kernel = kernelBuffer();
    QVERIFY(kernel > 0);
    const int block = 512;
    // Declared before the line that feeds them, so they outlive its last signal.
    int toReader = 0;
    int strays = 0;

    StalledLine stalled;
    PtyLine reader;
    QVERIFY(stalled.isValid() && reader.isValid());
    const QString readerName = reader.shortName();
    WindowFixture f({stalled.shortName(), readerName});
    f.selectPage(2);
    QVERIFY(f.setText("Slaver_LEdit_ComList", stalled.shortName() + ',' + readerName));
    QVERIFY(f.click("Slaver_Butt_OpenAll"));
    QVERIFY(rig::spinUntil([&] { return stalled.windowHasItOpen() && reader.peerOpened(); }, 5000));
    QVERIFY(f.setText("Slaver_LEdit_Tx1", QString(block, QLatin1Char('a'))));
    QVERIFY(f.setText("Slaver_LEdit_Tx2", QString(block, QLatin1Char('b'))));
    f.w<QCheckBox>("Slaver_Check_OnTime")->setChecked(true);
    f.w<QSpinBox>("Slaver_SBox_TxTime")->setValue(1);

    QObject::connect(&reader, &PtyLine::bytesArrived, [&](const QByteArray &bytes) {
        toReader += bytes.size();
        strays += bytes.size() - bytes.count('b');
    });
    // Every tick sends the reading line a block, so its count is the ticks' progress.
    const auto ticks = [&](int count) {
        const int target = toReader + count * block;
        return rig::spinUntil([&] { return toReader >= target; }, 10000);
    };

    QVERIFY(f.click("Slaver_Butt_Tx"));
    QCOMPARE(f.text("Slaver_Butt_Tx"), QStringLiteral("停止发送"));
    QVERIFY2(stallUntilFull(stalled), "the window fills a line that is not read");
    QVERIFY2(ticks(200), "the line that reads keeps getting its sendings while the other is full");
    QVERIFY2(readSomeAndStall(stalled, kernel, block), "sending goes on once the line is read");
    QVERIFY(ticks(200));
    QVERIFY(f.click("Slaver_Butt_Tx"));
    QCOMPARE(f.text("Slaver_Butt_Tx"), QStringLiteral("发送"));

    // A click writes although the port still holds a block for the line.
    const QByteArray marker("click");
    f.w<QCheckBox>("Slaver_Check_OnTime")->setChecked(false);
    QVERIFY(f.setText("Slaver_LEdit_Tx1", QString::fromLatin1(marker)));
    QVERIFY(f.click("Slaver_Butt_Tx"));

    const int atStop = stalled.received().size();
    const int allowed = kernel + block + marker.size();
    readOn(stalled,
           [&] { return stalled.received().endsWith(marker) || stalled.received().size() - atStop > allowed; });
    const int after = stalled.received().size() - atStop;
    QVERIFY2(after <= allowed,
             qPrintable(QString("%1 bytes reached the line after the stop click; the kernel holds "
                                "%2, a block is %3")
                            .arg(after)
                            .arg(kernel)
                            .arg(block)));
    QVERIFY2(stalled.received().endsWith(marker), "the click's own send arrives last");
    const QByteArray stream = stalled.received().chopped(marker.size());
    QCOMPARE(stream.size() % block, 0);
    QCOMPARE(stream.count('a'), stream.size());
    QCOMPARE(strays, 0);
}

void TestBacklog::batchQueriesDoNotPileUp()
{
    const int kernel = kernelBuffer();
    QVERIFY(kernel > 0);
    const QByteArray identify = hexBytes("c1f1");

    StalledLine line;
    QVERIFY(line.isValid());
    WindowFixture f({line.portName()});
    QVERIFY(f.click("Config_Butt_OpenSerial"));
    QVERIFY(rig::spinUntil([&] { return line.windowHasItOpen(); }, 3000));
    // A batch starts only after a module was read.
    QVERIFY(f.click("Config_Butt_ReadParam"));
    QVERIFY(readOn(
        line, [&] { return line.received() == hexBytes("c1f0"); }, 3000));
    QVERIFY(line.answer(hexBytes("070202c80403ff000100070102010001")));
    QVERIFY(rig::spinUntil([&] { return f.text("Config_Lab_SerialStatus") == QStringLiteral("读取成功！"); }, 3000));
    const int queriesFrom = line.received().size();

    // An interval of 0 queries as fast as the loop turns.
    f.w<QSpinBox>("Config_Vask_SBox_Time")->setValue(0);
    QVERIFY(f.click("Config_Vask_Butt_AutoConfig"));
    QCOMPARE(f.text("Config_Vask_Butt_AutoConfig"), QStringLiteral("停止配置"));
    QVERIFY2(stallUntilFull(line), "the queries fill a line that is not read");
    rig::spin(100);
    QVERIFY2(readSomeAndStall(line, kernel, identify.size()), "the queries go on once the line is read");
    rig::spin(1000);
    QVERIFY(f.click("Config_Vask_Butt_AutoConfig"));
    QCOMPARE(f.text("Config_Vask_Butt_AutoConfig"), QStringLiteral("自动配置"));
    QCOMPARE(f.text("Config_Vask_Lab_AutoStatus"), QStringLiteral("连接设备..."));

    // Nothing marks the end of what the window still holds: read until the line stays quiet.
    const int atStop = line.received().size();
    const int allowed = kernel + identify.size();
    int seen = atStop;
    QElapsedTimer quiet;
    quiet.start();
    readOn(line, [&] {
        if (line.received().size() != seen) {
            seen = line.received().size();
            quiet.restart();
        }
        return quiet.elapsed() >= 300 || line.received().size() - atStop > allowed;
    });
    const int after = line.received().size() - atStop;
    QVERIFY2(
        after <= allowed,
        qPrintable(
            QString("%1 bytes reached the line after the stop click; the kernel holds %2").arg(after).arg(kernel)));
    const QByteArray queries = line.received().mid(queriesFrom);
    const QByteArray expected = repeated(identify, queries.size());
    QVERIFY2(firstDifference(queries, expected).isEmpty(), firstDifference(queries, expected).constData());
}

QTEST_MAIN(TestBacklog)
#include "test_backlog.moc"
