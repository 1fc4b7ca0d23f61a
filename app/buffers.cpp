#include "buffers.h"

// Defined together in one file so that they are constructed in this order and destroyed in reverse.
QByteArray ConfigRxData;
QByteArray MasterRxData;
QByteArray SlaverRxData[SlaverPositions];

unsigned char DeviceParamBlock[DeviceParamBlockSize] = {};
