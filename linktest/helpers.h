#ifndef HELPERS_H
#define HELPERS_H

#include <QSerialPort>
#include <QString>
#include <QtGlobal>

// Combo-box index to line setting, shared by the master and slave pages. Entries are baud rates
// or the numeric values of the QSerialPort enumerators, passed to the port's setters unchanged.
extern const qint32 BaudTable[8];
extern const qint32 DataBitsTable[2];
extern const qint32 ParityTable[3];
extern const qint32 StopBitsTable[3];

// The combo boxes hold fixed lists, but a box with no current item reports -1; fall back to the
// first entry rather than read outside the table.
template<int N>
qint32 settingAt(const qint32 (&table)[N], int index)
{
    return table[index >= 0 && index < N ? index : 0];
}

// A page's four line settings, given as indexes into the tables above, set on a port for both
// directions. The stop-bit index is the table's: the master page maps its items to it first.
void applyLineSettings(QSerialPort &port, int baudIndex, int dataBitsIndex, int parityIndex, int stopBitsIndex);

// What a send line holds up to its first NUL character, which ends the text to send.
QString textBeforeNul(QString text);

// The master page lists its stop bits as "1", "2", "1.5": each item must select what it names.
int masterStopBitsTableIndex(int comboIndex);

// Whether a timed write may go to the port: only once it has handed everything it was given
// before to the system. A line that does not keep up with the ticks would otherwise pile block
// upon block in the process, and the pile would go on reaching the line long after the user
// pressed stop. Clicks write regardless; only the timers ask.
bool portCaughtUp(const QSerialPort &port);

#endif // HELPERS_H
