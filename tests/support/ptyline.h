#ifndef PTYLINE_H
#define PTYLINE_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

// One end of a fake serial cable. The window opens portName() as if it were an adapter; the test
// (or a SimModule) talks through the master side held here. Both sides are raw, so every byte
// value crosses unchanged and nothing is echoed or translated.
//
// Our own slave descriptor is closed right away: the only holder of the slave is then whoever
// opened portName(), so its close shows up here as a hang-up. Until somebody opens it the master
// reads EIO too; that is not reported, because no peer has been seen yet.
class PtyLine : public QObject
{
    Q_OBJECT

public:
    struct Chunk {
        QByteArray bytes;
        qint64 ms; // on PtyLine::nowMs()
    };

    explicit PtyLine(QObject *parent = nullptr);
    ~PtyLine() override;

    // One clock for every line in the process, so times on different lines compare directly.
    static qint64 nowMs();

    bool isValid() const { return m_master >= 0; }
    QString portName() const { return m_name; }
    int masterFd() const { return m_master; }

    // Queues everything; what the pty cannot take now goes out as soon as it drains.
    void write(const QByteArray &bytes);
    // Pieces of chunkSize bytes, the first at once and each next one gapMs after the previous.
    // Calls queue behind each other, so replies sent this way keep their order.
    void writeChunked(const QByteArray &bytes, int chunkSize, int gapMs);
    bool writeIdle() const;
    QList<Chunk> sent() const { return m_sent; }

    QByteArray received() const;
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
    void onWritable();
    void watchSlave();
    void drain();
    void enterHangUp();
    void flushPending();
    void pumpPieces();

    struct Piece {
        QByteArray bytes;
        int gapBefore;
    };

    int m_master = -1;
    QString m_name;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    // While the slave is closed the master polls readable forever, so the notifier rests and
    // this slow timer looks for the next open instead of spinning.
    QTimer m_watch;
    QTimer m_pieceTimer;
    QList<Piece> m_pieces;
    QByteArray m_pending;
    QList<Chunk> m_chunks;
    QList<Chunk> m_sent;
    bool m_peerSeen = false;
    bool m_hungUp = false;
    int m_hangUps = 0;
};

#endif // PTYLINE_H
