// libFuzzer target: the master page's frame analysis in the real window. One window is built,
// offscreen, and put on its master page; every input is one frame handed to the analysis exactly
// as the 18 ms timer does (the frame in MasterRxData, then the slot), its first byte choosing the
// page's group number. What the page shows is compared with a model of the counting.
#include "fuzzchecks.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {
Dialog *window = nullptr;
fuzzchecks::MasterModel *model = nullptr;
int frames = 0;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz-master";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives as long as the process, like the window
    Dialog::setPortNameSource([] { return QStringList(); });
    window = new Dialog;
    window->show();
    fuzzchecks::enterMasterPage(window);
    model = new fuzzchecks::MasterModel(window);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The view grows by a paragraph a frame; clearing it now and then keeps the run fast, and the
    // counters are cleared too so that counts both small and growing are covered.
    if (++frames % 256 == 0) {
        model->clearView();
        model->clearedView();
        if (frames % 1024 == 0)
            model->resetCounters();
    }
    const QByteArray frame(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    const QString why = model->feed(frame, data[0]);
    if (!why.isEmpty()) {
        std::fprintf(stderr, "fuzz-master: %s\n", qPrintable(why));
        std::abort();
    }
    return 0;
}
