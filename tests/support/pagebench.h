#ifndef PAGEBENCH_H
#define PAGEBENCH_H

#include "fixture.h"
#include "ptyline.h"

#include <QSpinBox>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

// What every page bench is: fresh lines, one for each port the test may open, the window
// listing only those and showing the page, and the page's widgets reached by name.
//
// Each bench's open() presses its page's open button as a user does. A page with one port of its
// own then also waits until the far end sees it; the slave page opens a list, of which only some
// may open, so its test awaits the lines it expects with awaitPeers().
struct PageBench {
    // The slave list takes names of ten characters at most: it gets the short names.
    enum class Listed { ByPath, ByShortName };

    PageBench(int lineCount, int page, Listed listed);
    PageBench(const PageBench &) = delete;
    PageBench &operator=(const PageBench &) = delete;

    // The name the window lists line i by.
    QString portName(int i) const;
    QStringList portNames() const;
    QString text(const char *objectName) const { return win.text(objectName); }
    bool enabled(const char *objectName) const;
    QSpinBox *spinBox(const char *objectName) const;
    void check(const char *objectName, bool on) const;
    // Until the widget's text is this one.
    bool awaitText(const char *objectName, const QString &shown, int timeoutMs) const;
    // Until the far ends of these lines see their port opened.
    bool awaitPeers(std::initializer_list<int> which, int timeoutMs = 5000) const;

    const Listed listed;
    // Declared before the window, so that the window is built after them and gone before them.
    std::vector<std::unique_ptr<PtyLine>> lines;
    WindowFixture win;
};

#endif // PAGEBENCH_H
