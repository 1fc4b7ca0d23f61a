#ifndef SENDERLOG_H
#define SENDERLOG_H

#include "ptyline.h"

#include <QString>
#include <QtTest>

// A test that needs pieces to form one frame can only ask that of the window when the sender
// really kept them closer than the frame gap. When the machine held up the sender's own thread,
// the case the test asks about was never on the wire: that is a skip, not a pass or a failure.
#define REQUIRE_SENT_WITHIN(line, from, gapMs)                                                                         \
    do {                                                                                                               \
        const qint64 longest_ = (line).longestSentGapMs(from);                                                         \
        if (longest_ >= (gapMs))                                                                                       \
            QSKIP(qPrintable(QString("the sender itself paused up to %1 ms between pieces").arg(longest_)));           \
    } while (false)

// Even then the wire is not quite the sender's: the kernel hands a pty's bytes on to the reading
// side from a worker thread of its own, and on a loaded machine one piece can reach the window
// late, a gap the sender never left. A test that needs pieces joined therefore gets this many
// tries and must hold in the last one it takes: a wrong frame gap splits every try, such a late
// piece one try now and then.
constexpr int JoinTries = 5;

#endif // SENDERLOG_H
