/*
 * Builds the dialog for a test and drives it by widget object names, as a user would. The
 * constructor clears the process-wide receive buffers, installs a port-name source backed by a
 * shared list, then builds and shows the window. The destructor destroys the window before
 * installing an empty source. Each helper returns false, with a warning, when its widget is
 * missing or of a kind it cannot handle. framed polls a receive buffer to learn when the window
 * has finished a frame.
 */
#include "fixture.h"

#include "buffers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

WindowFixture::WindowFixture(const QStringList &portNames)
    : m_names(std::make_shared<QStringList>(portNames))
{
    // The receive buffers are process-wide: a frame that was still being framed when the
    // previous test's window went (a test that stopped early) would otherwise open this test's
    // first frame.
    ConfigRxData.clear();
    MasterRxData.clear();
    for (QByteArray &buffer : SlaverRxData)
        buffer.clear();
    // Set before the window exists: it lists ports while it is being built.
    std::shared_ptr<QStringList> names = m_names;
    // The lambda holds its own copy of the shared pointer, so setPortNames, which writes through
    // m_names, reaches the window after it is built.
    Dialog::setPortNameSource([names] { return *names; });
    m_dialog.reset(new Dialog);
    m_dialog->show();
    if (!QTest::qWaitForWindowExposed(m_dialog.get()))
        qWarning("WindowFixture: window was not exposed");
}

bool WindowFixture::framed(const QByteArray &receiveBuffer, int timeoutMs)
{
    // Missing the filled buffer only means the frame was over before the first look.
    rig::spinUntil([&] { return !receiveBuffer.isEmpty(); }, qMin(timeoutMs, 1000));
    // The first wait's result is ignored. With timeoutMs 3000, the call can take up to 1000 ms
    // plus 3000 ms, and only the second wait decides the result.
    return rig::spinUntil([&] { return receiveBuffer.isEmpty(); }, timeoutMs);
}

WindowFixture::~WindowFixture()
{
    m_dialog.reset();
    // Installed after the window is gone, so no later Dialog sees this test's names.
    Dialog::setPortNameSource([] { return QStringList(); });
}

QWidget *WindowFixture::find(const char *objectName) const
{
    QWidget *found = m_dialog->findChild<QWidget *>(QString::fromLatin1(objectName));
    if (!found)
        qWarning("WindowFixture: no widget named \"%s\"", objectName);
    return found;
}

bool WindowFixture::click(const char *objectName)
{
    auto *button = w<QAbstractButton>(objectName);
    if (!button)
        return false;
    if (!button->isVisible()) {
        qWarning("WindowFixture: \"%s\" is not visible, its page is not shown", objectName);
        return false;
    }
    // Read before the click, since the click itself may change whether the button is enabled.
    const bool enabled = button->isEnabled();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    return enabled;
}

bool WindowFixture::setText(const char *objectName, const QString &text)
{
    QWidget *widget = find(objectName);
    // Checked in this order. A combo box that is not editable falls through to the failure branch.
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        line->setText(text);
    else if (auto *edit = qobject_cast<QTextEdit *>(widget))
        edit->setPlainText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        plain->setPlainText(text);
    else if (auto *box = qobject_cast<QComboBox *>(widget); box && box->isEditable())
        box->setEditText(text);
    else {
        // A missing widget was already warned about by find, so only a widget of the wrong kind is
        // reported here.
        if (widget)
            qWarning("WindowFixture: \"%s\" takes no text", objectName);
        return false;
    }
    return true;
}

bool WindowFixture::typeText(const char *objectName, const QString &text)
{
    QWidget *widget = find(objectName);
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        line->clear();
    else if (auto *edit = qobject_cast<QTextEdit *>(widget))
        edit->clear();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        plain->clear();
    else {
        if (widget)
            qWarning("WindowFixture: \"%s\" takes no typing", objectName);
        return false;
    }
    // Focus is set first so the key clicks reach the cleared edit.
    widget->setFocus();
    QTest::keyClicks(widget, text);
    return true;
}

bool WindowFixture::choose(const char *objectName, const QString &itemText)
{
    auto *box = w<QComboBox>(objectName);
    if (!box)
        return false;
    const int index = box->findText(itemText);
    if (index < 0) {
        qWarning("WindowFixture: \"%s\" has no entry \"%s\"", objectName, qPrintable(itemText));
        return false;
    }
    // The index is set first, so slots on the two signals read the new current item.
    box->setCurrentIndex(index);
    // setCurrentIndex alone does not send activated(), which a pick from the list does.
    emit box->activated(index);
    emit box->textActivated(itemText);
    return true;
}

bool WindowFixture::selectPage(int index)
{
    auto *tabs = w<QTabWidget>("MainTabWigdet");
    if (!tabs || index < 0 || index >= tabs->count())
        return false;
    tabs->setCurrentIndex(index);
    // The index is read back, so a tab widget that did not take the change reports false.
    return tabs->currentIndex() == index;
}

QString WindowFixture::captionOf(QWidget *widget)
{
    // A null widget fails every cast and gives an empty string.
    if (auto *box = qobject_cast<QGroupBox *>(widget))
        return box->title();
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->text();
    if (auto *edit = qobject_cast<QTextEdit *>(widget))
        return edit->toPlainText();
    return QString();
}

QString WindowFixture::text(const char *objectName) const
{
    QWidget *widget = find(objectName);
    // These two kinds are handled first, because captionOf does not handle them.
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return plain->toPlainText();
    if (auto *box = qobject_cast<QComboBox *>(widget))
        return box->currentText();
    const QString caption = captionOf(widget);
    // A missing widget gives an empty string. So does any widget whose caption is non-empty, which
    // returns that caption.
    if (!caption.isEmpty() || !widget)
        return caption;
    // For a widget with an empty caption, the "text" property is read. If there is no such
    // property, the result is an empty string.
    const QVariant v = widget->property("text");
    return v.isValid() ? v.toString() : QString();
}
