#ifndef PTYLINE_H
#define PTYLINE_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class QSocketNotifier;

// One end of a fake serial cable. The window opens portName() as if it were an adapter; the test
// (or a SimModule) talks through the master side held here. Both sides are raw, so every byte
// value crosses unchanged and nothing is echoed or translated.
//
// Our own slave descriptor is closed right away: the only holder of the slave is then whoever
// opened portName(), so its close shows up here as a hang-up. Until somebody opens it the master
// reads EIO too; that is not reported, because no peer has been seen yet.
//
// Everything written goes out from a thread of the line's own. A stall of the event loop (a
// busy machine, a slow sanitizer build, the window's own painting) then delays neither a piece
// nor the gap after it, so a gap the window sees is one the sender really left; sent() is the
// sender's log to prove it.
class PtyLine : public QObject
{
    Q_OBJECT

public:
    struct Chunk {
        QByteArray bytes;
        qint64 ms;          // on PtyLine::nowMs(); for a sent piece, just before its write began
        qint64 doneMs = -1; // sent pieces only: when its last byte was in the kernel
    };

    explicit PtyLine(QObject *parent = nullptr);
    ~PtyLine() override;

    // One clock for every line in the process, so times on different lines compare directly.
    static qint64 nowMs();

    bool isValid() const { return m_master >= 0; }
    QString portName() const { return m_name; }
    // Without "/dev/": short enough for the slave list's ten-character names however many ptys
    // the machine has, and QSerialPort opens it all the same.
    QString shortName() const;
    int masterFd() const { return m_master; }

    // Queues everything; what the pty cannot take now goes out as soon as it drains.
    void write(const QByteArray &bytes);
    // Pieces of chunkSize bytes, the first at once and each next one gapMs after the previous.
    // Calls queue behind each other, so replies sent this way keep their order.
    void writeChunked(const QByteArray &bytes, int chunkSize, int gapMs);
    bool writeIdle() const;
    QList<Chunk> sent() const;
    // The most the line can have stayed quiet between two consecutive sent pieces, from piece
    // `from` on: what a reader may have seen as a gap, whatever the stamps' own delays.
    qint64 longestSentGapMs(int from = 0) const;

    QByteArray received() const;
    // When the byte at this offset of received() was read; -1 while it has not come.
    qint64 arrivalOf(int offset) const;
    QList<Chunk> chunks() const { return m_chunks; }
    // Merges arrivals closer than gapMs to the previous one; each frame keeps its first time.
    QList<Chunk> framesByGap(int gapMs) const;
    void clearReceived();

    // Asks the kernel right now; false also before the first open and after close().
    bool slaveIsOpen() const;
    bool peerOpened() const { return m_peerSeen; }
    bool hungUp() const { return m_hungUp; }
    int hangUpCount() const { return m_hangUps; }

    // Pulls the cable: the far end's reads return nothing from now on.
    void close();

signals:
    void bytesArrived(const QByteArray &bytes);
    void peerOpen();
    void hangUp();

private:
    void onReadable();
    void watchSlave();
    void drain();
    void enterHangUp();
    void queue(const QByteArray &bytes, int gapBefore);
    void writerLoop();
    int writeSome(const QByteArray &bytes);
    bool writeAll(const QByteArray &bytes);
    void stopWriter();

    struct Piece {
        QByteArray bytes;
        int gapBefore;
    };

    int m_master = -1;
    QString m_name;
    QSocketNotifier *m_readNotifier = nullptr;
    // While the slave is closed the master polls readable forever, so the notifier rests and
    // this slow timer looks for the next open instead of spinning.
    QTimer m_watch;
    QList<Chunk> m_chunks;

    // Shared with the writer thread, under m_lock.
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Piece> m_pieces;
    bool m_writing = false; // the thread holds a piece that is not fully written yet
    bool m_stopWriter = false;
    // A gap counts from the end of the write before it, whichever thread made that one.
    std::chrono::steady_clock::time_point m_lastDone;
    QList<Chunk> m_sent;
    std::thread m_writer;
    bool m_peerSeen = false;
    bool m_hungUp = false;
    int m_hangUps = 0;
};

#endif // PTYLINE_H
