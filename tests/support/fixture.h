#ifndef FIXTURE_H
#define FIXTURE_H

#include "dialog.h"
#include "spin.h"

#include <QStringList>
#include <QWidget>
#include <QtDebug>

#include <memory>

// The window as a user meets it: shown, on its first page, seeing only the port names the test
// hands it. The machine's own ports never reach it, not even after the fixture is gone.
class WindowFixture
{
public:
    explicit WindowFixture(const QStringList &portNames = QStringList());
    ~WindowFixture();

    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    Dialog *dialog() const { return m_dialog.get(); }
    // Takes effect at the window's next look at the port list (a refresh or a page change).
    void setPortNames(const QStringList &names) { *m_names = names; }

    // nullptr, with a warning naming what was missing, when no such widget exists; check it
    // with QVERIFY before use.
    template<class T>
    T *w(const char *objectName) const
    {
        T *found = m_dialog->findChild<T *>(QString::fromLatin1(objectName));
        if (!found)
            qWarning("WindowFixture: no %s named \"%s\"", T::staticMetaObject.className(), objectName);
        return found;
    }

    // A left click in the button's middle. False when the button is missing, hidden (its page
    // is not the current one) or disabled; a disabled one still gets the click, which it ignores.
    bool click(const char *objectName);
    // Puts the text in at once, as a paste would (QLineEdit, QTextEdit, QPlainTextEdit,
    // or an editable QComboBox).
    bool setText(const char *objectName, const QString &text);
    // Types the text key by key into a cleared edit, so validators and masks have their say.
    bool typeText(const char *objectName, const QString &text);
    // Chooses the entry with this text in a combo box, as picking it from the list would.
    bool choose(const char *objectName, const QString &itemText);
    // Changes the tab of "MainTabWigdet" as clicking its tab would.
    bool selectPage(int index);
    QString text(const char *objectName) const;
    // The text a form gives a widget: a group box's title, a label's, button's or edit's text;
    // empty for every other kind, whose form values the form checks compare on their own.
    static QString captionOf(QWidget *widget);

    static void spin(int ms) { rig::spin(ms); }
    static bool spinUntil(const std::function<bool()> &done, int timeoutMs) { return rig::spinUntil(done, timeoutMs); }
    static double cpuShareOver(int wallMs) { return rig::cpuShareOver(wallMs); }
    // Waits until the window has taken bytes into this port's receive buffer and ended the frame
    // (the buffer is empty again): what a frame does is done then, however late the window ran.
    static bool framed(const QByteArray &receiveBuffer, int timeoutMs = 3000);

private:
    QWidget *find(const char *objectName) const;

    std::shared_ptr<QStringList> m_names;
    std::unique_ptr<Dialog> m_dialog;
};

#endif // FIXTURE_H
