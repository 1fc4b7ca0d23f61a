#include "paragraphs.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QStringList>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <utility>

namespace {

// A view's waiting paragraphs and their timer have to live exactly as long as the view and be
// found again from the view alone: a child object of the view is that place. Q_OBJECT gives it a
// meta-object of its own, so the lookup matches this type and never a child that shares its name.
class ParagraphQueue : public QObject
{
    Q_OBJECT

public:
    explicit ParagraphQueue(QTextEdit *view)
        : QObject(view),
          m_view(view)
    {
        setObjectName(QStringLiteral("paragraphQueue"));
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &ParagraphQueue::flush);
    }

    void add(const QString &text)
    {
        m_pending.append(text);
        if (m_timer.isActive())
            return;
        const qint64 since = m_lastFlush.isValid() ? m_lastFlush.elapsed() : ParagraphBatchMs;
        if (since >= ParagraphBatchMs)
            flush();
        else
            m_timer.start(int(ParagraphBatchMs - since));
    }

    void drop()
    {
        m_timer.stop();
        m_pending.clear();
    }

    void flush()
    {
        m_timer.stop();
        if (m_pending.isEmpty())
            return;
        // QTextEdit::append follows the end only when the view was at the bottom before; inside
        // one edit block the scroll range grows once, at the end, so that is decided here.
        QScrollBar *bar = m_view->verticalScrollBar();
        const bool atBottom = m_view->isReadOnly() ? bar->value() >= bar->maximum() : m_view->textCursor().atEnd();
        // Taken out first: a slot on the view's signals may hand in the next paragraph meanwhile.
        const QStringList batch = std::exchange(m_pending, QStringList());
        QTextCursor block(m_view->document());
        block.beginEditBlock();
        for (const QString &text : batch)
            m_view->append(text);
        block.endEditBlock();
        if (atBottom)
            bar->setValue(bar->maximum());
        m_lastFlush.start();
    }

private:
    QTextEdit *m_view;
    QStringList m_pending;
    QTimer m_timer;
    QElapsedTimer m_lastFlush;
};

ParagraphQueue *queueOf(QTextEdit *view)
{
    auto *queue = view->findChild<ParagraphQueue *>(QString(), Qt::FindDirectChildrenOnly);
    return queue ? queue : new ParagraphQueue(view);
}

} // namespace

void appendParagraph(QTextEdit *view, const QString &text)
{
    queueOf(view)->add(text);
}

void flushParagraphs(QTextEdit *view)
{
    queueOf(view)->flush();
}

void clearParagraphs(QTextEdit *view)
{
    queueOf(view)->drop();
    view->clear();
}

#include "paragraphs.moc"
