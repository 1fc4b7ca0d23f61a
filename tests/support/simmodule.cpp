/*
 * Plays a radio module on a PtyLine: bytes arriving from the line are buffered, cut into commands
 * by their two leading bytes, logged and answered. onBytes feeds parse, parse hands each complete
 * command or skipped run to handle, handle updates the stored parameters and batch state and calls
 * reply, and reply applies overrides, silence and delay before writing back through the line. A
 * generation counter, raised by every unplug and plugIn, lets delayed replies and batch timers see
 * that the module changed and drop themselves.
 */
#include "simmodule.h"

#include "ptyline.h"

#include <QTimer>
#include <QtDebug>

namespace {
constexpr int ParamBytes = 16;
// Two command bytes plus sixteen parameter bytes, 18 in all.
constexpr int WriteBytes = 2 + ParamBytes;
} // namespace

QByteArray SimModule::ack()
{
    return QByteArray("OK!\n", 4);
}

QByteArray SimModule::identity()
{
    return QByteArray("Brisvane-K20_V2.0\n", 18);
}

QByteArray SimModule::defaultParams()
{
    // All sixteen distinct, so a byte shown in the wrong field or sent back shifted is visible.
    QByteArray p(ParamBytes, '\0');
    // Gives bytes 1 through 16, none of them zero.
    for (int i = 0; i < ParamBytes; ++i)
        p[i] = char(i + 1);
    return p;
}

SimModule::SimModule(PtyLine *line, QObject *parent)
    : QObject(parent),
      m_line(line),
      m_params(defaultParams()),
      m_factory(defaultParams())
{
    connect(m_line, &PtyLine::bytesArrived, this, &SimModule::onBytes);
}

void SimModule::setReply(Command command, const QByteArray &bytes)
{
    m_overrides.insert(command, bytes);
}

void SimModule::clearReply(Command command)
{
    m_overrides.remove(command);
}

void SimModule::clearReplies()
{
    m_overrides.clear();
}

void SimModule::setParams(const QByteArray &sixteen)
{
    // A wrong size only warns; the array is stored as given, so a later Read answers with that
    // many bytes.
    if (sixteen.size() != ParamBytes)
        qWarning("SimModule::setParams: %d bytes, a module stores 16", sixteen.size());
    m_params = sixteen;
}

void SimModule::setFactoryParams(const QByteArray &sixteen)
{
    m_factory = sixteen;
}

void SimModule::unplug()
{
    m_plugged = false;
    m_buffer.clear();
    // Raising the generation strands every reply and batch timer scheduled before this point.
    ++m_generation;
}

void SimModule::plugIn(bool fresh)
{
    if (fresh)
        m_params = m_factory;
    m_plugged = true;
    // Half a command left from before must not join the new module's first bytes.
    m_buffer.clear();
    ++m_generation;
}

void SimModule::startBatch(int modules, int removeAfterMs, int nextAfterMs)
{
    // A negative count becomes 0, and then no batch runs.
    m_batchLeft = qMax(0, modules);
    m_removeAfterMs = removeAfterMs;
    m_nextAfterMs = nextAfterMs;
    m_batchRunning = m_batchLeft > 0;
    m_batchWritten = false;
    m_batchWrites.clear();
    if (m_batchRunning && !m_plugged)
        plugIn(true);
}

QList<SimModule::Received> SimModule::commands(Command command) const
{
    QList<Received> out;
    for (const Received &r : m_commands)
        if (r.command == command)
            out.append(r);
    return out;
}

int SimModule::count(Command command) const
{
    return commands(command).size();
}

void SimModule::clearLog()
{
    m_commands.clear();
    m_raw.clear();
}

void SimModule::onBytes(const QByteArray &bytes)
{
    m_raw.append(bytes);
    // Raw bytes are logged even while unplugged, but an unplugged module does nothing else with
    // them.
    if (!m_plugged)
        return;
    const qint64 now = PtyLine::nowMs();
    // With partialTimeoutMs 1000, a last byte at 5000 ms and new bytes at 6200 ms, 1200 > 1000 and
    // the stale part is logged as Unknown at 5000 ms; it bypasses handle, so it gets no reply and
    // no signal.
    if (!m_buffer.isEmpty() && partialTimeoutMs > 0 && now - m_lastByteMs > partialTimeoutMs) {
        m_commands.append({Unknown, m_buffer, m_lastByteMs});
        m_buffer.clear();
    }
    m_lastByteMs = now;
    m_buffer.append(bytes);
    parse();
}

void SimModule::parse()
{
    // Bytes that start no known command are skipped one at a time, so a command following
    // garbage is still found; the skipped run is logged as one Unknown entry.
    QByteArray junk;
    auto flushJunk = [&] {
        if (!junk.isEmpty())
            handle(Unknown, junk);
        junk.clear();
    };
    // Checked on each turn because a slot on commandReceived may unplug the module, which also
    // empties the buffer.
    while (!m_buffer.isEmpty() && m_plugged) {
        const quint8 b0 = quint8(m_buffer.at(0));
        if (b0 != 0xC0 && b0 != 0xC1) {
            junk.append(m_buffer.at(0));
            m_buffer.remove(0, 1);
            continue;
        }
        // A lone C0 or C1 might still become a command, so it waits for the next byte.
        if (m_buffer.size() < 2)
            break;
        const quint8 b1 = quint8(m_buffer.at(1));
        Command command = Unknown;
        int length = 2;
        if (b0 == 0xC1 && b1 == 0xF0)
            command = Read;
        else if (b0 == 0xC1 && b1 == 0xF1)
            command = Identify;
        else if (b0 == 0xC0 && b1 == 0xF2)
            command = Restore;
        else if (b0 == 0xC0 && b1 == 0xF3)
            command = Reset;
        else if (b0 == 0xC0 && b1 == 0x00) {
            command = Write;
            length = WriteBytes;
        }
        // For C0 F0, only the C0 is skipped, and F0 is examined next as a possible first byte.
        if (command == Unknown) {
            junk.append(m_buffer.at(0));
            m_buffer.remove(0, 1);
            continue;
        }
        // An incomplete write stays buffered; junk collected before it is still flushed at the end
        // of parse.
        if (m_buffer.size() < length)
            break;
        // Junk is logged before the command that follows it, so the log keeps the order of the
        // wire.
        flushJunk();
        const QByteArray bytes = m_buffer.left(length);
        m_buffer.remove(0, length);
        handle(command, bytes);
    }
    flushJunk();
}

void SimModule::handle(Command command, const QByteArray &bytes)
{
    m_commands.append({command, bytes, PtyLine::nowMs()});
    emit commandReceived(command, bytes);
    switch (command) {
    case Read:
        reply(Read, m_params);
        break;
    case Write:
        m_params = bytes.mid(2);
        reply(Write, ack());
        // Only a batch module's first write schedules its removal; further writes to it still
        // update m_params.
        if (m_batchRunning && !m_batchWritten) {
            m_batchWritten = true;
            const quint64 gen = m_generation;
            QTimer::singleShot(qMax(0, m_removeAfterMs), this, [this, gen] {
                // The module was unplugged or replugged in the meantime, or the batch ended, so
                // this removal no longer applies.
                if (gen != m_generation || !m_batchRunning)
                    return;
                // Taken when the module is pulled, so writes made after the first one are also
                // recorded.
                m_batchWrites.append(m_params);
                --m_batchLeft;
                unplug();
                if (m_batchLeft <= 0) {
                    m_batchRunning = false;
                    return;
                }
                // Any plugIn or unplug during the wait raises the generation and cancels the
                // automatic plug-in.
                const quint64 unpluggedGen = m_generation;
                QTimer::singleShot(qMax(0, m_nextAfterMs), this, [this, unpluggedGen] {
                    if (unpluggedGen != m_generation || !m_batchRunning)
                        return;
                    plugIn(true);
                    // The fresh module's own first write then schedules its removal.
                    m_batchWritten = false;
                });
            });
        }
        break;
    case Restore:
        m_params = m_factory;
        reply(Restore, ack());
        break;
    case Reset:
        // An empty normal reply sends nothing unless an override sets one.
        reply(Reset, QByteArray());
        break;
    case Identify:
        reply(Identify, identity());
        break;
    case Unknown:
        reply(Unknown, QByteArray());
        break;
    }
}

void SimModule::reply(Command command, const QByteArray &normal)
{
    if (silent)
        return;
    // The override wins even when it is empty, which silences this command.
    const QByteArray bytes = m_overrides.value(command, normal);
    if (bytes.isEmpty())
        return;
    // A reply delayed past an unplug or plugIn finds a different generation and is dropped.
    const quint64 gen = m_generation;
    auto send = [this, gen, bytes] {
        if (gen != m_generation || !m_plugged || !m_line->isValid())
            return;
        m_line->writeChunked(bytes, replyChunkSize, replyChunkGapMs);
    };
    if (replyDelayMs > 0)
        QTimer::singleShot(replyDelayMs, Qt::PreciseTimer, this, send);
    else
        send();
}
