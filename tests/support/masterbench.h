#ifndef MASTERBENCH_H
#define MASTERBENCH_H

#include "pagebench.h"

#include <QByteArray>

// The master page with two recording lines listed: the first is the one the page opens, the
// spare one is there for a test that picks another port.
struct MasterBench : PageBench {
    PtyLine &line;
    PtyLine &spare;

    MasterBench();

    // Opens the port by its button and waits until the far end sees it.
    bool open();
    // One frame from the far end, and back once the window has ended it.
    void feed(const QByteArray &frame);
};

#endif // MASTERBENCH_H
