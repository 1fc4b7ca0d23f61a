#ifndef SLAVEBENCH_H
#define SLAVEBENCH_H

#include "pagebench.h"

#include <QByteArray>
#include <QString>

// The slave page with fresh lines, listed by their short names as the machine's ports.
struct SlaveBench : PageBench {
    explicit SlaveBench(int lineCount);

    PtyLine &line(int i) const { return *lines[size_t(i)]; }
    // Every line's name, comma-separated, as a user types the list.
    QString portList() const;
    // The object name of one of the fifteen rows' widgets, kind "Lab_Rx", "LEdit_Tx" and so on.
    static QByteArray rowName(const char *kind, int row);
    QString rowText(const char *kind, int row) const { return text(rowName(kind, row).constData()); }

    // Types the list and presses the open button; which lines then open is the test's to await.
    bool open(const QString &list);
    // Until the row's count field shows this.
    bool awaitCount(int row, const QString &shown) const;
};

#endif // SLAVEBENCH_H
