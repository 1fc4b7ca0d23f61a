/*
 * Drives the slave page through its widgets' object names: builds the port list, names row
 * widgets, opens every port and waits on row counts.
 */
#include "slavebench.h"

SlaveBench::SlaveBench(int lineCount)
    : PageBench(lineCount, 2, Listed::ByShortName)
{}

QString SlaveBench::portList() const
{
    return portNames().join(QLatin1Char(','));
}

QByteArray SlaveBench::rowName(const char *kind, int row)
{
    // For example, rowName("LEdit_Rx", 3) gives "Slaver_LEdit_Rx3".
    return QString("Slaver_%1%2").arg(kind).arg(row).toLatin1();
}

bool SlaveBench::open(const QString &list)
{
    // The button is not pressed if the list could not be set.
    return win.setText("Slaver_LEdit_ComList", list) && win.click("Slaver_Butt_OpenAll");
}

bool SlaveBench::awaitCount(int row, const QString &shown) const
{
    return awaitText(rowName("LEdit_Rx", row).constData(), shown, 5000);
}
