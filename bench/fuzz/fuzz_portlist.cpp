// libFuzzer target: the slave page's port list parser on any list text and stored count.
#include "fuzzchecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    const QString why = fuzzchecks::checkPortList(text, data[0]);
    if (!why.isEmpty()) {
        std::fprintf(stderr, "fuzz-portlist: %s\n", qPrintable(why));
        std::abort();
    }
    return 0;
}
