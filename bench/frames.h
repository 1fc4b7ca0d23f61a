#ifndef BENCH_FRAMES_H
#define BENCH_FRAMES_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The traffic the benchmarks put on the lines. Every frame says which line sent it and its
// sequence number, and its filler follows from both, so a receiver can tell from the bytes alone
// whether a view paragraph or a timer frame is one whole frame, several run together, or a piece.
namespace bench {

using Bytes = std::vector<uint8_t>;

constexpr int kLines = 16;    // line 0 is the master line, lines 1..15 the slave positions
constexpr uint8_t kGroup = 5; // group byte of every master-line frame
constexpr int kMinLen = 8;
constexpr int kMaxLen = 64;
constexpr int kBytesPerSecond = 11520; // 115200 baud, 8N1

// Slave line L: 'A'+L-1, five decimal digits of the sequence number, two of the length, then
// lower-case letters; printable, so the text view shows the frame's bytes exactly.
Bytes slaveFrame(int line, uint32_t seq, int len);
// Master line: group, slave address 1..64, 24-bit sequence, length, then binary filler.
Bytes masterFrame(uint8_t group, uint8_t addr, uint32_t seq, int len);
// A long text frame without a blank; it starts with a byte no normal frame starts with.
Bytes bigTextFrame(int len);

// Length of the frame that starts at p, or 0 when no valid frame starts there.
int frameAt(const uint8_t *p, size_t n, bool master, int *line, uint32_t *seq);

// Classifies received frames (timer frames or view paragraphs) of one kind of line.
struct Tally {
    long received = 0;                      // paragraphs or timer frames looked at
    long whole = 0;                         // exactly one frame
    long mergedFrames = 0;                  // frames that arrived run together with others
    long split = 0;                         // pieces: not a run of whole frames
    long big = 0;                           // long frames sent on purpose (not part of the counts)
    std::map<int, std::set<uint32_t>> seen; // line -> sequence numbers seen in any form

    void add(const uint8_t *p, size_t n, bool master);
    void add(const Bytes &b, bool master) { add(b.data(), b.size(), master); }
    long seenOn(int line) const;
};

} // namespace bench

#endif
