#include "ptyline.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QtDebug>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

namespace {

// Opening the slave is something the kernel does not announce, so it is looked for at this
// pace; slow enough to cost nothing in the CPU-time tests, quick next to any reply timeout.
constexpr int WatchMs = 5;

void setCloexec(int fd)
{
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0)
        fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

enum class ReadState { Open, Closed };

// Where a serial port's lock file may lie, named the way the port library names it.
bool portLocked(const QString &devicePath)
{
    QString base = devicePath;
    if (base.startsWith(QLatin1String("/dev/")))
        base.remove(0, 5);
    base.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char *dir :
         {"/var/lock", "/run/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp"})
        if (QFileInfo::exists(QString::fromLatin1(dir) + QLatin1String("/LCK..") + base))
            return true;
    return false;
}

bool lockGoneWithin(const QString &devicePath, int ms)
{
    for (int waited = 0; portLocked(devicePath); waited += 5) {
        if (waited >= ms)
            return false;
        ::usleep(5000);
    }
    return true;
}

} // namespace

qint64 PtyLine::nowMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

PtyLine::PtyLine(QObject *parent)
    : QObject(parent)
{
    nowMs(); // start the shared clock before the first byte can be stamped

    termios raw;
    std::memset(&raw, 0, sizeof raw);
    cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);

    // Pty numbers are handed out again as soon as they are free, while the process that had
    // the number before (a test program running beside this one) may not have taken its port
    // lock away yet; the window could not open such a line. Wait a little for the lock to go,
    // and take another number if it stays.
    std::vector<int> passedOver;
    for (int attempt = 0; attempt < 8; ++attempt) {
        int slave = -1;
        if (openpty(&m_master, &slave, nullptr, &raw, nullptr) != 0) {
            qWarning("PtyLine: openpty failed: %s", std::strerror(errno));
            m_master = -1;
            break;
        }
        setCloexec(m_master);
        setCloexec(slave);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        ::close(slave);

        char name[128] = {};
        if (ptsname_r(m_master, name, sizeof name) == 0)
            m_name = QString::fromLocal8Bit(name);
        if (lockGoneWithin(m_name, 300))
            break;
        passedOver.push_back(m_master);
        m_master = -1;
    }
    for (int fd : passedOver)
        ::close(fd);
    if (m_master < 0)
        return;

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    m_readNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyLine::onReadable);

    m_watch.setInterval(WatchMs);
    connect(&m_watch, &QTimer::timeout, this, &PtyLine::watchSlave);
    m_watch.start();
}

PtyLine::~PtyLine()
{
    close();
}

QString PtyLine::shortName() const
{
    QString name = m_name;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    return name;
}

bool PtyLine::slaveIsOpen() const
{
    if (m_master < 0)
        return false;
    pollfd p{m_master, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0)
        return false;
    return !(p.revents & POLLHUP);
}

void PtyLine::watchSlave()
{
    if (m_master < 0)
        return;
    pollfd p{m_master, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0)
        return;
    if (!(p.revents & POLLHUP)) {
        m_watch.stop();
        m_peerSeen = true;
        m_hungUp = false;
        m_readNotifier->setEnabled(true);
        emit peerOpen();
        if (m_master >= 0 && (p.revents & POLLIN))
            onReadable();
        return;
    }
    // The peer may have opened, written and closed between two looks; its bytes are still
    // queued here and prove it was there.
    if (p.revents & POLLIN) {
        const int before = m_chunks.size();
        drain();
        if (m_chunks.size() > before) {
            m_peerSeen = true;
            m_hungUp = false;
            enterHangUp();
        }
    }
}

void PtyLine::onReadable()
{
    drain();
}

void PtyLine::drain()
{
    if (m_master < 0)
        return;
    QByteArray got;
    ReadState state = ReadState::Open;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        state = ReadState::Closed; // EIO, or 0 which a master only gives when the other side is gone
        break;
    }
    if (!got.isEmpty()) {
        m_chunks.append({got, nowMs()});
        emit bytesArrived(got);
    }
    if (state == ReadState::Closed && m_master >= 0 && m_readNotifier->isEnabled()) {
        m_readNotifier->setEnabled(false);
        enterHangUp();
        if (m_master >= 0)
            m_watch.start();
    }
}

void PtyLine::enterHangUp()
{
    if (!m_peerSeen || m_hungUp)
        return;
    m_hungUp = true;
    ++m_hangUps;
    emit hangUp();
}

void PtyLine::write(const QByteArray &bytes)
{
    queue(bytes, 0);
}

void PtyLine::writeChunked(const QByteArray &bytes, int chunkSize, int gapMs)
{
    if (bytes.isEmpty())
        return;
    if (chunkSize <= 0)
        chunkSize = bytes.size();
    for (int i = 0; i < bytes.size(); i += chunkSize)
        queue(bytes.mid(i, chunkSize), i == 0 ? 0 : qMax(0, gapMs));
}

void PtyLine::queue(const QByteArray &bytes, int gapBefore)
{
    if (bytes.isEmpty())
        return;
    if (m_master < 0) {
        qWarning("PtyLine: write of %d bytes after close()", bytes.size());
        return;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    QByteArray rest = bytes;
    // Nothing ahead of it and nothing to wait for: into the kernel at once, as a plain write
    // would, so an answer is on the line before the caller goes on.
    if (gapBefore == 0 && m_pieces.empty() && !m_writing) {
        const qint64 begun = nowMs();
        const int n = writeSome(rest);
        if (n < 0)
            return;
        rest.remove(0, n);
        m_lastDone = std::chrono::steady_clock::now();
        if (rest.isEmpty()) {
            m_sent.append({bytes, begun, nowMs()});
            return;
        }
    }
    m_pieces.push_back({rest, gapBefore});
    if (!m_writer.joinable())
        m_writer = std::thread(&PtyLine::writerLoop, this);
    m_wake.notify_one();
}

void PtyLine::writerLoop()
{
    // Where the machine allows it, the sender outranks whatever else is busy, so that the gaps
    // the tests ask for are the gaps on the wire; elsewhere the sender's log tells.
    sched_param realtime{};
    realtime.sched_priority = 1;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &realtime);
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_wake.wait(hold, [this] { return m_stopWriter || !m_pieces.empty(); });
        if (m_stopWriter)
            return;
        m_writing = true;
        const auto due = m_lastDone + std::chrono::milliseconds(m_pieces.front().gapBefore);
        // A close() must not wait out a long gap.
        if (m_wake.wait_until(hold, due, [this] { return m_stopWriter; }))
            return;
        const QByteArray bytes = m_pieces.front().bytes;
        m_pieces.pop_front();
        hold.unlock();
        const qint64 begun = nowMs();
        const bool whole = writeAll(bytes);
        const qint64 done = nowMs();
        hold.lock();
        m_lastDone = std::chrono::steady_clock::now();
        if (whole)
            m_sent.append({bytes, begun, done});
        m_writing = false;
    }
}

// As much as the kernel takes now; -1 when nobody holds the far end, and then all is lost.
int PtyLine::writeSome(const QByteArray &bytes)
{
    int written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + written, size_t(bytes.size() - written));
        if (n > 0) {
            written += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return written;
        // Linux refuses master writes while nobody holds the slave; a far end that is not there
        // cannot receive anything, so the bytes are lost as on a real cable.
        qWarning("PtyLine %s: %d bytes dropped, nobody has the port open (%s)", qPrintable(m_name),
                 bytes.size() - written, std::strerror(n < 0 ? errno : EIO));
        return -1;
    }
    return written;
}

// Blocks this thread, never the event loop, while the far end reads too slowly to take it all.
bool PtyLine::writeAll(const QByteArray &bytes)
{
    int written = 0;
    while (written < bytes.size()) {
        const int n = writeSome(bytes.mid(written));
        if (n < 0)
            return false;
        written += n;
        if (written < bytes.size()) {
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 10);
            // Never a busy loop at real-time priority, whatever the pty reports.
            ::usleep(500);
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_stopWriter)
                return false;
        }
    }
    return true;
}

void PtyLine::stopWriter()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stopWriter = true;
        m_pieces.clear();
        m_wake.notify_one();
    }
    if (m_writer.joinable())
        m_writer.join();
}

bool PtyLine::writeIdle() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_pieces.empty() && !m_writing;
}

QList<PtyLine::Chunk> PtyLine::sent() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_sent;
}

qint64 PtyLine::longestSentGapMs(int from) const
{
    const QList<Chunk> log = sent();
    qint64 longest = 0;
    for (int i = qMax(1, from + 1); i < log.size(); ++i)
        longest = qMax(longest, log[i].doneMs - log[i - 1].ms);
    return longest;
}

QByteArray PtyLine::received() const
{
    QByteArray all;
    for (const Chunk &c : m_chunks)
        all.append(c.bytes);
    return all;
}

qint64 PtyLine::arrivalOf(int offset) const
{
    int end = 0;
    for (const Chunk &c : m_chunks) {
        end += c.bytes.size();
        if (offset < end)
            return c.ms;
    }
    return -1;
}

QList<PtyLine::Chunk> PtyLine::framesByGap(int gapMs) const
{
    QList<Chunk> frames;
    qint64 last = 0;
    for (const Chunk &c : m_chunks) {
        if (!frames.isEmpty() && c.ms - last < gapMs)
            frames.last().bytes.append(c.bytes);
        else
            frames.append(c);
        last = c.ms;
    }
    return frames;
}

void PtyLine::clearReceived()
{
    m_chunks.clear();
}

void PtyLine::close()
{
    if (m_master < 0)
        return;
    m_watch.stop();
    stopWriter();
    delete m_readNotifier;
    m_readNotifier = nullptr;
    ::close(m_master);
    m_master = -1;
}
