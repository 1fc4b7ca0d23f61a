// libFuzzer target: the hexadecimal text parser and display on any text and any bytes.
#include "fuzzchecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray raw(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    // The first byte chooses how the rest becomes text: typed text arrives as UTF-8, but a
    // pasted one can hold any UTF-16 unit.
    const QString text = data[0] & 1
        ? QString::fromUtf16(reinterpret_cast<const char16_t *>(raw.constData()), raw.size() / 2)
        : QString::fromUtf8(raw);
    QString why = fuzzchecks::checkHexText(text, data[0] >> 1);
    if (why.isEmpty())
        why = fuzzchecks::checkHexRoundTrip(raw);
    if (!why.isEmpty()) {
        std::fprintf(stderr, "fuzz-hex: %s\n", qPrintable(why));
        std::abort();
    }
    return 0;
}
