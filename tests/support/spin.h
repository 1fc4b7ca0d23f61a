#ifndef SPIN_H
#define SPIN_H

#include <QtGlobal>

#include <functional>

// QTest::qWait sleeps between slices of event processing, which bunches up timers and socket
// reads by up to 10 ms. Timing tests need the event loop to block in poll() instead, so that
// every timer and every byte is handled when it is due; these helpers do that.
namespace rig {

void spin(int ms);
// Returns as soon as done() holds (checked after every event batch and each millisecond or two),
// false if it still does not hold after timeoutMs.
bool spinUntil(const std::function<bool()> &done, int timeoutMs);

// CPU time used by the whole process, user plus system, in microseconds.
qint64 processCpuUs();
// Runs the event loop for wallMs and returns the share of one core the process used meanwhile;
// a busy loop shows as close to 1.0, an idle window as a few hundredths at most.
double cpuShareOver(int wallMs);

} // namespace rig

#endif // SPIN_H
