#ifndef BUFFERS_H
#define BUFFERS_H

#include <QByteArray>

// Process-wide receive buffers, one per port, and the module parameter block: they outlive the
// window, so a frame still in a buffer when the window goes is never touched after it.
extern QByteArray ConfigRxData;
extern QByteArray MasterRxData;
extern QByteArray SlaverRxData[15];

// The 18-byte write frame (C0 00 and the 16 parameter bytes); a read reply is stored from byte 0.
constexpr int DeviceParamBlockSize = 18;
extern unsigned char DeviceParamBlock[DeviceParamBlockSize];

#endif // BUFFERS_H
