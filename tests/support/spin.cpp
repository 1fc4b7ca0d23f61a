/*
 * Waits that keep the event loop blocked in poll until something is due. spin runs a private loop
 * for a fixed time, spinUntil checks a condition every 2 ms until a timeout, and cpuShareOver
 * compares process CPU time with wall time across one spin.
 */
#include "spin.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <ctime>

namespace rig {

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(qMax(0, ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    // A condition that already holds returns without running a loop.
    if (done())
        return true;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    check.setInterval(2);
    bool ok = false;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            ok = true;
            loop.quit();
        } else if (clock.elapsed() >= timeoutMs) {
            loop.quit();
        }
    });
    check.start();
    loop.exec();
    // done() is checked once more, so a condition that becomes true just as the time runs out
    // still counts.
    return ok || done();
}

qint64 processCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

double cpuShareOver(int wallMs)
{
    QElapsedTimer wall;
    const qint64 cpu0 = processCpuUs();
    wall.start();
    spin(wallMs);
    // A floor of 1 µs keeps the division from being by zero.
    const qint64 wallUs = qMax<qint64>(1, wall.nsecsElapsed() / 1000);
    return double(processCpuUs() - cpu0) / double(wallUs);
}

} // namespace rig
