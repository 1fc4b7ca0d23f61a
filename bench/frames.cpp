/*
 * Builds the bench frames and reads them back. Each filler byte follows from the frame's sequence
 * number and its position, so frameAt can check every byte of a candidate frame. Tally::add walks
 * a received block with frameAt, one frame after another. It then sorts the block into one whole
 * frame, several frames run together, or a piece, and records each sequence number it found per
 * line.
 */
#include "frames.h"

#include <cstdio>
#include <cstring>

namespace bench {

namespace {
// Always a lower-case letter; seq 1 at i 8 gives (7 + 8) % 26 = 15, so 'p'.
uint8_t slaveFill(uint32_t seq, int i)
{
    return uint8_t('a' + (seq * 7u + unsigned(i)) % 26u);
}
uint8_t masterFill(uint32_t seq, int i)
{
    // Wraps to eight bits; seq 0 at i 6 gives 42 + 64 = 106.
    return uint8_t(seq * 31u + unsigned(i) * 7u + 0x40u);
}

// Accepts exactly n decimal digits; on any other byte it returns false and leaves *value
// untouched.
bool digits(const uint8_t *p, int n, uint32_t *value)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        v = v * 10 + uint32_t(p[i] - '0');
    }
    *value = v;
    return true;
}
} // namespace

Bytes slaveFrame(int line, uint32_t seq, int len)
{
    char head[16];
    std::snprintf(head, sizeof head, "%c%05u%02d", char('A' + line - 1), unsigned(seq % 100000u), len);
    Bytes b(head, head + 8);
    for (int i = 8; i < len; ++i)
        b.push_back(slaveFill(seq, i));
    return b;
}

Bytes masterFrame(uint8_t group, uint8_t addr, uint32_t seq, int len)
{
    // Only the low 24 bits of seq are kept, high byte first.
    Bytes b{group, addr, uint8_t(seq >> 16), uint8_t(seq >> 8), uint8_t(seq), uint8_t(len)};
    for (int i = 6; i < len; ++i)
        b.push_back(masterFill(seq, i));
    return b;
}

Bytes bigTextFrame(int len)
{
    Bytes b;
    b.reserve(size_t(len));
    for (int i = 0; i < len; ++i)
        b.push_back(uint8_t('z' - i % 26));
    return b;
}

int frameAt(const uint8_t *p, size_t n, bool master, int *line, uint32_t *seq)
{
    // A block shorter than kMinLen can never hold a frame.
    if (n < size_t(kMinLen))
        return 0;
    if (master) {
        const int len = p[5];
        // A wrong group byte, an address outside 1..64, a length out of range or a frame longer
        // than the bytes left all count as no frame.
        if (p[0] != kGroup || p[1] < 1 || p[1] > 64 || len < kMinLen || len > kMaxLen || n < size_t(len))
            return 0;
        const uint32_t s = uint32_t(p[2]) << 16 | uint32_t(p[3]) << 8 | p[4];
        for (int i = 6; i < len; ++i)
            if (p[i] != masterFill(s, i))
                return 0;
        *line = 0;
        *seq = s;
        return len;
    }
    if (p[0] < 'A' || p[0] >= 'A' + kLines - 1)
        return 0;
    uint32_t s = 0, len = 0;
    if (!digits(p + 1, 5, &s) || !digits(p + 6, 2, &len) || len < uint32_t(kMinLen) || len > uint32_t(kMaxLen)
        || n < len)
        return 0;
    for (int i = 8; i < int(len); ++i)
        if (p[i] != slaveFill(s, i))
            return 0;
    *line = p[0] - 'A' + 1;
    *seq = s;
    return int(len);
}

void Tally::add(const uint8_t *p, size_t n, bool master)
{
    ++received;
    // A block of 1000 or more bytes that starts with 'z' is taken as the deliberate long frame and
    // is not parsed.
    if (n >= 1000 && !master && p[0] == 'z') {
        ++big;
        return;
    }
    std::vector<std::pair<int, uint32_t>> ids;
    size_t off = 0;
    // Parsing stops at the first offset where no valid frame starts.
    while (off < n) {
        int line = 0;
        uint32_t seq = 0;
        const int len = frameAt(p + off, n - off, master, &line, &seq);
        if (len == 0)
            break;
        ids.emplace_back(line, seq);
        off += size_t(len);
    }
    for (const auto &id : ids)
        seen[id.first].insert(id.second);
    // Leftover bytes or an empty block count as split, even though the frames found before them
    // were still recorded; two 8-byte frames in 16 bytes add 2 to mergedFrames.
    if (off != n || n == 0)
        ++split;
    else if (ids.size() == 1)
        ++whole;
    else
        mergedFrames += long(ids.size());
}

long Tally::seenOn(int line) const
{
    // A line never seen gives 0.
    const auto it = seen.find(line);
    return it == seen.end() ? 0 : long(it->second.size());
}

} // namespace bench
