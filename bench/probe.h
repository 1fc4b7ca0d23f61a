#ifndef BENCH_PROBE_H
#define BENCH_PROBE_H

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// What the load benchmarks measure inside the process under load, the same way in the window
// and in the floor program so that the two compare directly.
namespace bench {

int64_t monoNs();
int64_t cpuNs();                  // user + system time of the whole process
double rssMiB(const char *field); // "VmRSS" or "VmHWM" from /proc/self/status

// A side thread that posts a zero-timer to the GUI thread every 10 ms and notes how long each
// waited before it ran (the longest time any GUI event waited), and samples the process's CPU
// time every 100 ms so that any stretch of the run can be costed afterwards.
class Probe
{
public:
    explicit Probe(QObject *guiObject);
    ~Probe();
    void start();
    void stop();
    double maxWaitMs() const { return m_maxWaitNs.load() / 1e6; }
    // How late the probe's own thread woke at worst: a stall of the whole process (the machine
    // gave it no CPU), which no GUI code causes.
    double maxThreadLateMs() const { return m_maxLateNs.load() / 1e6; }
    // CPU time the host took from this machine while the probe ran, all CPUs together.
    double stealMs() const { return m_stealMs; }
    double waitPercentileMs(double p) const;
    // CPU seconds spent between two monotonic times, from the samples.
    double cpuBetween(int64_t from, int64_t to) const;
    // VmRSS growth between two monotonic times, from samples a second apart.
    double rssGrowthMiB(int64_t from, int64_t to) const;

private:
    void run();
    QObject *m_gui;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<int64_t> m_maxWaitNs{0};
    std::atomic<int64_t> m_maxLateNs{0};
    double m_stealStart = 0, m_stealMs = 0;
    mutable std::mutex m_mutex;
    std::vector<int64_t> m_waits;
    std::vector<std::pair<int64_t, int64_t>> m_cpu; // (mono, cpu)
    std::vector<std::pair<int64_t, double>> m_rss;  // (mono, MiB)
};

// The feeder's summary: "key value..." lines.
struct Summary {
    int64_t startNs = 0, endNs = 0, bigEndNs = 0;
    double windowS = 10;
    long sent[16] = {}, sentFirst[16] = {}, sentLast[16] = {};
    long addr[65] = {};
    long stalls = 0;
    long unopened = 0;
    long pausedFrames = 0;
    int64_t feederMaxLateNs = 0;
    bool read(const QString &path);
    long total() const;
    long totalFirst() const;
    long totalLast() const;
};

QStringList waitForNames(const QString &path, int set, int timeoutMs);
bool waitForFile(const QString &path, int timeoutMs);
void spin(int ms);

// key=value lines, in the order written, for bench/run.sh to put in its table.
class Report
{
public:
    void set(const QString &key, const QString &value);
    void set(const QString &key, double value, int decimals = 2);
    bool write(const QString &path) const;

private:
    std::vector<std::pair<QString, QString>> m_items;
};

struct Tally;

// The figures both readers of the load report alike: frames sent, lost, merged and split, CPU
// over the run and its first and last windows, and the GUI waits.
void setLoadFigures(Report &r, const Probe &probe, const Summary &sum, const Tally &slaves, const Tally &master);

} // namespace bench

#endif
