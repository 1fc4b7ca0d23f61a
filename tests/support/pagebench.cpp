/*
 * Builds a test bench: it creates the requested number of pseudo-terminal lines, opens the window
 * listing those lines by path or by short name, and selects the page. The page's widgets are then
 * reached by object name through the window fixture.
 */
#include "pagebench.h"

#include <QCheckBox>

namespace {

// Each line is a new PtyLine, so no bench shares a port with another bench.
std::vector<std::unique_ptr<PtyLine>> freshLines(int count)
{
    std::vector<std::unique_ptr<PtyLine>> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(std::make_unique<PtyLine>());
    return lines;
}

QString listedName(const PtyLine &line, PageBench::Listed listed)
{
    // Any value other than ByShortName lists the full path.
    return listed == PageBench::Listed::ByShortName ? line.shortName() : line.portName();
}

} // namespace

// lines is initialised before win, so portNames() already sees every line when the window is
// built.
PageBench::PageBench(int lineCount, int page, Listed listed)
    : listed(listed),
      lines(freshLines(lineCount)),
      win(portNames())
{
    win.selectPage(page);
}

QString PageBench::portName(int i) const
{
    return listedName(*lines[size_t(i)], listed);
}

QStringList PageBench::portNames() const
{
    QStringList names;
    for (const auto &line : lines)
        names << listedName(*line, listed);
    return names;
}

bool PageBench::enabled(const char *objectName) const
{
    return win.w<QWidget>(objectName)->isEnabled();
}

QSpinBox *PageBench::spinBox(const char *objectName) const
{
    return win.w<QSpinBox>(objectName);
}

void PageBench::check(const char *objectName, bool on) const
{
    win.w<QCheckBox>(objectName)->setChecked(on);
}

bool PageBench::awaitText(const char *objectName, const QString &shown, int timeoutMs) const
{
    // Polls until the text matches, returning false once timeoutMs has passed.
    return rig::spinUntil([&] { return text(objectName) == shown; }, timeoutMs);
}

bool PageBench::awaitPeers(std::initializer_list<int> which, int timeoutMs) const
{
    // True only once every listed line's far end has opened; an empty list passes at once.
    return rig::spinUntil(
        [&] {
            for (int i : which)
                if (!lines[size_t(i)]->peerOpened())
                    return false;
            return true;
        },
        timeoutMs);
}
