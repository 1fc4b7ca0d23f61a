#include "dialog.h"
#include "buffers.h"
#include "helpers.h"
#include "ui_dialog.h"

namespace {

const QByteArray IdentifyCommand = QByteArrayLiteral("\xC1\xF1");
const QByteArray IdentificationText = QByteArrayLiteral("Brisvane-K20_V2.0\n");

constexpr int FirstQueryMs = 10;
constexpr int RoleByte = 13;
constexpr int AddressByte = 8;

} // namespace

void Dialog::on_Config_Vask_Butt_AutoConfig_clicked()
{
    if (Config_AutoRunning) {
        configBatchStop();
        return;
    }

    Config_BuildParamFrame();
    // Every module of a batch joins as a slave, whatever the form shows.
    DeviceParamBlock[RoleByte] = 0;
    Config_AutoRunning = true;
    Config_AutoCurrentId = static_cast<quint8>(ui->Config_Vask_SBox_StartId->value());
    Config_AutoEndId = static_cast<quint8>(ui->Config_Vask_SBox_EndId->value());
    configSetParamGroupsEnabled(false);
    ui->Config_Vask_Butt_AutoConfig->setText(QStringLiteral("停止配置"));
    Config_AutoTimer.start(FirstQueryMs);
}

// Stopped by the user or complete: the parameters can be edited again; the status label keeps
// whatever it last said.
void Dialog::configBatchStop()
{
    Config_AutoTimer.stop();
    Config_AutoRunning = false;
    configSetParamGroupsEnabled(true);
    ui->Config_Vask_Butt_AutoConfig->setText(QStringLiteral("自动配置"));
}

void Dialog::Config_AutoConfigProcess()
{
    Config_AutoTimer.stop();
    Config_AutoTimer.start(ui->Config_Vask_SBox_Time->value());
    // With an interval of 0 the queries come as fast as the loop turns: far more than any line
    // carries, so only a port that has sent the last one gets the next.
    if (portCaughtUp(Config_Serial))
        configWrite(IdentifyCommand);
    ui->Config_Vask_Lab_AutoStatus->setText(QStringLiteral("连接设备..."));
}

void Dialog::configBatchEvaluate(const QByteArray &frame)
{
    if (Config_AutoWriteSent) {
        Config_AutoWriteSent = false;
        if (!configIsAck(frame))
            return; // not acknowledged: the next identification gets the same address again
        if (Config_AutoCurrentId >= Config_AutoEndId) {
            ui->Config_Vask_Lab_AutoStatus->setText(QStringLiteral("所有设备配置完成！"));
            configBatchStop();
        } else {
            ++Config_AutoCurrentId;
            ui->Config_Vask_SBox_StartId->setValue(Config_AutoCurrentId);
            ui->Config_Vask_Lab_AutoStatus->setText(QStringLiteral("成功，请插入新设备！"));
        }
        return;
    }

    if (frame == IdentificationText) {
        Config_AutoWriteSent = true;
        DeviceParamBlock[AddressByte] = Config_AutoCurrentId;
        configWriteParamBlock();
    }
}
