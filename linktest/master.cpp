#include "dialog.h"
#include "buffers.h"
#include "helpers.h"
#include "paragraphs.h"
#include "ui_dialog.h"

namespace {

// The count fields, reached by address without a branch per field. Pointers to members of the
// form stay valid for every window, so the table is built once for the whole process.
using CountField = QLineEdit *Ui_Dialog::*;
#define MIRTA_S(n) &Ui_Dialog::Master_LEdit_S##n
const CountField CountFields[MasterAddresses] = {
    MIRTA_S(1),  MIRTA_S(2),  MIRTA_S(3),  MIRTA_S(4),  MIRTA_S(5),  MIRTA_S(6),  MIRTA_S(7),  MIRTA_S(8),
    MIRTA_S(9),  MIRTA_S(10), MIRTA_S(11), MIRTA_S(12), MIRTA_S(13), MIRTA_S(14), MIRTA_S(15), MIRTA_S(16),
    MIRTA_S(17), MIRTA_S(18), MIRTA_S(19), MIRTA_S(20), MIRTA_S(21), MIRTA_S(22), MIRTA_S(23), MIRTA_S(24),
    MIRTA_S(25), MIRTA_S(26), MIRTA_S(27), MIRTA_S(28), MIRTA_S(29), MIRTA_S(30), MIRTA_S(31), MIRTA_S(32),
    MIRTA_S(33), MIRTA_S(34), MIRTA_S(35), MIRTA_S(36), MIRTA_S(37), MIRTA_S(38), MIRTA_S(39), MIRTA_S(40),
    MIRTA_S(41), MIRTA_S(42), MIRTA_S(43), MIRTA_S(44), MIRTA_S(45), MIRTA_S(46), MIRTA_S(47), MIRTA_S(48),
    MIRTA_S(49), MIRTA_S(50), MIRTA_S(51), MIRTA_S(52), MIRTA_S(53), MIRTA_S(54), MIRTA_S(55), MIRTA_S(56),
    MIRTA_S(57), MIRTA_S(58), MIRTA_S(59), MIRTA_S(60), MIRTA_S(61), MIRTA_S(62), MIRTA_S(63), MIRTA_S(64),
};
#undef MIRTA_S

// The sweep restarts at the start address after 255, never at 0.
quint8 successor(quint8 addr, quint8 start)
{
    return addr == 255 ? start : quint8(addr + 1);
}

bool isOn(const QCheckBox *box)
{
    return box->checkState() == Qt::Checked;
}

bool timingOn(const Ui_Dialog &ui)
{
    return isOn(ui.Master_Check_Ontime) && ui.Master_SBox_Time->value() != 0;
}

bool addressByteOn(const Ui_Dialog &ui)
{
    return isOn(ui.Master_Check_Hex) && isOn(ui.Master_Check_Addr);
}

QByteArray syncCommand(const Ui_Dialog &ui)
{
    const quint8 group = quint8(ui.Master_SBox_NetId->value());
    const unsigned sum = group + 0x00u + 0xAAu + 0x00u + 0x00u + 0xFFu;
    const char frame[8] = {char(group), 0x00, char(0xAA), 0x00, 0x00, char(0xFF), char(sum >> 8), char(sum & 0xFF)};
    return QByteArray(frame, 8);
}

// The address byte of a tick's send, read from the spin boxes now; moves the sweep on past it.
// Without an address byte the sweep stays where it is.
quint8 sweepAddress(const Ui_Dialog &ui, quint8 &next)
{
    if (!addressByteOn(ui))
        return 0;
    const quint8 start = quint8(ui.Master_SBox_StartId->value());
    const int end = ui.Master_SBox_EndId->value();
    const quint8 addr = next > end ? start : next;
    next = successor(addr, start);
    if (next > end)
        next = start;
    return addr;
}

// Read anew for every send, so an edit made while a repetition runs goes out at the next tick.
// The address byte, when given, is only used in hexadecimal mode.
QByteArray payload(const Ui_Dialog &ui, quint8 addr)
{
    const QString text = textBeforeNul(ui.Master_TEdit_Tx->toPlainText());
    if (!isOn(ui.Master_Check_Hex))
        return text.toUtf8();
    QByteArray bytes;
    if (isOn(ui.Master_Check_Addr))
        bytes.append(char(addr));
    bytes.append(Dialog::HexTextToBytes(text));
    return bytes;
}

// Sending goes on as if it went out while the port is closed; the check only keeps QIODevice
// from warning on the console for every tick.
void send(QSerialPort &port, const QByteArray &bytes)
{
    if (port.isOpen() && !bytes.isEmpty())
        port.write(bytes);
}

} // namespace

void Dialog::on_Master_Butt_OpenSerial_clicked()
{
    if (Master_SerialOpen) {
        Master_Serial.close();
        Master_SerialOpen = false;
        ui->Master_Butt_OpenSerial->setText(QStringLiteral("打开串口"));
        ui->Master_SBox_NetId->setReadOnly(false);
        return;
    }
    Master_Serial.setPortName(ui->Master_CBox_SerialCom->currentText());
    applyLineSettings(Master_Serial, ui->Master_CBox_BaudRate->currentIndex(), ui->Master_CBox_DataBit->currentIndex(),
                      ui->Master_CBox_Parity->currentIndex(),
                      masterStopBitsTableIndex(ui->Master_CBox_StopBit->currentIndex()));
    Master_Serial.setFlowControl(QSerialPort::NoFlowControl);
    if (!Master_Serial.open(QIODevice::ReadWrite))
        return;
    Master_SerialOpen = true;
    ui->Master_Butt_OpenSerial->setText(QStringLiteral("关闭串口"));
    ui->Master_SBox_NetId->setReadOnly(true);
}

void Dialog::on_Master_Butt_SysCmd_clicked()
{
    if (Master_TxRunning)
        return;
    if (Master_SyncRunning) {
        Master_TxTimer.stop();
        Master_SyncRunning = false;
        ui->Master_Butt_SysCmd->setText(QStringLiteral("同步命令"));
        return;
    }
    send(Master_Serial, syncCommand(*ui));
    if (timingOn(*ui)) {
        Master_TxTimer.start(ui->Master_SBox_Time->value());
        Master_SyncRunning = true;
        ui->Master_Butt_SysCmd->setText(QStringLiteral("停止同步"));
    }
}

void Dialog::on_Master_Butt_Tx_clicked()
{
    if (Master_SyncRunning)
        return;
    if (Master_TxRunning) {
        Master_TxTimer.stop();
        Master_TxRunning = false;
        ui->Master_Butt_Tx->setText(QStringLiteral("发送"));
        return;
    }
    const quint8 start = quint8(ui->Master_SBox_StartId->value());
    if (!timingOn(*ui)) {
        send(Master_Serial, payload(*ui, start));
        return;
    }
    if (addressByteOn(*ui))
        Master_NextAddr = successor(start, start);
    send(Master_Serial, payload(*ui, start));
    Master_TxTimer.start(ui->Master_SBox_Time->value());
    Master_TxRunning = true;
    ui->Master_Butt_Tx->setText(QStringLiteral("停止发送"));
}

void Dialog::Master_SerialTxTimeoutProcess()
{
    Master_TxTimer.stop();
    if (Master_SyncRunning) {
        if (timingOn(*ui)) {
            if (portCaughtUp(Master_Serial))
                send(Master_Serial, syncCommand(*ui));
            Master_TxTimer.start(ui->Master_SBox_Time->value());
        } else {
            Master_SyncRunning = false;
            ui->Master_Butt_SysCmd->setText(QStringLiteral("同步命令"));
        }
        return;
    }
    if (!Master_TxRunning)
        return;
    if (!timingOn(*ui)) {
        Master_TxRunning = false;
        ui->Master_Butt_Tx->setText(QStringLiteral("发送"));
        return;
    }
    // A skipped tick leaves the sweep where it is, so that no address goes missing on the line.
    if (portCaughtUp(Master_Serial))
        send(Master_Serial, payload(*ui, sweepAddress(*ui, Master_NextAddr)));
    Master_TxTimer.start(ui->Master_SBox_Time->value());
}

void Dialog::Master_SerialRxProcess()
{
    MasterRxData.append(Master_Serial.readAll());
    Master_RxTimer.start(FrameGapMs);
}

void Dialog::Master_SerialRxTimeoutProcess()
{
    Master_RxTimer.stop();
    const QByteArray &frame = MasterRxData;
    const quint8 group = frame.isEmpty() ? 255 : quint8(frame.at(0));
    if (group == ui->Master_SBox_NetId->value()) {
        if (frame.size() >= 2) {
            const quint8 addr = quint8(frame.at(1));
            if (addr >= 1 && addr <= MasterAddresses) {
                if (!Master_SlaverSeen[addr - 1]) {
                    Master_SlaverSeen[addr - 1] = true;
                    ++Master_SlaverCount;
                    ShowNumber(ui->Master_LEdit_SlaverNum, Master_SlaverCount);
                }
                ++Master_RxCount[addr - 1];
                Master_ShowSlaverCount(addr);
            }
        }

        int most = 0;
        for (int i = 1; i < MasterAddresses; ++i) {
            if (Master_RxCount[i] > Master_RxCount[most])
                most = i;
        }
        int least = 0;
        bool anyHeard = false;
        for (int i = 0; i < MasterAddresses; ++i) {
            if (Master_RxCount[i] >= 1 && (!anyHeard || Master_RxCount[i] < Master_RxCount[least])) {
                least = i;
                anyHeard = true;
            }
        }
        const quint32 leastCount = anyHeard ? Master_RxCount[least] : 0;
        ShowNumber(ui->Master_LEdit_RxMax, most + 1);
        ShowNumber(ui->Master_LEdit_RxMin, least + 1);
        ShowNumber(ui->Master_LEdit_RxLost, qint32(Master_RxCount[most] - leastCount));

        appendParagraph(ui->Master_TEdit_Rx, BytesToHexText(frame));
    }
    MasterRxData.clear();
}

void Dialog::Master_ShowSlaverCount(quint8 addr)
{
    if (addr < 1 || addr > MasterAddresses)
        return;
    ShowNumber(ui->*CountFields[addr - 1], qint32(Master_RxCount[addr - 1]));
}

void Dialog::on_Master_Butt_ClearData_clicked()
{
    clearParagraphs(ui->Master_TEdit_Rx);
}

void Dialog::on_Master_Butt_ClearCounter_clicked()
{
    Master_ResetCounters();
}

void Dialog::enterMasterPage()
{
    Config_Serial.close();
    ui->Master_CBox_BaudRate->setCurrentIndex(3);
    ui->Master_CBox_DataBit->setCurrentIndex(1);
    ui->Master_Butt_OpenSerial->setText(QStringLiteral("打开串口"));
    ui->Master_TEdit_Rx->setReadOnly(true);
    ui->Master_SBox_NetId->setValue(0);
    Master_ResetCounters();
    RefreshSerialPortList();
    MasterRxData.clear();
    // The counts and seen flags were zeroed by the reset above. The timer is left running on
    // purpose: with both flags down its next tick stops it without sending.
    Master_SerialOpen = false;
    Master_SyncRunning = false;
    Master_TxRunning = false;
}

void Dialog::Master_ResetCounters()
{
    const QString zero = QStringLiteral("0");
    ui->Master_LEdit_SlaverNum->setText(zero);
    ui->Master_LEdit_RxLost->setText(zero);
    ui->Master_LEdit_RxMax->setText(zero);
    ui->Master_LEdit_RxMin->setText(zero);
    for (const CountField field : CountFields)
        (ui->*field)->setText(zero);
    Master_SlaverCount = 0;
    for (int i = 0; i < MasterAddresses; ++i) {
        Master_SlaverSeen[i] = false;
        Master_RxCount[i] = 0;
    }
}
