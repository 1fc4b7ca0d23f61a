#ifndef FUZZCHECKS_H
#define FUZZCHECKS_H

// What must hold for any input to the text helpers, the port-list parser and the master page's
// frame analysis. Shared by the libFuzzer targets (bench/fuzz) and the short randomized run in
// the test suite, so both look for the same faults. Each check returns an empty string when all
// holds, else what went wrong.
#include "buffers.h"
#include "dialog.h"
#include "paragraphs.h"

#include <QByteArray>
#include <QLineEdit>
#include <QMetaObject>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdint>

namespace fuzzchecks {

// `cut` picks a prefix of the text: whatever follows a prefix never changes the bytes it gave.
inline QString checkHexText(const QString &text, int cut)
{
    const QByteArray bytes = Dialog::HexTextToBytes(text);
    if (bytes.size() > text.size() / 2)
        return QStringLiteral("more bytes than digit pairs");
    const QString head = text.left(cut < 0 ? 0 : cut % (text.size() + 1));
    if (!bytes.startsWith(Dialog::HexTextToBytes(head)))
        return QStringLiteral("a prefix of the text gave bytes that the whole text does not start with");
    return QString();
}

inline QString checkHexRoundTrip(const QByteArray &bytes)
{
    const QString hex = Dialog::BytesToHexText(bytes);
    if (hex.size() != bytes.size() * 3)
        return QStringLiteral("hex display is not three characters a byte");
    if (Dialog::HexTextToBytes(hex) != bytes)
        return QStringLiteral("hex display does not read back as the same bytes");
    return QString();
}

inline QString checkPortList(const QString &text, quint8 initialCount)
{
    QString names[15];
    for (int k = 0; k < 15; ++k)
        names[k] = QStringLiteral("old%1").arg(k);
    const quint8 start = initialCount % 16;
    quint8 count = start;
    Dialog::parsePortList(text, names, count);
    if (count > 15)
        return QStringLiteral("more than fifteen names stored");
    if (count < start)
        return QStringLiteral("stored names were dropped");
    for (int k = 0; k < 15; ++k) {
        if (k < start || k >= count) {
            if (names[k] != QStringLiteral("old%1").arg(k))
                return QStringLiteral("a position outside the new names was changed");
        } else if (names[k].size() > 10 || names[k].contains(QLatin1Char(','))) {
            return QStringLiteral("a stored name is longer than ten characters or holds a comma");
        }
    }
    // A list whose names are at most ten characters long gives exactly those names, an empty
    // one wherever two commas meet, as far as there is room.
    QStringList pieces = text.split(QLatin1Char(','));
    if (text.isEmpty() || text.endsWith(QLatin1Char(',')))
        pieces.removeLast();
    for (const QString &piece : pieces)
        if (piece.size() > 10)
            return QString();
    const int expected = qMin(15, start + pieces.size());
    if (count != expected)
        return QStringLiteral("%1 names stored, not %2").arg(count - start).arg(expected - start);
    for (int k = start; k < count; ++k)
        if (names[k] != pieces.at(k - start))
            return QStringLiteral("name %1 is \"%2\", not \"%3\"").arg(k).arg(names[k], pieces.at(k - start));
    return QString();
}

// Mirrors the master page's counting for one window, frame by frame, and compares what the page
// shows with it. The window must be on its master page.
class MasterModel
{
public:
    explicit MasterModel(Dialog *dialog)
        : m_dialog(dialog)
    {
        m_group = dialog->findChild<QSpinBox *>(QStringLiteral("Master_SBox_NetId"));
        m_view = dialog->findChild<QTextEdit *>(QStringLiteral("Master_TEdit_Rx"));
        m_slaves = dialog->findChild<QLineEdit *>(QStringLiteral("Master_LEdit_SlaverNum"));
        m_max = dialog->findChild<QLineEdit *>(QStringLiteral("Master_LEdit_RxMax"));
        m_min = dialog->findChild<QLineEdit *>(QStringLiteral("Master_LEdit_RxMin"));
        m_lost = dialog->findChild<QLineEdit *>(QStringLiteral("Master_LEdit_RxLost"));
        for (int a = 1; a <= 64; ++a)
            m_fields[a - 1] = dialog->findChild<QLineEdit *>(QStringLiteral("Master_LEdit_S%1").arg(a));
        m_ready = m_group && m_view && m_slaves && m_max && m_min && m_lost;
        for (QLineEdit *f : m_fields)
            m_ready = m_ready && f;
    }
    // False while the master page is not built yet: the frames still go through, unchecked.
    bool ready() const { return m_ready; }

    void resetCounters()
    {
        QMetaObject::invokeMethod(m_dialog, "on_Master_Butt_ClearCounter_clicked", Qt::DirectConnection);
        for (quint32 &c : m_counts)
            c = 0;
    }
    void clearView() { QMetaObject::invokeMethod(m_dialog, "on_Master_Butt_ClearData_clicked", Qt::DirectConnection); }

    // One frame as the 18 ms timer would hand it over, with the page's group set to `group`.
    QString feed(const QByteArray &frame, quint8 group)
    {
        if (m_group)
            m_group->setValue(group);
        MasterRxData = frame;
        QMetaObject::invokeMethod(m_dialog, "Master_SerialRxTimeoutProcess", Qt::DirectConnection);
        if (!m_ready)
            return QString();
        flushParagraphs(m_view);
        if (!MasterRxData.isEmpty())
            return QStringLiteral("the receive buffer was not cleared after the frame");
        const int g = frame.isEmpty() ? 255 : quint8(frame.at(0));
        const int blocksBefore = m_blocks;
        m_blocks = m_view->document()->isEmpty() ? 0 : m_view->document()->blockCount();
        if (g != group) {
            if (m_blocks != blocksBefore)
                return QStringLiteral("a frame of another group was shown");
            return QString();
        }
        if (m_view->document()->lastBlock().text() != Dialog::BytesToHexText(frame))
            return QStringLiteral("the last paragraph is not the frame in hex");
        if (frame.size() >= 2) {
            const int a = quint8(frame.at(1));
            if (a >= 1 && a <= 64)
                ++m_counts[a - 1];
        }
        int seen = 0, most = 0, least = -1;
        for (int i = 0; i < 64; ++i) {
            if (m_counts[i] == 0)
                continue;
            ++seen;
            if (m_counts[i] > m_counts[most])
                most = i;
            if (least < 0 || m_counts[i] < m_counts[least])
                least = i;
        }
        if (least < 0)
            least = 0;
        for (int i = 0; i < 64; ++i)
            if (m_counts[i] && m_fields[i]->text() != Dialog::NumberToText(qint32(m_counts[i])))
                return QStringLiteral("count field %1 shows %2").arg(i + 1).arg(m_fields[i]->text());
        if (m_slaves->text() != QString::number(seen))
            return QStringLiteral("number of slaves shows %1, not %2").arg(m_slaves->text()).arg(seen);
        if (m_max->text() != QString::number(most + 1) || m_min->text() != QString::number(least + 1)
            || m_lost->text() != Dialog::NumberToText(qint32(m_counts[most] - m_counts[least])))
            return QStringLiteral("statistics show %1/%2/%3").arg(m_max->text(), m_min->text(), m_lost->text());
        return QString();
    }

    void clearedView() { m_blocks = 0; }

private:
    Dialog *m_dialog;
    QSpinBox *m_group = nullptr;
    QTextEdit *m_view = nullptr;
    QLineEdit *m_slaves = nullptr, *m_max = nullptr, *m_min = nullptr, *m_lost = nullptr;
    QLineEdit *m_fields[64] = {};
    quint32 m_counts[64] = {};
    int m_blocks = 0;
    bool m_ready = false;
};

// Puts the window on its master page, where the analysis is reachable as a user has it.
inline void enterMasterPage(Dialog *dialog)
{
    if (auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("MainTabWigdet")))
        tabs->setCurrentIndex(1);
}

} // namespace fuzzchecks

#endif // FUZZCHECKS_H
