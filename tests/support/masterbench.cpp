#include "masterbench.h"

MasterBench::MasterBench()
    : PageBench(2, 1, Listed::ByPath),
      line(*lines[0]),
      spare(*lines[1])
{
}

bool MasterBench::open()
{
    return win.click("Master_Butt_OpenSerial") && awaitPeers({0}, 3000);
}

void MasterBench::feed(const QByteArray &frame)
{
    line.write(frame);
    rig::spin(60);
}
