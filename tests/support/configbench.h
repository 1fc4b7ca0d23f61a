#ifndef CONFIGBENCH_H
#define CONFIGBENCH_H

#include "pagebench.h"
#include "simmodule.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QWidget;

// The configuration page on one fresh line, optionally with a simulated module on it.
struct ConfigBench : PageBench {
    PtyLine &line;
    std::unique_ptr<SimModule> module;

    explicit ConfigBench(bool withModule = true);

    QString status() const { return text("Config_Lab_SerialStatus"); }
    QString batchStatus() const { return text("Config_Vask_Lab_AutoStatus"); }

    bool awaitStatus(const QString &shown, int timeoutMs = 2000) const
    {
        return awaitText("Config_Lab_SerialStatus", shown, timeoutMs);
    }
    bool awaitBatchStatus(const QString &shown, int timeoutMs) const
    {
        return awaitText("Config_Vask_Lab_AutoStatus", shown, timeoutMs);
    }

    // Opens the port by its button and waits until the far end sees it.
    bool open();
    // Waits until the far end has received `bytes` more than it had when `from` was taken.
    bool awaitSent(int from, int bytes, int timeoutMs = 2000);
    // The user's way to the parameter groups: a read that the module answers with 16 bytes.
    bool readOk();
    // Answers the next arrival that ends with `command` by hand, once.
    void answerOnce(const QByteArray &command, const QByteArray &reply);
    int count(const QByteArray &needle) const { return line.received().count(needle); }
};

// What the user sees of a parameter widget: a combo box's text, a spin box's number, or whether
// a check box or radio button is checked.
QString shown(QWidget *widget);

#endif // CONFIGBENCH_H
