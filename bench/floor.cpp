// The least a program can do under the load of the window benchmark: read the same kind of
// sixteen lines with QSerialPort, frame each with an 18 ms QTimer and count, with no widgets.
// It measures itself exactly as the window benchmark does, so the window's cost per frame can be
// put against this floor.
#include "frames.h"
#include "probe.h"

#include <QCoreApplication>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace bench;

namespace {
QString argValue(const QStringList &args, const QString &key, const QString &fallback)
{
    const int i = args.indexOf(key);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

struct FloorLine {
    QSerialPort port;
    QTimer timer;
    QByteArray buffer;
    long frames = 0;
};
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString out = argValue(args, QStringLiteral("--out"), QStringLiteral("floor.txt"));
    const QString summaryPath = argValue(args, QStringLiteral("--summary"), QStringLiteral("summary.txt"));
    const QStringList names = waitForNames(argValue(args, QStringLiteral("--names"), QStringLiteral("names.txt")),
                                           argValue(args, QStringLiteral("--set"), QStringLiteral("1")).toInt(), 30000);
    if (names.size() < kLines) {
        std::fprintf(stderr, "floor: no line names\n");
        return 2;
    }
    QObject gui;
    FloorLine lines[kLines];
    Tally slaves, master;
    for (int l = 0; l < kLines; ++l) {
        FloorLine &line = lines[l];
        line.port.setPortName(names.at(l));
        line.port.setBaudRate(115200);
        line.timer.setSingleShot(false);
        QObject::connect(&line.port, &QSerialPort::readyRead, &gui, [&line] {
            line.buffer.append(line.port.readAll());
            line.timer.start(18);
        });
        QObject::connect(&line.timer, &QTimer::timeout, &gui, [&, l] {
            FloorLine &me = lines[l];
            me.timer.stop();
            ++me.frames;
            (l == 0 ? master : slaves)
                .add(reinterpret_cast<const uint8_t *>(me.buffer.constData()), size_t(me.buffer.size()), l == 0);
            me.buffer.clear();
        });
        if (!line.port.open(QIODevice::ReadWrite)) {
            std::fprintf(stderr, "floor: %s does not open\n", qPrintable(names.at(l)));
            return 2;
        }
    }
    const double rssBase = rssMiB("VmRSS");
    Probe probe(&gui);
    probe.start();
    if (!waitForFile(summaryPath, 600000))
        return 3;
    spin(500);
    probe.stop();
    Summary sum;
    sum.read(summaryPath);

    long counted = 0;
    for (const FloorLine &line : lines)
        counted += line.frames;

    Report r;
    setLoadFigures(r, probe, sum, slaves, master);
    r.set(QStringLiteral("counted"), QString::number(counted));
    r.set(QStringLiteral("rss_base_mib"), rssBase, 1);
    r.set(QStringLiteral("rss_peak_mib"), rssMiB("VmHWM"), 1);
    r.write(out);
    return 0;
}
