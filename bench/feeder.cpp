// Puts bench traffic on sets of sixteen pseudo-terminal lines: line 0 carries master-line frames
// (group byte, slave address), lines 1..15 slave-line frames. Every set gets the same frames at the
// same moments, so programs reading different sets meet the same load side by side. Each line is
// paced like a 115200 baud wire: a frame goes out in 2 ms pieces at 11,520 bytes/s, then the line
// rests 40 to 60 ms.
#include "frames.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <random>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

using bench::Bytes;

namespace {

int64_t monoNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void sleepUntil(int64_t ns)
{
    timespec ts{time_t(ns / 1000000000), long(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {}
}

struct Port {
    int fd = -1;
    std::string name;
    Bytes pending; // what the reader has not taken yet
    long stalls = 0;
    long dropped = 0;
    bool silent = false;
};

struct Line {
    Bytes frame;
    size_t pos = 0;
    int64_t frameStart = 0;
    int64_t nextStart = 0;
    bool busy = false;
    bool bigFrame = false;
    bool paused = false; // the feeder itself fell behind while this frame was on the wire
    uint32_t seq = 0;
    long sent = 0;
    long sentFirst = 0, sentLast = 0;
    long addrCount[65] = {};
};

bool openLine(Port &port)
{
    termios raw{};
    cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    int slave = -1;
    if (openpty(&port.fd, &slave, nullptr, &raw, nullptr) != 0)
        return false;
    fcntl(port.fd, F_SETFD, FD_CLOEXEC);
    fcntl(port.fd, F_SETFL, fcntl(port.fd, F_GETFL) | O_NONBLOCK);
    char name[128] = {};
    ptsname_r(port.fd, name, sizeof name);
    port.name = name;
    if (port.name.rfind("/dev/", 0) == 0)
        port.name = port.name.substr(5); // "pts/N": short enough for the slave page's list
    ::close(slave);                      // the reader's close must show here as a hang-up
    return true;
}

bool slaveOpen(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP);
}

void push(Port &port, const uint8_t *data, size_t n)
{
    if (port.silent)
        return;
    port.pending.insert(port.pending.end(), data, data + n);
    while (!port.pending.empty()) {
        const ssize_t w = ::write(port.fd, port.pending.data(), port.pending.size());
        if (w > 0) {
            port.pending.erase(port.pending.begin(), port.pending.begin() + w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno == EAGAIN) {
            ++port.stalls;
            return;
        }
        port.dropped += long(port.pending.size());
        port.pending.clear();
    }
}

const char *arg(int argc, char **argv, const char *key, const char *fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], key) == 0)
            return argv[i + 1];
    return fallback;
}

} // namespace

int main(int argc, char **argv)
{
    const int sets = std::atoi(arg(argc, argv, "--sets", "1"));
    const double duration = std::atof(arg(argc, argv, "--duration", "60"));
    const std::string namesFile = arg(argc, argv, "--names", "names.txt");
    const std::string summaryFile = arg(argc, argv, "--summary", "summary.txt");
    const unsigned seed = unsigned(std::atoi(arg(argc, argv, "--seed", "1")));
    const int bigLine = std::atoi(arg(argc, argv, "--big-line", "0"));
    const double bigAt = std::atof(arg(argc, argv, "--big-at", "2"));
    const int bigLen = std::atoi(arg(argc, argv, "--big-len", "70000"));
    // A line no reader takes (the master line while the slave page is shown) stays silent.
    const int silentLine = std::atoi(arg(argc, argv, "--silent-line", "-1"));

    std::vector<std::vector<Port>> ports(size_t(sets), std::vector<Port>(bench::kLines));
    {
        std::string text;
        for (auto &set : ports) {
            for (size_t l = 0; l < set.size(); ++l) {
                if (!openLine(set[l])) {
                    std::perror("openpty");
                    return 2;
                }
                text += set[l].name + (l + 1 < set.size() ? "," : "\n");
            }
        }
        const std::string tmp = namesFile + ".tmp";
        FILE *f = std::fopen(tmp.c_str(), "w");
        if (!f)
            return 2;
        std::fputs(text.c_str(), f);
        std::fclose(f);
        std::rename(tmp.c_str(), namesFile.c_str());
    }

    // Nothing is sent before every reader holds its line: a pty keeps what nobody has open. A line
    // still unopened after the time-out stays silent, and the summary says how many there were.
    const double openTimeout = std::atof(arg(argc, argv, "--open-timeout", "30"));
    const int64_t waitEnd = monoNs() + int64_t(openTimeout * 1e9);
    int unopened = 0;
    for (;;) {
        unopened = 0;
        for (auto &set : ports)
            for (size_t l = 0; l < set.size(); ++l)
                unopened += int(l) == silentLine || slaveOpen(set[l].fd) ? 0 : 1;
        if (unopened == 0)
            break;
        if (monoNs() > waitEnd) {
            std::fprintf(stderr, "feeder: %d lines were not opened within %.0f s\n", unopened, openTimeout);
            break;
        }
        usleep(10000);
    }
    for (auto &set : ports)
        for (auto &p : set)
            p.silent = !slaveOpen(p.fd);
    usleep(500000);

    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> lenDist(bench::kMinLen, bench::kMaxLen);
    std::uniform_int_distribution<int> gapDist(40, 60);
    std::uniform_int_distribution<int> addrDist(1, 64);
    std::uniform_int_distribution<int> offsetDist(0, 50);

    const int64_t start = monoNs();
    const int64_t stopStarting = start + int64_t(duration * 1e9);
    const double window = std::min(10.0, duration / 3.0);
    const int64_t firstEnd = start + int64_t(window * 1e9);
    const int64_t lastBegin = stopStarting - int64_t(window * 1e9);
    std::vector<Line> lines(bench::kLines);
    for (auto &l : lines)
        l.nextStart = start + int64_t(offsetDist(rng)) * 1000000;
    bool bigDone = bigLine <= 0;
    int64_t bigEnd = 0;

    const int64_t tick = 2000000;
    // A feeder that runs late (the machine gave it no CPU) leaves a pause on the wire; a pause of
    // the readers' 18 ms or more inside a frame splits it, rightly. Such frames are counted so
    // that a split can be told from a reader's fault.
    const int64_t pauseLimit = 18000000;
    int64_t maxLate = 0;
    long pausedFrames = 0;
    for (int64_t now = start;; now += tick) {
        sleepUntil(now);
        const int64_t t = monoNs();
        const bool late = t - now > pauseLimit;
        maxLate = std::max(maxLate, t - now);
        bool anyBusy = false;
        for (int l = 0; l < bench::kLines; ++l) {
            Line &line = lines[size_t(l)];
            if (!line.busy && t >= line.nextStart && t < stopStarting && l != silentLine) {
                if (!bigDone && l == bigLine && t >= start + int64_t(bigAt * 1e9)) {
                    line.frame = bench::bigTextFrame(bigLen);
                    line.bigFrame = true;
                    bigDone = true;
                } else if (l == 0) {
                    const int addr = addrDist(rng);
                    line.frame = bench::masterFrame(bench::kGroup, uint8_t(addr), line.seq, lenDist(rng));
                    ++line.addrCount[addr];
                    line.bigFrame = false;
                } else {
                    line.frame = bench::slaveFrame(l, line.seq, lenDist(rng));
                    line.bigFrame = false;
                }
                line.busy = true;
                line.paused = false;
                line.pos = 0;
                line.frameStart = t;
            }
            if (!line.busy)
                continue;
            anyBusy = true;
            line.paused = line.paused || (late && line.pos > 0);
            // Bytes a 115200 baud wire has delivered by now, the first piece one tick in.
            const int64_t due64 = (t - line.frameStart + tick) * bench::kBytesPerSecond / 1000000000;
            const size_t due = std::min(line.frame.size(), size_t(due64));
            if (due > line.pos) {
                for (auto &set : ports)
                    push(set[size_t(l)], line.frame.data() + line.pos, due - line.pos);
                line.pos = due;
            }
            if (line.pos == line.frame.size()) {
                line.busy = false;
                pausedFrames += line.paused ? 1 : 0;
                line.nextStart = t + int64_t(gapDist(rng)) * 1000000;
                if (line.bigFrame) {
                    bigEnd = t;
                } else {
                    ++line.seq;
                    ++line.sent;
                    if (t <= firstEnd)
                        ++line.sentFirst;
                    if (t >= lastBegin)
                        ++line.sentLast;
                }
            }
        }
        if (!anyBusy && t >= stopStarting)
            break;
        // Writing one tick's pieces to every set took too long: the sets saw them at different
        // moments, and the later ones saw a pause.
        if (monoNs() - now > pauseLimit)
            for (Line &line : lines)
                line.paused = line.paused || line.busy;
    }
    const int64_t end = monoNs();
    for (int tries = 0; tries < 200; ++tries) { // a slow reader gets its last bytes before the summary
        bool pending = false;
        for (auto &set : ports)
            for (auto &p : set)
                if (!p.pending.empty()) {
                    push(p, nullptr, 0);
                    pending = pending || !p.pending.empty();
                }
        if (!pending)
            break;
        usleep(10000);
    }

    const std::string tmp = summaryFile + ".tmp";
    FILE *f = std::fopen(tmp.c_str(), "w");
    if (!f)
        return 2;
    std::fprintf(f, "start_ns %lld\nend_ns %lld\nwindow_s %.3f\nbig_end_ns %lld\n", (long long)start, (long long)end,
                 window, (long long)bigEnd);
    long stalls = 0, dropped = 0;
    for (auto &set : ports)
        for (auto &p : set) {
            stalls += p.stalls;
            dropped += p.dropped;
        }
    std::fprintf(f, "stalls %ld\ndropped_bytes %ld\nunopened %d\n", stalls, dropped, unopened);
    std::fprintf(f, "paused_frames %ld\nfeeder_max_late_ns %lld\n", pausedFrames, (long long)maxLate);
    for (int l = 0; l < bench::kLines; ++l) {
        const Line &line = lines[size_t(l)];
        std::fprintf(f, "line %d %ld %ld %ld\n", l, line.sent, line.sentFirst, line.sentLast);
    }
    for (int a = 1; a <= 64; ++a)
        std::fprintf(f, "addr %d %ld\n", a, lines[0].addrCount[a]);
    std::fclose(f);
    std::rename(tmp.c_str(), summaryFile.c_str());
    // Keep the lines up a moment so the readers' last frames are not cut by a hang-up.
    sleep(3);
    return 0;
}
