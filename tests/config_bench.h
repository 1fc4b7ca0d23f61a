#ifndef CONFIG_BENCH_H
#define CONFIG_BENCH_H

// A bench for the configuration page: one fresh line, optionally a simulated module on it, and
// the window listing only that line. Shared by the configuration and batch tests.

#include "buffers.h"
#include "fixture.h"
#include "hexbytes.h"
#include "ptyline.h"
#include "simmodule.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>

#include <memory>

struct ConfigBench {
    PtyLine line;
    std::unique_ptr<SimModule> module;
    WindowFixture win;

    explicit ConfigBench(bool withModule = true)
        : module(withModule ? new SimModule(&line) : nullptr),
          win(QStringList{line.portName()})
    {
    }

    QString status() const { return win.text("Config_Lab_SerialStatus"); }
    QString batchStatus() const { return win.text("Config_Vask_Lab_AutoStatus"); }
    bool enabled(const char *name) const { return win.w<QWidget>(name)->isEnabled(); }
    QSpinBox *spinBox(const char *name) const { return win.w<QSpinBox>(name); }

    // Opens the port by its button and waits until the far end sees it.
    bool open()
    {
        win.click("Config_Butt_OpenSerial");
        return status() == QStringLiteral(" 串口打开成功！")
            && rig::spinUntil([this] { return line.peerOpened(); }, 2000);
    }

    // Waits until the far end has received `bytes` more than it had when `from` was taken.
    bool awaitSent(int from, int bytes, int timeoutMs = 2000)
    {
        return rig::spinUntil([&] { return line.received().size() >= from + bytes; }, timeoutMs);
    }

    // The user's way to the parameter groups: a read that the module answers with 16 bytes.
    bool readOk()
    {
        win.click("Config_Butt_ReadParam");
        const bool ok = rig::spinUntil([this] { return status() == QStringLiteral("读取成功！"); }, 2000);
        if (!ok)
            qWarning("read not answered: status \"%s\", sent %d, line got %s", qPrintable(status()), int(line.sent().size()),
                     line.received().toHex(' ').constData());
        return ok;
    }

    // Answers the next arrival that ends with `command` by hand, once.
    void answerOnce(const QByteArray &command, const QByteArray &reply)
    {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(&line, &PtyLine::bytesArrived, &line, [this, command, reply, connection] {
            if (!line.received().endsWith(command))
                return;
            QObject::disconnect(*connection);
            line.write(reply);
        });
    }

    int count(const QByteArray &needle) const { return line.received().count(needle); }
};

// What the user sees of a parameter widget: a combo box's text, a spin box's number, or whether
// a check box or radio button is checked.
inline QString shown(QWidget *widget)
{
    if (auto *box = qobject_cast<QComboBox *>(widget))
        return box->currentText();
    if (auto *spin = qobject_cast<QSpinBox *>(widget))
        return spin->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    return QStringLiteral("?");
}

#endif // CONFIG_BENCH_H
