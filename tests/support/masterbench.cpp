/*
 * Drives the master page over its first recording line.
 */
#include "masterbench.h"

#include "buffers.h"

MasterBench::MasterBench()
    : PageBench(2, 1, Listed::ByPath),
      line(*lines[0]),
      spare(*lines[1])
{}

bool MasterBench::open()
{
    return win.click("Master_Butt_OpenSerial") && awaitPeers({0}, 3000);
}

void MasterBench::feed(const QByteArray &frame)
{
    line.write(frame);
    // A frame that is not ended only warns.
    if (!WindowFixture::framed(MasterRxData))
        qWarning("MasterBench: the window did not end the frame %s", frame.toHex(' ').constData());
}
