/*
 * Runs the slave page: up to fifteen serial ports, opened together from a comma-separated list,
 * each with its own receive buffer, frame timer and frame counter. Bytes read on a port are
 * appended to its buffer and restart its timer; when FrameGapMs passes with no more bytes, the
 * frame goes to the shared receive view and that row's counter goes up. Sending writes each row's
 * transmit line, as hex or UTF-8, either once per click to every open port or on a repeating timer
 * to the ports that have caught up. Position k is the same index into SlaverRows, Slaver_Serial,
 * Slaver_PortName, SlaverRxData, Slaver_RxTimer and Slaver_RxCount.
 */
#include "dialog.h"
#include "buffers.h"
#include "helpers.h"
#include "paragraphs.h"
#include "slave.h"
#include "ui_dialog.h"

namespace {

// The four widgets of one row, as members of the form object, so one table serves every window.
struct SlaverRow {
    // Member pointers into Ui_Dialog: ui->*rxLabel gives that row's widget in whichever form
    // object it is applied to.
    QLabel *Ui_Dialog::*rxLabel;
    QLineEdit *Ui_Dialog::*rxCount;
    QLabel *Ui_Dialog::*txLabel;
    QLineEdit *Ui_Dialog::*txLine;
};

// Pastes n into the four widget names; SLAVER_ROW(3) yields Slaver_Lab_Rx3, Slaver_LEdit_Rx3,
// Slaver_Lab_Tx3 and Slaver_LEdit_Tx3.
#define SLAVER_ROW(n)                                                                                                  \
    {                                                                                                                  \
        &Ui_Dialog::Slaver_Lab_Rx##n, &Ui_Dialog::Slaver_LEdit_Rx##n, &Ui_Dialog::Slaver_Lab_Tx##n,                    \
            &Ui_Dialog::Slaver_LEdit_Tx##n                                                                             \
    }
// Entry k is form row k+1, so SLAVER_ROW(1) serves port position 0.
const SlaverRow SlaverRows[SlaverPositions] = {
    SLAVER_ROW(1),  SLAVER_ROW(2),  SLAVER_ROW(3),  SLAVER_ROW(4),  SLAVER_ROW(5),
    SLAVER_ROW(6),  SLAVER_ROW(7),  SLAVER_ROW(8),  SLAVER_ROW(9),  SLAVER_ROW(10),
    SLAVER_ROW(11), SLAVER_ROW(12), SLAVER_ROW(13), SLAVER_ROW(14), SLAVER_ROW(15),
};
#undef SLAVER_ROW

// A click writes to every open port; a tick passes over the ports that still hold earlier bytes,
// each judged on its own, so that one line that does not keep up holds back none of the others.
enum SlaverSendTo { EveryOpenPort, CaughtUpPorts };

// Each port gets the text of its own row. The hex check box and the row text are read afresh for
// every port on every call.
void slaverSend(const Ui_Dialog &ui, QSerialPort (&ports)[SlaverPositions], SlaverSendTo which)
{
    for (int k = 0; k < SlaverPositions; ++k) {
        QSerialPort &port = ports[k];
        // Closed ports are skipped in both modes. In CaughtUpPorts mode, a port that portCaughtUp
        // rejects is passed over for this tick only and is tried again on the next one.
        if (!port.isOpen() || (which == CaughtUpPorts && !portCaughtUp(port)))
            continue;
        const QString text = textBeforeNul((ui.*SlaverRows[k].txLine)->text());
        const QByteArray bytes = ui.Slaver_Check_HexT->isChecked() ? Dialog::HexTextToBytes(text) : text.toUtf8();
        // A row whose text gives no bytes writes nothing, so an empty row never sends an empty
        // write.
        if (!bytes.isEmpty())
            port.write(bytes);
    }
}

} // namespace

QString slaverPortPlaceholder()
{
    return QStringLiteral("  COM X \uff1a");
}

// Worked widths: "COM3" gives " COM3  ：" and "COM12" gives " COM12 ：", both eight characters.
// "COM123" falls to the default and gives "COM123  ：", nine characters.
QString slaverPortLabel(const QString &name)
{
    const QChar colon(0xff1a);
    switch (name.size()) {
    case 4:
        return QLatin1Char(' ') + name + QLatin1String("  ") + colon;
    case 5:
        return QLatin1Char(' ') + name + QLatin1Char(' ') + colon;
    default:
        return name + QLatin1String("  ") + colon;
    }
}

void Dialog::on_Slaver_Butt_Refresh_clicked()
{
    // The list line is emptied before RefreshSerialPortList runs, so it starts from nothing.
    ui->Slaver_LEdit_ComList->clear();
    RefreshSerialPortList();
}

// Names of at most ten characters, each ended by a comma or by the tenth character (whose
// successor is then dropped as if it were the comma).
void Dialog::parsePortList(QString text, QString (&names)[SlaverPositions], quint8 &count)
{
    // Example: "COM1,COM22,ABCDEFGHIJKL" yields "COM1" and "COM22", then "ABCDEFGHIJ", then "L".
    // The eleventh letter, "K", is dropped. Names are stored after the incoming count, not from
    // zero. An empty segment, as in ",,", stores an empty name.
    while (!text.isEmpty()) {
        int p = text.left(10).indexOf(QLatin1Char(','));
        if (p < 0)
            p = 10;
        // Only fifteen positions exist; what the list names beyond them is never tried.
        if (count < SlaverPositions)
            names[count++] = text.left(p);
        // p + 1 also removes the comma, or the character after a ten-character name. A removal
        // reaching past the end just empties the text and ends the loop.
        text.remove(0, p + 1);
    }
}

void Dialog::on_Slaver_Butt_OpenAll_clicked()
{
    // A second click closes every port and returns the page to its not-open state.
    if (Slaver_AllOpen) {
        for (QSerialPort &port : Slaver_Serial) {
            if (port.isOpen())
                port.close();
        }
        Slaver_OpenOkNum = 0;
        Slaver_OpenErrorNum = 0;
        // Must go back to zero: parsePortList appends names after the current count.
        Slaver_PortCount = 0;
        Slaver_AllOpen = false;
        ui->Slaver_LEdit_OkNum->clear();
        ui->Slaver_LEdit_ErrorNum->clear();
        Slaver_ResetPortLabels();
        ui->Slaver_Butt_OpenAll->setText(QStringLiteral("打开串口"));
        return;
    }

    parsePortList(ui->Slaver_LEdit_ComList->text(), Slaver_PortName, Slaver_PortCount);

    // Every port gets the same line settings, taken from the four combo indices.
    for (int k = 0; k < Slaver_PortCount && k < SlaverPositions; ++k) {
        QSerialPort &port = Slaver_Serial[k];
        port.setPortName(Slaver_PortName[k]);
        applyLineSettings(port, ui->Slaver_CBox_Baud->currentIndex(), ui->Slaver_CBox_Data->currentIndex(),
                          ui->Slaver_CBox_Parity->currentIndex(), ui->Slaver_CBox_Stop->currentIndex());
        if (port.open(QIODevice::ReadWrite))
            ++Slaver_OpenOkNum;
        else
            ++Slaver_OpenErrorNum;
    }

    ShowNumber(ui->Slaver_LEdit_OkNum, Slaver_OpenOkNum);
    ShowNumber(ui->Slaver_LEdit_ErrorNum, Slaver_OpenErrorNum);
    // Only if at least one port opened does the button turn into a close button. If every open
    // failed, the counts stay on show and the page stays not open.
    if (Slaver_OpenOkNum != 0) {
        Slaver_AllOpen = true;
        ui->Slaver_Butt_OpenAll->setText(QStringLiteral("关闭串口"));
        // Open rows show their port name; rows that did not open keep the placeholder.
        Slaver_SetPortLabels();
    }
}

void Dialog::on_Slaver_Butt_Tx_clicked()
{
    // While a periodic send runs, the click only stops it. Slaver_TxRunning goes from true to
    // false.
    if (Slaver_TxRunning) {
        Slaver_TxTimer.stop();
        ui->Slaver_Butt_Tx->setText(QStringLiteral("发送"));
        Slaver_TxRunning = !Slaver_TxRunning;
        return;
    }
    // Nothing is sent before some port has opened.
    if (Slaver_OpenOkNum == 0)
        return;
    // The first send goes out at once to every open port; the timer only handles the repeats.
    Slaver_SendAll();
    const int period = ui->Slaver_SBox_TxTime->value();
    // An unchecked box or a period of zero makes this a single send, and the button keeps its
    // text.
    if (ui->Slaver_Check_OnTime->isChecked() && period != 0) {
        Slaver_TxTimer.start(period);
        ui->Slaver_Butt_Tx->setText(QStringLiteral("停止发送"));
        Slaver_TxRunning = !Slaver_TxRunning;
    }
}

// The fifteen positions share one implementation; the numbered slots only name the position.
void Dialog::Slaver_Serial1RxProcess()
{
    slaverRxProcess(0);
}
void Dialog::Slaver_Serial2RxProcess()
{
    slaverRxProcess(1);
}
void Dialog::Slaver_Serial3RxProcess()
{
    slaverRxProcess(2);
}
void Dialog::Slaver_Serial4RxProcess()
{
    slaverRxProcess(3);
}
void Dialog::Slaver_Serial5RxProcess()
{
    slaverRxProcess(4);
}
void Dialog::Slaver_Serial6RxProcess()
{
    slaverRxProcess(5);
}
void Dialog::Slaver_Serial7RxProcess()
{
    slaverRxProcess(6);
}
void Dialog::Slaver_Serial8RxProcess()
{
    slaverRxProcess(7);
}
void Dialog::Slaver_Serial9RxProcess()
{
    slaverRxProcess(8);
}
void Dialog::Slaver_Serial10RxProcess()
{
    slaverRxProcess(9);
}
void Dialog::Slaver_Serial11RxProcess()
{
    slaverRxProcess(10);
}
void Dialog::Slaver_Serial12RxProcess()
{
    slaverRxProcess(11);
}
void Dialog::Slaver_Serial13RxProcess()
{
    slaverRxProcess(12);
}
void Dialog::Slaver_Serial14RxProcess()
{
    slaverRxProcess(13);
}
void Dialog::Slaver_Serial15RxProcess()
{
    slaverRxProcess(14);
}
// The timeout slots map each row's frame timer to its index the same way.
void Dialog::Slaver_Serial1RxTimeOut()
{
    slaverRxTimeOut(0);
}
void Dialog::Slaver_Serial2RxTimeOut()
{
    slaverRxTimeOut(1);
}
void Dialog::Slaver_Serial3RxTimeOut()
{
    slaverRxTimeOut(2);
}
void Dialog::Slaver_Serial4RxTimeOut()
{
    slaverRxTimeOut(3);
}
void Dialog::Slaver_Serial5RxTimeOut()
{
    slaverRxTimeOut(4);
}
void Dialog::Slaver_Serial6RxTimeOut()
{
    slaverRxTimeOut(5);
}
void Dialog::Slaver_Serial7RxTimeOut()
{
    slaverRxTimeOut(6);
}
void Dialog::Slaver_Serial8RxTimeOut()
{
    slaverRxTimeOut(7);
}
void Dialog::Slaver_Serial9RxTimeOut()
{
    slaverRxTimeOut(8);
}
void Dialog::Slaver_Serial10RxTimeOut()
{
    slaverRxTimeOut(9);
}
void Dialog::Slaver_Serial11RxTimeOut()
{
    slaverRxTimeOut(10);
}
void Dialog::Slaver_Serial12RxTimeOut()
{
    slaverRxTimeOut(11);
}
void Dialog::Slaver_Serial13RxTimeOut()
{
    slaverRxTimeOut(12);
}
void Dialog::Slaver_Serial14RxTimeOut()
{
    slaverRxTimeOut(13);
}
void Dialog::Slaver_Serial15RxTimeOut()
{
    slaverRxTimeOut(14);
}

void Dialog::slaverRxProcess(int k)
{
    if (k < 0 || k >= SlaverPositions)
        return;
    // Data may come in several pieces. Restarting the timer on each piece means a frame ends only
    // after FrameGapMs with nothing new.
    SlaverRxData[k].append(Slaver_Serial[k].readAll());
    Slaver_RxTimer[k].start(FrameGapMs);
}

void Dialog::slaverRxTimeOut(int k)
{
    if (k < 0 || k >= SlaverPositions)
        return;
    // Each call counts one frame, whatever its byte count.
    Slaver_RxTimer[k].stop();
    ++Slaver_RxCount[k];
    Slaver_ShowRxData(SlaverRxData[k]);
    ShowNumber(ui->*SlaverRows[k].rxCount, qint32(Slaver_RxCount[k]));
    // Cleared only after it is shown. The buffer going empty here is what WindowFixture::framed
    // waits for as the end of a frame.
    SlaverRxData[k].clear();
}

void Dialog::Slaver_SerialTxOnTime()
{
    Slaver_TxTimer.stop();
    // The check box and period are read again on each tick. Unchecking the box or setting zero
    // ends the cycle at the next tick, and the button goes back to "发送".
    const int period = ui->Slaver_SBox_TxTime->value();
    if (ui->Slaver_Check_OnTime->isChecked() && period != 0) {
        slaverSend(*ui, Slaver_Serial, CaughtUpPorts);
        // Restarted after the writes, so each period is counted from the end of a send.
        Slaver_TxTimer.start(period);
        return;
    }
    ui->Slaver_Butt_Tx->setText(QStringLiteral("发送"));
    Slaver_TxRunning = !Slaver_TxRunning;
}

void Dialog::on_Slaver_Butt_ClearCounter_clicked()
{
    for (quint32 &count : Slaver_RxCount)
        count = 0;
    for (const SlaverRow &row : SlaverRows)
        (ui->*row.rxCount)->setText(QStringLiteral("0"));
}

void Dialog::on_Slaver_Butt_ClearRx_clicked()
{
    // Paragraphs still waiting in the batch are dropped as well, so frames from before the click
    // cannot show up after it.
    clearParagraphs(ui->Slaver_TEdit_Rx);
}

void Dialog::Slaver_SetPortLabels()
{
    for (int k = 0; k < SlaverPositions; ++k) {
        // Both the receive and transmit labels of a row show the same text.
        const QString text = Slaver_Serial[k].isOpen() ? slaverPortLabel(Slaver_PortName[k]) : slaverPortPlaceholder();
        (ui->*SlaverRows[k].rxLabel)->setText(text);
        (ui->*SlaverRows[k].txLabel)->setText(text);
    }
}

// The frame is a copy, so the truncation below leaves SlaverRxData alone.
void Dialog::Slaver_ShowRxData(QByteArray frame)
{
    QString text;
    if (ui->Slaver_Check_HexR->isChecked()) {
        text = BytesToHexText(frame);
    } else {
        // In text mode, everything from the first NUL byte on is left out; hex mode shows every
        // byte.
        const int nul = frame.indexOf('\0');
        if (nul >= 0)
            frame.truncate(nul);
        text = QString::fromUtf8(frame);
    }
    // The paragraph may wait up to ParagraphBatchMs when the view is busy.
    appendParagraph(ui->Slaver_TEdit_Rx, text);
}

void Dialog::Slaver_SendAll()
{
    slaverSend(*ui, Slaver_Serial, EveryOpenPort);
}

void Dialog::enterSlavePage()
{
    // Ports of the other pages are closed before the slave ports, so a name used there is free
    // before it is opened here.
    Config_Serial.close();
    Master_Serial.close();
    for (QSerialPort &port : Slaver_Serial) {
        if (port.isOpen())
            port.close();
    }
    ui->Slaver_CBox_Baud->setCurrentIndex(3);
    ui->Slaver_CBox_Data->setCurrentIndex(1);
    Slaver_PortCount = 0;
    Slaver_OpenOkNum = 0;
    Slaver_OpenErrorNum = 0;
    Slaver_AllOpen = false;
    Slaver_TxRunning = false;
    for (quint32 &count : Slaver_RxCount)
        count = 0;
    // Labels go back to the placeholder before the port list is refreshed.
    Slaver_ResetPortLabels();
    RefreshSerialPortList();
}

void Dialog::Slaver_ResetPortLabels()
{
    // Every row gets the placeholder whether its port is open or not, so this suits only the state
    // after all ports are closed.
    const QString placeholder = slaverPortPlaceholder();
    for (const SlaverRow &row : SlaverRows) {
        (ui->*row.rxLabel)->setText(placeholder);
        (ui->*row.txLabel)->setText(placeholder);
    }
}
