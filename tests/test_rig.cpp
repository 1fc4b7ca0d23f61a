// The rig alone, before any window test leans on it: if a pty mangled bytes, bunched up timed
// writes or missed a hang-up, every test built on top would report faults that are not there.

#include "fixture.h"
#include "hexbytes.h"
#include "ptyline.h"
#include "simmodule.h"
#include "spin.h"

#include <QComboBox>
#include <QSerialPort>
#include <QTabWidget>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

std::unique_ptr<QSerialPort> openFarEnd(const PtyLine &line)
{
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(line.portName());
    port->setBaudRate(QSerialPort::Baud9600);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite))
        qWarning("cannot open %s: %s", qPrintable(line.portName()), qPrintable(port->errorString()));
    return port;
}

// Everything the far end has read so far, with the time of each read.
struct FarEndLog {
    QByteArray bytes;
    QList<qint64> times;
    QList<int> sizes;

    explicit FarEndLog(QSerialPort *port)
    {
        QObject::connect(port, &QSerialPort::readyRead, port, [this, port] {
            const QByteArray got = port->readAll();
            if (got.isEmpty())
                return;
            bytes.append(got);
            times.append(PtyLine::nowMs());
            sizes.append(got.size());
        });
    }
};

QByteArray allByteValues()
{
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    return all;
}

} // namespace

class TestRig : public QObject
{
    Q_OBJECT

private slots:
    void everyByteValueCrossesUnchangedBothWays();
    void chunkedWritesArriveWithTheirGaps_data();
    void chunkedWritesArriveWithTheirGaps();
    void recorderSplitsWritesByGap();
    void moduleReplies_data();
    void moduleReplies();
    void moduleStoresAWriteSentInPieces();
    void batchModulesComeAndGo();
    void hangUpSeenOnlyAfterThePortWasOpen();
    void pulledCableLeavesThePortWithNothingToRead();
    void windowSeesOnlyTheTestsPortNames();
};

void TestRig::everyByteValueCrossesUnchangedBothWays()
{
    PtyLine line;
    QVERIFY(line.isValid());
    QVERIFY(line.portName().startsWith("/dev/"));
    auto port = openFarEnd(line);
    QVERIFY(port->isOpen());
    FarEndLog far(port.get());

    // Twice over, so CR, LF, XON/XOFF, the interrupt and EOF characters and 0xFF each also
    // follow every other value.
    const QByteArray all = allByteValues() + allByteValues();
    QVERIFY(rig::spinUntil([&] { return line.peerOpened(); }, 5000));
    line.write(all);
    QVERIFY(rig::spinUntil([&] { return far.bytes.size() >= all.size(); }, 5000));
    rig::spin(30); // an echo or a CR turned CR LF would arrive late
    QCOMPARE(far.bytes.toHex(), all.toHex());
    QVERIFY2(line.received().isEmpty(), "the far end's reads came back as echo");

    QCOMPARE(port->write(all), qint64(all.size()));
    QVERIFY(rig::spinUntil([&] { return line.received().size() >= all.size(); }, 5000));
    rig::spin(30);
    QCOMPARE(line.received().toHex(), all.toHex());
    QCOMPARE(far.bytes.size(), all.size());
}

void TestRig::chunkedWritesArriveWithTheirGaps_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("maxSpanMs");
    // Three pieces, two gaps; the upper bounds leave room for a loaded machine.
    QTest::newRow("5 ms") << 5 << 60;
    QTest::newRow("60 ms") << 60 << 240;
}

void TestRig::chunkedWritesArriveWithTheirGaps()
{
    QFETCH(int, gapMs);
    QFETCH(int, maxSpanMs);

    PtyLine line;
    auto port = openFarEnd(line);
    QVERIFY(port->isOpen());
    FarEndLog far(port.get());
    QVERIFY(rig::spinUntil([&] { return line.peerOpened(); }, 5000));

    // The gaps are the sender's to keep, whatever the event loop does: here it sleeps through
    // the whole write. A machine that holds up the sender's thread once may stretch one try;
    // a sender that waits for the loop is late every time.
    const QByteArray data = hexBytes("c100112233445566778899aabbccddeeff01");
    qint64 span = -1;
    int tries = 0;
    while (tries < 5 && (span < 0 || span > maxSpanMs)) {
        const int from = line.sent().size();
        line.writeChunked(data, 6, gapMs);
        QVERIFY(!line.writeIdle());
        QThread::msleep(ulong(maxSpanMs + 20));
        ++tries;
        QVERIFY(rig::spinUntil([&] { return far.bytes.size() >= tries * data.size(); }, 5000));
        QVERIFY(line.writeIdle());
        const QList<PtyLine::Chunk> sent = line.sent().mid(from);
        QCOMPARE(sent.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(sent[i].bytes, data.mid(6 * i, 6));
        for (int i = 1; i < 3; ++i)
            QVERIFY2(sent[i].ms - sent[i - 1].doneMs >= gapMs - 1,
                     qPrintable(QString("piece %1 after %2 ms").arg(i).arg(sent[i].ms - sent[i - 1].doneMs)));
        span = sent[2].doneMs - sent[0].ms;
    }
    QVERIFY2(span <= maxSpanMs, qPrintable(QString("sent over %1 ms in each of %2 tries").arg(span).arg(tries)));
    QCOMPARE(far.bytes, data.repeated(tries));
}

void TestRig::recorderSplitsWritesByGap()
{
    PtyLine line;
    auto port = openFarEnd(line);
    QVERIFY(port->isOpen());
    QVERIFY(rig::spinUntil([&] { return line.peerOpened(); }, 5000));

    port->write(hexBytes("aa01"));
    rig::spin(5);
    port->write(hexBytes("02"));
    rig::spin(80);
    // Whatever the loop was doing, the first two reads came before this and the last after it.
    const qint64 lastWrittenAt = PtyLine::nowMs();
    port->write(hexBytes("bb03"));
    QVERIFY(rig::spinUntil([&] { return line.received().size() == 5; }, 5000));

    const QList<PtyLine::Chunk> frames = line.framesByGap(40);
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames[0].bytes, hexBytes("aa0102"));
    QCOMPARE(frames[1].bytes, hexBytes("bb03"));
    QVERIFY(frames[0].ms <= lastWrittenAt);
    QVERIFY(frames[1].ms >= lastWrittenAt);
    QCOMPARE(line.framesByGap(1000).size(), 1);

    line.clearReceived();
    QVERIFY(line.received().isEmpty());
    QVERIFY(line.framesByGap(40).isEmpty());
}

enum Knob { Plain, Silent, AckWithoutNewline, AckWithExtraByte, ShortIdentity, Delay150, Fragments5By20 };
Q_DECLARE_METATYPE(Knob)

void TestRig::moduleReplies_data()
{
    QTest::addColumn<Knob>("knob");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");

    const QByteArray write = hexBytes("c000") + QByteArray(16, '\x5a');
    QTest::newRow("read") << Plain << hexBytes("c1f0") << SimModule::defaultParams();
    QTest::newRow("write") << Plain << write << hexBytes("4f4b210a");
    QTest::newRow("restore") << Plain << hexBytes("c0f2") << hexBytes("4f4b210a");
    QTest::newRow("reset") << Plain << hexBytes("c0f3") << QByteArray();
    QTest::newRow("identify") << Plain << hexBytes("c1f1") << QByteArray("Brisvane-K20_V2.0\n");
    QTest::newRow("unknown") << Plain << hexBytes("c1f5") << QByteArray();
    QTest::newRow("garbage, then read") << Plain << hexBytes("55c0c1f0") << SimModule::defaultParams();
    QTest::newRow("silent read") << Silent << hexBytes("c1f0") << QByteArray();
    QTest::newRow("ack OK!") << AckWithoutNewline << write << QByteArray("OK!");
    QTest::newRow("ack OK!\\n 55") << AckWithExtraByte << write << hexBytes("4f4b210a55");
    QTest::newRow("17-byte identity") << ShortIdentity << hexBytes("c1f1") << QByteArray("Brisvane-K20_V2.0");
    QTest::newRow("delayed read") << Delay150 << hexBytes("c1f0") << SimModule::defaultParams();
    QTest::newRow("identity in pieces") << Fragments5By20 << hexBytes("c1f1") << SimModule::identity();
}

void TestRig::moduleReplies()
{
    QFETCH(Knob, knob);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);

    PtyLine line;
    SimModule module(&line);
    switch (knob) {
    case Plain:
        break;
    case Silent:
        module.silent = true;
        break;
    case AckWithoutNewline:
        module.setReply(SimModule::Write, "OK!");
        break;
    case AckWithExtraByte:
        module.setReply(SimModule::Write, hexBytes("4f4b210a55"));
        break;
    case ShortIdentity:
        module.setReply(SimModule::Identify, SimModule::identity().left(17));
        break;
    case Delay150:
        module.replyDelayMs = 150;
        break;
    case Fragments5By20:
        module.replyChunkSize = 5;
        module.replyChunkGapMs = 20;
        break;
    }
    auto port = openFarEnd(line);
    QVERIFY(port->isOpen());
    FarEndLog far(port.get());
    QVERIFY(rig::spinUntil([&] { return line.peerOpened(); }, 5000));

    const qint64 sentAt = PtyLine::nowMs();
    port->write(command);
    QVERIFY(rig::spinUntil([&] { return !module.commands().isEmpty(); }, 5000));
    if (reply.isEmpty()) {
        rig::spin(200);
        QCOMPARE(far.bytes.toHex(), QByteArray());
        return;
    }
    QVERIFY(rig::spinUntil([&] { return far.bytes.size() >= reply.size(); }, 5000));
    rig::spin(30); // anything beyond the expected reply would show up now
    QCOMPARE(far.bytes.toHex(), reply.toHex());

    if (knob == Delay150)
        QVERIFY2(far.times.first() - sentAt >= 145, qPrintable(QString::number(far.times.first() - sentAt)));
    if (knob == Fragments5By20) {
        // The module's own log: how the reader took the pieces depends on how busy it was.
        const QList<PtyLine::Chunk> sent = line.sent();
        QList<int> sizes;
        for (const PtyLine::Chunk &piece : sent)
            sizes << piece.bytes.size();
        QCOMPARE(sizes, (QList<int>{5, 5, 5, 3}));
        for (int i = 1; i < sent.size(); ++i)
            QVERIFY2(sent[i].ms - sent[i - 1].doneMs >= 19,
                     qPrintable(QString::number(sent[i].ms - sent[i - 1].doneMs)));
    }
}

void TestRig::moduleStoresAWriteSentInPieces()
{
    PtyLine line;
    SimModule module(&line);
    const QByteArray factory = hexBytes("101112131415161718191a1b1c1d1e1f");
    module.setFactoryParams(factory);
    auto port = openFarEnd(line);
    QVERIFY(port->isOpen());
    FarEndLog far(port.get());
    QVERIFY(rig::spinUntil([&] { return line.peerOpened(); }, 5000));

    const QByteArray params = hexBytes("c0c1f0f1f2f30a0d00ff7f80112233c0");
    const QByteArray write = hexBytes("c000") + params;
    port->write(write.left(1));
    rig::spin(20);
    port->write(write.mid(1, 7));
    rig::spin(20);
    QVERIFY(far.bytes.isEmpty()); // no answer to half a command
    port->write(write.mid(8));
    QVERIFY(rig::spinUntil([&] { return far.bytes == SimModule::ack(); }, 5000));
    QCOMPARE(module.params().toHex(), params.toHex());
    QCOMPARE(module.count(SimModule::Write), 1);
    QCOMPARE(module.commands().size(), 1); // parameter bytes that look like commands stay inside
    QCOMPARE(module.commands().first().bytes, write);

    far.bytes.clear();
    port->write(hexBytes("c1f0"));
    QVERIFY(rig::spinUntil([&] { return far.bytes.size() >= 16; }, 5000));
    QCOMPARE(far.bytes.toHex(), params.toHex());

    far.bytes.clear();
    port->write(hexBytes("c0f2"));
    QVERIFY(rig::spinUntil([&] { return far.bytes == SimModule::ack(); }, 5000));
    QCOMPARE(module.params(), factory);

    // A write cut short is dropped after the quiet time, and the next command is heard.
    module.partialTimeoutMs = 50;
    far.bytes.clear();
    port->write(write.left(10));
    rig::spin(120);
    port->write(hexBytes("c1f1"));
    QVERIFY(rig::spinUntil([&] { return far.bytes == SimModule::identity(); }, 5000));
    QCOMPARE(module.params(), factory);
    QCOMPARE(module.commands(SimModule::Unknown).size(), 1);
    QCOMPARE(module.rawLog().size(), 18 + 2 + 2 + 10 + 2);
}

void TestRig::batchModulesComeAndGo()
{
    PtyLine line;
    SimModule module(&line);
    auto port = openFarEnd(line);
    QVERIFY(port->isOpen());
    FarEndLog far(port.get());
    QVERIFY(rig::spinUntil([&] { return line.peerOpened(); }, 5000));

    module.startBatch(2, 20, 60);
    const QByteArray first = QByteArray(16, '\x01');
    const QByteArray second = QByteArray(16, '\x02');

    auto ask = [&](const QByteArray &bytes, const QByteArray &reply) {
        far.bytes.clear();
        port->write(bytes);
        if (reply.isEmpty()) {
            rig::spin(40);
            return far.bytes.isEmpty();
        }
        return rig::spinUntil([&] { return far.bytes == reply; }, 1000);
    };

    QVERIFY(ask(hexBytes("c1f1"), SimModule::identity()));
    QVERIFY(ask(hexBytes("c000") + first, SimModule::ack()));
    QVERIFY(rig::spinUntil([&] { return !module.pluggedIn(); }, 500));
    QVERIFY(ask(hexBytes("c1f1"), QByteArray())); // the gap between two modules
    QVERIFY(rig::spinUntil([&] { return module.pluggedIn(); }, 500));
    QCOMPARE(module.params(), SimModule::defaultParams()); // a fresh module
    QVERIFY(ask(hexBytes("c1f1"), SimModule::identity()));
    QVERIFY(ask(hexBytes("c000") + second, SimModule::ack()));
    QVERIFY(rig::spinUntil([&] { return module.modulesLeft() == 0; }, 500));
    QVERIFY(!module.pluggedIn());
    rig::spin(100);
    QVERIFY(!module.pluggedIn()); // no third one
    QCOMPARE(module.batchWrites(), (QList<QByteArray>{first, second}));
    QCOMPARE(module.count(SimModule::Identify), 2); // the one asked into the gap reached nobody
}

void TestRig::hangUpSeenOnlyAfterThePortWasOpen()
{
    PtyLine line;
    QSignalSpy hangUps(&line, &PtyLine::hangUp);
    // Nobody holds the slave yet, so the master reads EIO; that is no hang-up.
    rig::spin(50);
    QVERIFY(!line.slaveIsOpen());
    QVERIFY(!line.peerOpened());
    QCOMPARE(hangUps.count(), 0);

    for (int round = 1; round <= 2; ++round) {
        auto port = openFarEnd(line);
        QVERIFY(port->isOpen());
        QVERIFY(line.slaveIsOpen());
        QVERIFY(rig::spinUntil([&] { return line.peerOpened() && !line.hungUp(); }, 5000));
        port->close();
        QVERIFY(rig::spinUntil([&] { return hangUps.count() == round; }, 5000));
        QVERIFY(line.hungUp());
        QVERIFY(!line.slaveIsOpen());
    }
    QCOMPARE(line.hangUpCount(), 2);

    // A port opened, written to and closed between two looks still counts as a visit.
    {
        auto port = openFarEnd(line);
        port->write("x");
        port->waitForBytesWritten(100);
        port->close();
    }
    QVERIFY(rig::spinUntil([&] { return hangUps.count() == 3; }, 5000));
    QCOMPARE(line.received(), QByteArray("x"));

    // Waiting for the next open must not cost the CPU-time tests their baseline.
    const double share = rig::cpuShareOver(300);
    QVERIFY2(share < 0.1, qPrintable(QString("CPU share %1 while hung up").arg(share)));
}

void TestRig::pulledCableLeavesThePortWithNothingToRead()
{
    PtyLine line;
    auto port = openFarEnd(line);
    QVERIFY(port->isOpen());
    FarEndLog far(port.get());
    QList<QSerialPort::SerialPortError> errors;
    // Closed at the first failure, as the window does; left open the port would report
    // the lost device on every poll.
    QObject::connect(port.get(), &QSerialPort::errorOccurred, port.get(), [&](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::NoError)
            return;
        errors.append(e);
        port->close();
    });
    QVERIFY(rig::spinUntil([&] { return line.peerOpened(); }, 5000));

    line.write("ab");
    QVERIFY(rig::spinUntil([&] { return far.bytes == "ab"; }, 5000));
    line.close();
    QVERIFY(!line.isValid());
    QTest::ignoreMessage(QtWarningMsg, "PtyLine: write of 2 bytes after close()");
    line.write("cd");
    QVERIFY(rig::spinUntil([&] { return !errors.isEmpty(); }, 5000));
    rig::spin(50);
    QCOMPARE(far.bytes, QByteArray("ab"));
    QCOMPARE(errors.size(), 1);
    // The way Qt reports a pulled adapter, which is what the window has to cope with.
    QVERIFY2(errors.first() == QSerialPort::ReadError || errors.first() == QSerialPort::ResourceError,
             qPrintable(QString("error %1: %2").arg(int(errors.first())).arg(port->errorString())));
}

// The machine has a real ttyS0; a window test that listed it could open it.
void TestRig::windowSeesOnlyTheTestsPortNames()
{
    QStringList seen;
    {
        WindowFixture f({"COM1", "COM3"});
        auto *box = f.w<QComboBox>("Config_CBox_SerialCom");
        QVERIFY(box);
        for (int i = 0; i < box->count(); ++i)
            seen << box->itemText(i);
        QCOMPARE(seen, (QStringList{"COM1", "COM3"}));
        QCOMPARE(f.text("Config_CBox_SerialCom"), QString("COM1"));

        QVERIFY(f.selectPage(1));
        QCOMPARE(f.w<QTabWidget>("MainTabWigdet")->currentIndex(), 1);
        QVERIFY(!f.selectPage(99));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no .* named \"NoSuchWidget\""));
        QVERIFY(!f.w<QWidget>("NoSuchWidget"));
    }
    WindowFixture empty;
    QVERIFY(Dialog::availablePortNames().isEmpty());
}

QTEST_MAIN(TestRig)
#include "test_rig.moc"
