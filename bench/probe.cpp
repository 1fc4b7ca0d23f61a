/*
 * Measures a process under load from inside it, using the monotonic and process-CPU clocks and RSS
 * and steal figures from /proc. Probe runs a side thread that, every 10 ms, queues a lambda to the
 * GUI object's thread, and that lambda records how long it waited; the same thread also samples
 * CPU and RSS over time. Call start() before the load, stop() after it, and read stealMs() only
 * after stop(). The waits and samples are mutex-guarded, so cpuBetween and rssGrowthMiB read them
 * under that lock. Summary parses the feeder's "key value" lines, Report keeps key=value pairs in
 * the order they were first set, and setLoadFigures combines a Probe, a Summary and two tallies
 * into the shared report keys.
 */
#include "probe.h"
#include "frames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMetaObject>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <unistd.h>

namespace bench {

int64_t monoNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // int64 nanoseconds cover about 292 years, so this multiplication cannot overflow for any
    // realistic uptime.
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t cpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double rssMiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Milliseconds of steal time on the "cpu" line of /proc/stat, all CPUs together.
static double stealMsNow()
{
    QFile f(QStringLiteral("/proc/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // simplified() collapses runs of spaces, so after "cpu" the fields are user, nice, system,
    // idle, iowait, irq, softirq and then steal at index 8; for example, 250 ticks at 100 Hz is
    // 2500 ms.
    const QList<QByteArray> w = f.readLine().simplified().split(' ');
    const long tick = sysconf(_SC_CLK_TCK);
    return w.size() > 8 && w[0] == "cpu" && tick > 0 ? w[8].toDouble() * 1000.0 / double(tick) : 0;
}

Probe::Probe(QObject *guiObject)
    : m_gui(guiObject)
{}

Probe::~Probe()
{
    stop();
}

void Probe::start()
{
    // The flag is set before the thread exists, so run()'s loop condition sees true on its first
    // check.
    m_running = true;
    m_stealStart = stealMsNow();
    m_thread = std::thread([this] { run(); });
}

void Probe::stop()
{
    // exchange() makes a second call, including the destructor's call after an explicit stop() or
    // a probe that was never started, return without joining.
    if (!m_running.exchange(false))
        return;
    m_thread.join();
    m_stealMs = stealMsNow() - m_stealStart;
}

void Probe::run()
{
    int64_t next = monoNs();
    int n = 0;
    while (m_running) {
        const int64_t posted = monoNs();
        // The lambda runs when the GUI thread's event loop reaches it, so the wait it records is
        // the queueing delay behind that thread's other events.
        QMetaObject::invokeMethod(
            m_gui,
            [this, posted] {
                const int64_t wait = monoNs() - posted;
                std::lock_guard<std::mutex> lock(m_mutex);
                m_waits.push_back(wait);
                if (wait > m_maxWaitNs)
                    m_maxWaitNs = wait;
            },
            Qt::QueuedConnection);
        // n is tested before it is incremented further down, so the first pass takes both samples;
        // 100 passes of 10 ms give roughly one RSS sample a second.
        if (n % 100 == 0) {
            const double rss = rssMiB("VmRSS");
            std::lock_guard<std::mutex> lock(m_mutex);
            m_rss.emplace_back(monoNs(), rss);
        }
        if (n++ % 10 == 0) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_cpu.emplace_back(monoNs(), cpuNs());
        }
        // The deadline advances from the previous target rather than from the wake time, so
        // oversleeping in one pass does not shift every later pass.
        next += 10000000;
        timespec ts{time_t(next / 1000000000), long(next % 1000000000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
        // Only this thread writes m_maxLateNs (and only the GUI lambda writes m_maxWaitNs), so a
        // plain compare and store is enough.
        const int64_t late = monoNs() - next;
        if (late > m_maxLateNs)
            m_maxLateNs = late;
    }
    // This closing sample lets cpuBetween interpolate right up to the end of the run instead of
    // stopping at the last 100 ms mark.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cpu.emplace_back(monoNs(), cpuNs());
}

double Probe::waitPercentileMs(double p) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_waits.empty())
        return 0;
    std::vector<int64_t> w = m_waits;
    // k = floor(p/100·n), clamped to n−1; with 250 waits, p=99 gives index 247 and p=100 gives
    // index 249. nth_element works on a copy, so m_waits keeps its order.
    const size_t k = std::min(w.size() - 1, size_t(p / 100.0 * double(w.size())));
    std::nth_element(w.begin(), w.begin() + long(k), w.end());
    return w[k] / 1e6;
}

double Probe::cpuBetween(int64_t from, int64_t to) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Linear interpolation between the two samples that bracket t: from (0, 1.00 s) to (100 ms,
    // 1.05 s), t = 40 ms gives 1.02 s. Times outside the sampled range clamp to the first or last
    // value, and max(1, …) keeps equal timestamps from dividing by zero.
    auto at = [this](int64_t t) -> double {
        if (m_cpu.empty())
            return 0;
        if (t <= m_cpu.front().first)
            return double(m_cpu.front().second);
        for (size_t i = 1; i < m_cpu.size(); ++i)
            if (t <= m_cpu[i].first) {
                const auto &a = m_cpu[i - 1], &b = m_cpu[i];
                const double f = double(t - a.first) / double(std::max<int64_t>(1, b.first - a.first));
                return double(a.second) + f * double(b.second - a.second);
            }
        return double(m_cpu.back().second);
    };
    return (at(to) - at(from)) / 1e9;
}

double Probe::rssGrowthMiB(int64_t from, int64_t to) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The first sample at or after a time: the growth before it is then all inside the stretch.
    auto at = [this](int64_t t) {
        for (const auto &s : m_rss)
            if (s.first >= t)
                return s.second;
        return m_rss.empty() ? 0.0 : m_rss.back().second;
    };
    // The result can be negative if RSS fell between the two samples.
    return at(to) - at(from);
}

bool Summary::read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Short lines and unknown keys are skipped, and a key that appears again overwrites its
    // earlier value.
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QList<QByteArray> w = raw.simplified().split(' ');
        if (w.size() < 2)
            continue;
        if (w[0] == "start_ns")
            startNs = w[1].toLongLong();
        else if (w[0] == "end_ns")
            endNs = w[1].toLongLong();
        else if (w[0] == "big_end_ns")
            bigEndNs = w[1].toLongLong();
        else if (w[0] == "window_s")
            windowS = w[1].toDouble();
        else if (w[0] == "stalls")
            stalls = w[1].toLong();
        else if (w[0] == "unopened")
            unopened = w[1].toLong();
        else if (w[0] == "paused_frames")
            pausedFrames = w[1].toLong();
        else if (w[0] == "feeder_max_late_ns")
            feederMaxLateNs = w[1].toLongLong();
        else if (w[0] == "line" && w.size() >= 5) {
            const int l = w[1].toInt();
            // Line numbers outside 0..15 are dropped so that they stay inside the 16-entry arrays.
            if (l >= 0 && l < 16) {
                sent[l] = w[2].toLong();
                sentFirst[l] = w[3].toLong();
                sentLast[l] = w[4].toLong();
            }
        } else if (w[0] == "addr" && w.size() >= 3) {
            const int a = w[1].toInt();
            // addr has 65 slots so that addresses 1..64 index it directly, and slot 0 is left
            // unused.
            if (a >= 1 && a <= 64)
                addr[a] = w[2].toLong();
        }
    }
    // The file counts as read only if a positive end_ns was found in it.
    return endNs > 0;
}

static long sumOf(const long (&counts)[16])
{
    long n = 0;
    for (long c : counts)
        n += c;
    return n;
}

long Summary::total() const
{
    return sumOf(sent);
}
long Summary::totalFirst() const
{
    return sumOf(sentFirst);
}
long Summary::totalLast() const
{
    return sumOf(sentLast);
}

void spin(int ms)
{
    // The local event loop keeps timers and queued calls, including the probe's, running while the
    // caller waits.
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitForFile(const QString &path, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // The file is polled every 50 ms; because the timeout is checked before each spin, the wait
    // can overrun it by up to one spin.
    while (!QFile::exists(path)) {
        if (t.elapsed() > timeoutMs)
            return false;
        spin(50);
    }
    return true;
}

QStringList waitForNames(const QString &path, int set, int timeoutMs)
{
    if (!waitForFile(path, timeoutMs))
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = f.readAll().split('\n');
    // set is a 0-based line index in the names file; each line is a comma-separated list, and
    // empty entries are dropped.
    if (set >= lines.size())
        return {};
    return QString::fromLatin1(lines[set]).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void Report::set(const QString &key, const QString &value)
{
    // Setting an existing key replaces its value in place, so the key keeps its first position in
    // the output.
    for (auto &item : m_items)
        if (item.first == key) {
            item.second = value;
            return;
        }
    m_items.emplace_back(key, value);
}

void Report::set(const QString &key, double value, int decimals)
{
    set(key, QString::number(value, 'f', decimals));
}

bool Report::write(const QString &path) const
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&f);
    for (const auto &item : m_items)
        out << item.first << '=' << item.second << '\n';
    return true;
}

void setLoadFigures(Report &r, const Probe &probe, const Summary &sum, const Tally &slaves, const Tally &master)
{
    long lost = sum.sent[0] - master.seenOn(0);
    for (int l = 1; l < kLines; ++l)
        lost += sum.sent[l] - slaves.seenOn(l);
    const double duration = (sum.endNs - sum.startNs) / 1e9;
    const double cpu = probe.cpuBetween(sum.startNs, sum.endNs);
    const int64_t win = int64_t(sum.windowS * 1e9);
    // This is CPU seconds per frame sent in the first window: for example, 0.5 s over 50000 frames
    // is 10 µs. max(1, …) avoids dividing by zero when no frames were sent.
    const double first = probe.cpuBetween(sum.startNs, sum.startNs + win) / double(std::max(1L, sum.totalFirst()));
    const double last = probe.cpuBetween(sum.endNs - win, sum.endNs) / double(std::max(1L, sum.totalLast()));

    r.set(QStringLiteral("duration_s"), duration, 1);
    r.set(QStringLiteral("sent"), QString::number(sum.total()));
    r.set(QStringLiteral("lost"), QString::number(lost));
    r.set(QStringLiteral("merged"), QString::number(slaves.mergedFrames + master.mergedFrames));
    r.set(QStringLiteral("split"), QString::number(slaves.split + master.split));
    r.set(QStringLiteral("cpu_s"), cpu, 2);
    // The 1 ms floor on the duration keeps an empty or zero-length run from dividing by zero.
    r.set(QStringLiteral("cpu_share_pct"), 100.0 * cpu / std::max(0.001, duration), 1);
    r.set(QStringLiteral("cpu_per_frame_us"), 1e6 * cpu / double(std::max(1L, sum.total())), 1);
    r.set(QStringLiteral("cpu_first_us"), 1e6 * first, 1);
    r.set(QStringLiteral("cpu_last_us"), 1e6 * last, 1);
    // This is the ratio of late to early per-frame cost, for example 12 µs / 10 µs = 1.20; it is
    // written as 0 when the first window cost nothing.
    r.set(QStringLiteral("growth"), first > 0 ? last / first : 0, 2);
    r.set(QStringLiteral("max_wait_ms"), probe.maxWaitMs(), 1);
    r.set(QStringLiteral("p99_wait_ms"), probe.waitPercentileMs(99), 1);
    r.set(QStringLiteral("thread_late_ms"), probe.maxThreadLateMs(), 1);
    r.set(QStringLiteral("steal_ms"), probe.stealMs(), 0);
    r.set(QStringLiteral("paused_frames"), QString::number(sum.pausedFrames));
    r.set(QStringLiteral("feeder_late_ms"), sum.feederMaxLateNs / 1e6, 1);
}

} // namespace bench
