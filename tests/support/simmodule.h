#ifndef SIMMODULE_H
#define SIMMODULE_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

class PtyLine;

// A radio module on the far end of a PtyLine, as the configuration page sees one: raw commands,
// no checksum, no terminator, the stream cut into commands by their two leading bytes.
//   C1 F0           read      -> the 16 stored parameter bytes
//   C0 00 + 16 b    write     -> store them, "OK!\n"
//   C0 F2           restore   -> factory parameters back, "OK!\n"
//   C0 F3           reset     -> no reply
//   C1 F1           identify  -> "Brisvane-K20_V2.0\n" (18 bytes)
// The public knobs below may be changed at any time; they apply to the next reply.
class SimModule : public QObject
{
    Q_OBJECT

public:
    enum Command { Read, Write, Restore, Reset, Identify, Unknown };
    Q_ENUM(Command)

    struct Received {
        Command command;
        QByteArray bytes;
        qint64 ms; // on PtyLine::nowMs()
    };

    explicit SimModule(PtyLine *line, QObject *parent = nullptr);

    static QByteArray ack();      // 4F 4B 21 0A
    static QByteArray identity(); // the 18-byte identification text
    static QByteArray defaultParams();

    int replyDelayMs = 0;
    bool silent = false;    // hears and records, answers nothing, still stores writes
    int replyChunkSize = 0; // 0: each reply in one piece
    int replyChunkGapMs = 0;
    // A write whose 16 bytes stop coming is thrown away once the line was quiet this long,
    // as a module would after losing sync; the next bytes then start a new command.
    int partialTimeoutMs = 1000;

    // Replaces the reply to one command (an empty array: answer nothing to it).
    void setReply(Command command, const QByteArray &bytes);
    void clearReply(Command command);
    void clearReplies();

    QByteArray params() const { return m_params; }
    void setParams(const QByteArray &sixteen);
    QByteArray factoryParams() const { return m_factory; }
    void setFactoryParams(const QByteArray &sixteen);

    // Takes the module off the line: nothing heard, nothing answered, replies in flight lost.
    void unplug();
    // A module is there again; with fresh = true it is a new one holding the factory parameters.
    void plugIn(bool fresh = false);
    bool pluggedIn() const { return m_plugged; }

    // Several modules, one after another, as on a bench doing batch configuration: the one
    // plugged now is the first; removeAfterMs after it acknowledged a write it is pulled, and
    // nextAfterMs later the next fresh one is plugged in, until `modules` were served.
    void startBatch(int modules, int removeAfterMs, int nextAfterMs);
    int modulesLeft() const { return m_batchLeft; }
    // The parameters each batch module held when it was pulled, in order.
    QList<QByteArray> batchWrites() const { return m_batchWrites; }

    QList<Received> commands() const { return m_commands; }
    QList<Received> commands(Command command) const;
    int count(Command command) const;
    QByteArray rawLog() const { return m_raw; } // every byte that reached the line, plugged or not
    void clearLog();

signals:
    void commandReceived(SimModule::Command command, const QByteArray &bytes);

private:
    void onBytes(const QByteArray &bytes);
    void parse();
    void handle(Command command, const QByteArray &bytes);
    void reply(Command command, const QByteArray &normal);

    PtyLine *m_line;
    QByteArray m_params;
    QByteArray m_factory;
    QByteArray m_buffer;
    QByteArray m_raw;
    qint64 m_lastByteMs = 0;
    QHash<int, QByteArray> m_overrides;
    QList<Received> m_commands;
    bool m_plugged = true;
    quint64 m_generation = 0; // a reply scheduled before an unplug must not arrive after it
    int m_batchLeft = 0;
    int m_removeAfterMs = 0;
    int m_nextAfterMs = 0;
    bool m_batchRunning = false;
    bool m_batchWritten = false;
    QList<QByteArray> m_batchWrites;
};

#endif // SIMMODULE_H
