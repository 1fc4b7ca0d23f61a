#include "ptyline.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QtDebug>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Opening the slave is something the kernel does not announce, so it is looked for at this
// pace; slow enough to cost nothing in the CPU-time tests, quick next to any reply timeout.
constexpr int kWatchMs = 5;

void setCloexec(int fd)
{
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0)
        fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

enum class ReadState { Open, Closed };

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

    int slave = -1;
    if (openpty(&m_master, &slave, nullptr, &raw, nullptr) != 0) {
        qWarning("PtyLine: openpty failed: %s", std::strerror(errno));
        m_master = -1;
        return;
    }
    setCloexec(m_master);
    setCloexec(slave);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);

    char name[128] = {};
    if (ptsname_r(m_master, name, sizeof name) == 0)
        m_name = QString::fromLocal8Bit(name);
    ::close(slave);

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    m_readNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyLine::onReadable);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyLine::onWritable);

    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, &PtyLine::watchSlave);
    m_watch.start();

    m_pieceTimer.setSingleShot(true);
    m_pieceTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pieceTimer, &QTimer::timeout, this, &PtyLine::pumpPieces);
}

PtyLine::~PtyLine()
{
    close();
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
    if (bytes.isEmpty())
        return;
    if (m_master < 0) {
        qWarning("PtyLine: write of %d bytes after close()", bytes.size());
        return;
    }
    m_sent.append({bytes, nowMs()});
    m_pending.append(bytes);
    flushPending();
}

void PtyLine::onWritable()
{
    flushPending();
}

void PtyLine::flushPending()
{
    while (!m_pending.isEmpty() && m_master >= 0) {
        const ssize_t n = ::write(m_master, m_pending.constData(), size_t(m_pending.size()));
        if (n > 0) {
            m_pending.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_writeNotifier->setEnabled(true);
            return;
        }
        // Linux refuses master writes while nobody holds the slave; a far end that is not there
        // cannot receive anything, so the bytes are lost as on a real cable.
        qWarning("PtyLine %s: %d bytes dropped, nobody has the port open (%s)", qPrintable(m_name),
                 m_pending.size(), std::strerror(n < 0 ? errno : EIO));
        m_pending.clear();
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
}

void PtyLine::writeChunked(const QByteArray &bytes, int chunkSize, int gapMs)
{
    if (bytes.isEmpty())
        return;
    if (chunkSize <= 0)
        chunkSize = bytes.size();
    for (int i = 0; i < bytes.size(); i += chunkSize)
        m_pieces.append({bytes.mid(i, chunkSize), i == 0 ? 0 : qMax(0, gapMs)});
    pumpPieces();
}

void PtyLine::pumpPieces()
{
    while (!m_pieces.isEmpty() && !m_pieceTimer.isActive() && m_master >= 0) {
        Piece &head = m_pieces.first();
        if (head.gapBefore > 0) {
            m_pieceTimer.start(head.gapBefore);
            head.gapBefore = 0;
            return;
        }
        write(m_pieces.takeFirst().bytes);
    }
}

bool PtyLine::writeIdle() const
{
    return m_pieces.isEmpty() && m_pending.isEmpty();
}

QByteArray PtyLine::received() const
{
    QByteArray all;
    for (const Chunk &c : m_chunks)
        all.append(c.bytes);
    return all;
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
    m_pieceTimer.stop();
    m_pieces.clear();
    m_pending.clear();
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    ::close(m_master);
    m_master = -1;
}
