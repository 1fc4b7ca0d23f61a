#include "dialog.h"
#include "helpers.h"

#include <QLineEdit>
#include <QSerialPort>

const qint32 BaudTable[8] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
const qint32 DataBitsTable[2] = {QSerialPort::Data7, QSerialPort::Data8};
const qint32 ParityTable[3] = {QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity};
const qint32 StopBitsTable[3] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};

int masterStopBitsTableIndex(int comboIndex)
{
    static const int ByItemText[3] = {0, 2, 1}; // "1", "2", "1.5"
    return comboIndex >= 0 && comboIndex < 3 ? ByItemText[comboIndex] : 0;
}

void applyLineSettings(QSerialPort &port, int baudIndex, int dataBitsIndex, int parityIndex, int stopBitsIndex)
{
    port.setBaudRate(settingAt(BaudTable, baudIndex), QSerialPort::AllDirections);
    port.setDataBits(QSerialPort::DataBits(settingAt(DataBitsTable, dataBitsIndex)));
    port.setParity(QSerialPort::Parity(settingAt(ParityTable, parityIndex)));
    port.setStopBits(QSerialPort::StopBits(settingAt(StopBitsTable, stopBitsIndex)));
}

QString textBeforeNul(QString text)
{
    const int nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

bool portCaughtUp(const QSerialPort &port)
{
    return port.bytesToWrite() == 0;
}

namespace {
int hexDigitValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}
} // namespace

// Pairs of digits, blanks allowed only where a pair begins; the first pair that is not two digits
// ends the conversion, so a typo never turns into a byte the user did not write.
QByteArray Dialog::HexTextToBytes(const QString &text)
{
    QByteArray bytes;
    const int length = text.size();
    int j = 0;
    while (j < length) {
        if (text.at(j) == QLatin1Char(' ')) {
            ++j;
            continue;
        }
        if (j + 1 >= length)
            break;
        const int high = hexDigitValue(text.at(j));
        const int low = hexDigitValue(text.at(j + 1));
        if (high < 0 || low < 0)
            break;
        bytes.append(char(high * 16 + low));
        j += 2;
    }
    return bytes;
}

QString Dialog::BytesToHexText(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    QByteArray hex = bytes.toHex(' ');
    hex.append(' ');
    return QString::fromLatin1(hex);
}

// Counts are unsigned 32-bit and reach here as they are, so a value that reads negative is a count
// of 2^31 or more: it is shown like every other count, by its remainder modulo 100000000.
QString Dialog::NumberToText(qint32 value)
{
    return QString::number(quint32(value) % 100000000u);
}

void Dialog::ShowNumber(QLineEdit *edit, qint32 value)
{
    const QString text = NumberToText(value);
    // QLineEdit::setMaxLength sets the whole text again, and most statistics repeat from frame
    // to frame; either would lay the field out and repaint it for nothing. What the field ends
    // up holding is the same.
    if (edit->maxLength() != text.size())
        edit->setMaxLength(text.size());
    else if (edit->text() == text)
        return;
    edit->setText(text);
}
