/*
 * Drives the configuration page's serial link to a radio module: it opens the port at a fixed 9600
 * 8N1, sends the read, write, restore and reset commands, and matches replies to whichever request
 * is pending. Each button that awaits a reply raises its pending flag and Config_WaitReply, then
 * arms Config_RxTimer. Bytes that arrive collect in ConfigRxData and rearm that timer, so its
 * timeout either reports a silent module or hands over a complete frame. While a batch runs,
 * frames that settle no request go to the batch code.
 */
#include "dialog.h"
#include "buffers.h"
#include "ui_dialog.h"

#include <cstring>

void Dialog::Config_DisableWidgets()
{
    // Only the first tab of the config tab widget holds these controls, so on any other tab
    // nothing changes.
    if (ui->ConfigTabWigdet->currentIndex() != 0)
        return;
    configSetParamGroupsEnabled(false);
    ui->Config_Vask_AtuoNet_GBox->setEnabled(false);
    ui->Config_Butt_ReadParam->setEnabled(false);
    ui->Config_Butt_WriteParam->setEnabled(false);
    ui->Config_Butt_RecoverParam->setEnabled(false);
    ui->Config_Butt_ResetDevice->setEnabled(false);
}

// Only the parameter groups and the batch group are restored here; the four command buttons follow
// the port and are enabled when it opens.
void Dialog::Config_EnableWidgets()
{
    if (ui->ConfigTabWigdet->currentIndex() != 0)
        return;
    configSetParamGroupsEnabled(true);
    ui->Config_Vask_AtuoNet_GBox->setEnabled(true);
}

// The three groups of module parameters; the batch group is left to whoever calls.
void Dialog::configSetParamGroupsEnabled(bool enabled)
{
    ui->Config_Vask_UartGBox->setEnabled(enabled);
    ui->Config_Vask_Rf_GBox->setEnabled(enabled);
    ui->Config_Vask_Sys_GBox->setEnabled(enabled);
}

namespace {

const QByteArray ReadCommand = QByteArrayLiteral("\xC1\xF0");
const QByteArray RestoreCommand = QByteArrayLiteral("\xC0\xF2");
const QByteArray ResetCommand = QByteArrayLiteral("\xC0\xF3");
const QByteArray AckPrefix = QByteArrayLiteral("OK!\n");

constexpr int ReplyWaitMs = 3000;

} // namespace

// Any frame that begins with OK! and a newline counts, whatever bytes follow it.
bool Dialog::configIsAck(const QByteArray &frame)
{
    return frame.startsWith(AckPrefix);
}

// Writing to a closed port sends nothing either way; skipping it keeps a batch that ticks on a
// closed port from filling the console with device-not-open warnings.
void Dialog::configWrite(const QByteArray &bytes)
{
    if (Config_Serial.isOpen())
        Config_Serial.write(bytes);
}

void Dialog::on_Config_Butt_OpenSerial_clicked()
{
    // Closing also disables the command buttons and parameter groups through
    // Config_DisableWidgets, but only while the first tab is shown.
    if (Config_SerialOpen) {
        Config_Serial.close();
        ui->Config_Butt_OpenSerial->setText(QStringLiteral("打开串口"));
        ui->Config_Lab_SerialStatus->setText(QStringLiteral(" 串口成功关闭！"));
        Config_DisableWidgets();
        Config_SerialOpen = false;
        return;
    }

    // The module's own line settings on the form are what it is told to use, not how we talk to it.
    Config_Serial.setPortName(ui->Config_CBox_SerialCom->currentText());
    Config_Serial.setBaudRate(QSerialPort::Baud9600, QSerialPort::AllDirections);
    Config_Serial.setDataBits(QSerialPort::Data8);
    Config_Serial.setParity(QSerialPort::NoParity);
    Config_Serial.setStopBits(QSerialPort::OneStop);
    Config_Serial.setFlowControl(QSerialPort::NoFlowControl);
    // On failure the open flag stays false, so the next press tries to open the port again.
    if (!Config_Serial.open(QIODevice::ReadWrite)) {
        ui->Config_Lab_SerialStatus->setText(QStringLiteral(" 串口打开失败！"));
        return;
    }
    ui->Config_Butt_ReadParam->setEnabled(true);
    ui->Config_Butt_WriteParam->setEnabled(true);
    ui->Config_Butt_RecoverParam->setEnabled(true);
    ui->Config_Butt_ResetDevice->setEnabled(true);
    ui->Config_Butt_OpenSerial->setText(QStringLiteral("关闭串口"));
    ui->Config_Lab_SerialStatus->setText(QStringLiteral(" 串口打开成功！"));
    Config_SerialOpen = true;
}

// A second press while a reply is awaited sends again and restarts the wait.
void Dialog::configAwaitReply(bool &pending, const QString &progress)
{
    pending = true;
    Config_WaitReply = true;
    // The 3000 ms is the wait for a first byte; Config_SerialRxProcess replaces it with the frame
    // gap as soon as anything arrives.
    Config_RxTimer.start(ReplyWaitMs);
    ui->Config_Lab_SerialStatus->setText(progress);
}

void Dialog::on_Config_Butt_ReadParam_clicked()
{
    if (ui->ConfigTabWigdet->currentIndex() != 0)
        return;
    configWrite(ReadCommand);
    configAwaitReply(Config_ReadPending, QStringLiteral("读取设备参数..."));
}

void Dialog::on_Config_Butt_WriteParam_clicked()
{
    if (ui->ConfigTabWigdet->currentIndex() != 0)
        return;
    Config_SendParamFrame();
    configAwaitReply(Config_WritePending, QStringLiteral("写入设备参数..."));
}

void Dialog::on_Config_Butt_RecoverParam_clicked()
{
    if (ui->ConfigTabWigdet->currentIndex() != 0)
        return;
    configWrite(RestoreCommand);
    configAwaitReply(Config_RecoverPending, QStringLiteral("恢复设备参数..."));
}

void Dialog::on_Config_Butt_ResetDevice_clicked()
{
    if (ui->ConfigTabWigdet->currentIndex() != 0)
        return;
    // No reply is awaited, so any bytes that come back go to the batch check or are dropped.
    configWrite(ResetCommand);
    ui->Config_Lab_SerialStatus->setText(QStringLiteral("设备复位！"));
}

void Dialog::Config_SerialRxProcess()
{
    ConfigRxData.append(Config_Serial.readAll());
    Config_WaitReply = false;
    // Each chunk restarts the timer, so it fires only after the line has been quiet for FrameGapMs
    // and the whole frame is buffered.
    Config_RxTimer.start(FrameGapMs);
}

void Dialog::Config_SerialRxTimeoutProcess()
{
    Config_RxTimer.stop();
    // Still waiting means nothing came within ReplyWaitMs. The first pending request is reported
    // as failed, and with none pending nothing is shown.
    if (Config_WaitReply) {
        Config_WaitReply = false;
        if (Config_ReadPending) {
            Config_ReadPending = false;
            ui->Config_Lab_SerialStatus->setText(QStringLiteral("读取失败！"));
        } else if (Config_WritePending) {
            Config_WritePending = false;
            ui->Config_Lab_SerialStatus->setText(QStringLiteral("写入失败！"));
        } else if (Config_RecoverPending) {
            Config_RecoverPending = false;
            ui->Config_Lab_SerialStatus->setText(QStringLiteral("恢复失败！"));
        }
        ConfigRxData.clear();
        return;
    }

    const QByteArray &frame = ConfigRxData;
    // One frame settles one request, checked in the order read, write, restore, then batch. A
    // frame that matches none of these is dropped.
    if (Config_ReadPending) {
        Config_ReadPending = false;
        // Whatever the length, the block takes no more than it holds.
        const int n = qMin(frame.size(), DeviceParamBlockSize);
        std::memcpy(DeviceParamBlock, frame.constData(), size_t(n));
        // Only a 16-byte reply, which is what Config_ShowParams reads from block byte 0, updates
        // the form. With any other length the label keeps its progress text.
        if (frame.size() == 16) {
            Config_EnableWidgets();
            Config_ShowParams();
            ui->Config_Lab_SerialStatus->setText(QStringLiteral("读取成功！"));
        }
    } else if (Config_WritePending) {
        Config_WritePending = false;
        // A non-ack clears the flag without a message, so the label still shows the progress text.
        if (configIsAck(frame))
            ui->Config_Lab_SerialStatus->setText(QStringLiteral("写入成功！"));
    } else if (Config_RecoverPending) {
        Config_RecoverPending = false;
        if (configIsAck(frame))
            ui->Config_Lab_SerialStatus->setText(QStringLiteral("恢复成功！"));
    } else if (Config_AutoRunning) {
        configBatchEvaluate(frame);
    }
    ConfigRxData.clear();
}

void Dialog::enterConfigPage()
{
    // Every flag is put back, so a frame that arrives later is not matched to a request from an
    // earlier visit.
    Master_Serial.close();
    Config_AutoTimer.stop();
    ui->Config_Vask_Butt_AutoConfig->setText(QStringLiteral("自动配置"));
    Config_SerialOpen = false;
    Config_WaitReply = false;
    Config_ReadPending = false;
    Config_WritePending = false;
    Config_RecoverPending = false;
    Config_AutoRunning = false;
    Config_DisableWidgets();
    ui->Config_Butt_OpenSerial->setText(QStringLiteral("打开串口"));
    RefreshSerialPortList();
    ConfigRxData.clear();
}
