#ifndef BUFFERS_H
#define BUFFERS_H

#include <QByteArray>

// Every page ends a frame once its port has been quiet this long.
constexpr int FrameGapMs = 18;
// The slave page's port positions, and the slave addresses the master page counts (1 to 64).
constexpr int SlaverPositions = 15;
constexpr int MasterAddresses = 64;

// Process-wide receive buffers, one per port, and the module parameter block: they outlive the
// window, so a frame still in a buffer when the window goes is never touched after it.
extern QByteArray ConfigRxData;
extern QByteArray MasterRxData;
extern QByteArray SlaverRxData[SlaverPositions];

// The 18-byte write frame (C0 00 and the 16 parameter bytes); a read reply is stored from byte 0.
constexpr int DeviceParamBlockSize = 18;
extern unsigned char DeviceParamBlock[DeviceParamBlockSize];

#endif // BUFFERS_H
