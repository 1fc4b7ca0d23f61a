#ifndef SETTINGS_H
#define SETTINGS_H

#include <QtGlobal>

// Combo-box index to line setting, shared by the master and slave pages. Entries are baud rates
// or the numeric values of the QSerialPort enumerators, passed to the port's setters unchanged.
extern const qint32 BaudTable[8];
extern const qint32 DataBitsTable[2];
extern const qint32 ParityTable[3];
extern const qint32 StopBitsTable[3];

// The master page lists its stop bits as "1", "2", "1.5": each item must select what it names.
int masterStopBitsTableIndex(int comboIndex);

#endif // SETTINGS_H
