/*
 * Implements the configuration-page bench on the first line of its PageBench, optionally with a
 * simulated module on that line. Each action goes through the window's buttons, and is judged by
 * the status label and by the bytes the line received.
 */
#include "configbench.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSpinBox>

// line is declared before module, so it is bound before SimModule is built with its address.
ConfigBench::ConfigBench(bool withModule)
    : PageBench(1, 0, Listed::ByPath),
      line(*lines[0]),
      module(withModule ? new SimModule(&line) : nullptr)
{}

bool ConfigBench::open()
{
    win.click("Config_Butt_OpenSerial");
    return status() == QStringLiteral(" 串口打开成功！") && awaitPeers({0}, 2000);
}

bool ConfigBench::awaitSent(int from, int bytes, int timeoutMs)
{
    return rig::spinUntil([&] { return line.received().size() >= from + bytes; }, timeoutMs);
}

bool ConfigBench::readOk()
{
    win.click("Config_Butt_ReadParam");
    const bool ok = awaitStatus(QStringLiteral("读取成功！"));
    if (!ok)
        qWarning("read not answered: status \"%s\", sent %d, line got %s", qPrintable(status()),
                 int(line.sent().size()), line.received().toHex(' ').constData());
    return ok;
}

void ConfigBench::answerOnce(const QByteArray &command, const QByteArray &reply)
{
    // Shared with the lambda so it can disconnect itself after its first match. Arrivals that do
    // not end in the command leave the connection in place.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&line, &PtyLine::bytesArrived, &line, [this, command, reply, connection] {
        if (!line.received().endsWith(command))
            return;
        QObject::disconnect(*connection);
        line.write(reply);
    });
}

// The three kinds are checked in turn; any other widget gives "?".
QString shown(QWidget *widget)
{
    if (auto *box = qobject_cast<QComboBox *>(widget))
        return box->currentText();
    if (auto *spin = qobject_cast<QSpinBox *>(widget))
        return spin->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    return QStringLiteral("?");
}
