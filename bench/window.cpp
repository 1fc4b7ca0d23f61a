// The real window under the loads its users put on it, driven through its widgets by object name
// as a user would. One program, several measurements (the first argument):
//   load      sixteen lines from bench-feeder: counts, lost/merged/split, CPU, memory, GUI waits
//   bigframe  a 70000-byte frame on the master line and on the slave page (hex, text, no blank)
//   startup   start-up time of the window against a bare dialog of the same size
//   paste     a long text without a blank pasted into the master page's send box
// Each ends by itself (--deadline, seconds): a window stuck in one call cannot hang bench/run.sh.
#include "dialog.h"
#include "buffers.h"
#include "frames.h"
#include "probe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <pty.h>
#include <random>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace bench;

namespace {

QString argValue(const QStringList &args, const QString &key, const QString &fallback)
{
    const int i = args.indexOf(key);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

template<class T>
T *widget(QWidget *root, const QString &name)
{
    T *w = root->findChild<T *>(name);
    if (!w)
        std::fprintf(stderr, "bench: no %s named %s\n", T::staticMetaObject.className(), qPrintable(name));
    return w;
}

void click(QWidget *root, const char *name)
{
    if (auto *b = widget<QAbstractButton>(root, QString::fromLatin1(name)))
        b->click();
}

long numberIn(QWidget *root, const QString &name)
{
    auto *e = root->findChild<QLineEdit *>(name);
    return e ? e->text().toLong() : 0;
}

// The window with the given ports listed, shown and exposed.
struct Window {
    explicit Window(const QStringList &names)
    {
        Dialog::setPortNameSource([names] { return names; });
        dialog.show();
        spin(300);
        tabs = widget<QTabWidget>(&dialog, QStringLiteral("MainTabWigdet"));
    }
    void page(int index)
    {
        if (tabs)
            tabs->setCurrentIndex(index);
        spin(50);
    }
    void openSlaves(const QStringList &names, bool hex)
    {
        page(2);
        if (auto *c = widget<QCheckBox>(&dialog, QStringLiteral("Slaver_Check_HexR")))
            c->setChecked(hex);
        if (auto *e = widget<QLineEdit>(&dialog, QStringLiteral("Slaver_LEdit_ComList")))
            e->setText(names.join(QLatin1Char(',')));
        click(&dialog, "Slaver_Butt_OpenAll");
        spin(100);
    }
    void openMaster(const QString &name, int group)
    {
        page(1);
        if (auto *box = widget<QComboBox>(&dialog, QStringLiteral("Master_CBox_SerialCom")))
            box->setCurrentIndex(box->findText(name));
        if (auto *s = widget<QSpinBox>(&dialog, QStringLiteral("Master_SBox_NetId")))
            s->setValue(group);
        click(&dialog, "Master_Butt_OpenSerial");
        spin(100);
    }
    QTextEdit *view(const char *name) { return widget<QTextEdit>(&dialog, QString::fromLatin1(name)); }

    Dialog dialog;
    QTabWidget *tabs = nullptr;
};

// Feeds the view's paragraphs to a tally; hex paragraphs are turned back into their bytes.
void tallyView(QTextEdit *view, bool hex, bool master, Tally &tally)
{
    if (!view || view->document()->isEmpty())
        return;
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        const QByteArray bytes = hex ? Dialog::HexTextToBytes(text) : text.toUtf8();
        tally.add(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()), master);
    }
}

// Notes when a paragraph of at least minLength characters lands in the view and when the view
// has been painted after that. A busy view takes paragraphs in batches, so the new paragraph need
// not be the last one: every paragraph added since the last look is checked.
class ParagraphWatch : public QObject
{
public:
    ParagraphWatch(QTextEdit *view, int minLength)
        : m_view(view),
          m_min(minLength)
    {
        if (!view)
            return;
        connect(view, &QTextEdit::textChanged, this, [this] {
            if (appendedNs != 0)
                return;
            QTextDocument *doc = m_view->document();
            const int count = doc->blockCount();
            if (count < m_seen) // cleared
                m_seen = 0;
            for (QTextBlock b = doc->findBlockByNumber(std::max(0, m_seen - 1)); b.isValid(); b = b.next()) {
                if (b.length() > m_min) {
                    appendedNs = monoNs();
                    m_view->viewport()->installEventFilter(this);
                    m_view->viewport()->update();
                    break;
                }
            }
            m_seen = count;
        });
    }
    void reset()
    {
        appendedNs = 0;
        paintedNs = 0;
    }
    int64_t appendedNs = 0;
    int64_t paintedNs = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && paintedNs == 0) {
            watched->removeEventFilter(this);
            // Runs once the paint that is about to happen is done.
            QTimer::singleShot(0, this, [this] {
                if (paintedNs == 0)
                    paintedNs = monoNs();
            });
        }
        return false;
    }

private:
    QTextEdit *m_view;
    int m_min;
    int m_seen = 0;
};

int runLoad(const QStringList &args)
{
    const QString out = argValue(args, QStringLiteral("--out"), QStringLiteral("window.txt"));
    const QString summaryPath = argValue(args, QStringLiteral("--summary"), QStringLiteral("summary.txt"));
    const bool hex = argValue(args, QStringLiteral("--hex"), QStringLiteral("1")) == QLatin1String("1");
    const QStringList names = waitForNames(argValue(args, QStringLiteral("--names"), QStringLiteral("names.txt")),
                                           argValue(args, QStringLiteral("--set"), QStringLiteral("0")).toInt(), 30000);
    if (names.size() < kLines) {
        std::fprintf(stderr, "bench: no line names\n");
        return 2;
    }
    Window w(names);
    const bool slavePageOnly = argValue(args, QStringLiteral("--page"), QString()) == QLatin1String("slave");
    w.openSlaves(names.mid(1), hex);
    if (!slavePageOnly)
        w.openMaster(names.at(0), kGroup); // after the slave page: entering that page closes the master port
    QTextEdit *slaveView = w.view("Slaver_TEdit_Rx");
    QTextEdit *masterView = w.view("Master_TEdit_Rx");
    ParagraphWatch bigWatch(slaveView, 10000);

    const double rssBase = rssMiB("VmRSS");
    Probe probe(&w.dialog);
    probe.start();
    if (!waitForFile(summaryPath, 600000)) {
        std::fprintf(stderr, "bench: the feeder never finished\n");
        return 3;
    }
    spin(500); // the last frames' 18 ms, with room to spare
    probe.stop();
    Summary sum;
    sum.read(summaryPath);

    long slaveCounted = 0;
    for (int k = 1; k <= 15; ++k)
        slaveCounted += numberIn(&w.dialog, QStringLiteral("Slaver_LEdit_Rx%1").arg(k));
    long masterCounted = 0, addrMismatch = 0;
    for (int a = 1; a <= 64; ++a) {
        const long n = numberIn(&w.dialog, QStringLiteral("Master_LEdit_S%1").arg(a));
        masterCounted += n;
        addrMismatch += std::labs(n - sum.addr[a]);
    }
    Tally slaves, master;
    tallyView(slaveView, hex, false, slaves);
    tallyView(masterView, true, true, master);

    const double viewMiB = ((slaveView ? slaveView->document()->characterCount() : 0)
                            + (masterView ? masterView->document()->characterCount() : 0))
        * 2.0 / 1048576.0;
    const double peak = rssMiB("VmHWM");

    Report r;
    setLoadFigures(r, probe, sum, slaves, master);
    r.set(QStringLiteral("sent_master"), QString::number(sum.sent[0]));
    r.set(QStringLiteral("counted"), QString::number(slaveCounted + masterCounted));
    r.set(QStringLiteral("counted_master"), QString::number(masterCounted));
    r.set(QStringLiteral("addr_mismatch"), QString::number(addrMismatch));
    r.set(QStringLiteral("paragraphs"), QString::number(slaves.received + master.received));
    r.set(QStringLiteral("rss_base_mib"), rssBase, 1);
    r.set(QStringLiteral("rss_peak_mib"), peak, 1);
    r.set(QStringLiteral("view_text_mib"), viewMiB, 1);
    r.set(QStringLiteral("rss_growth_beyond_text_mib"), peak - rssBase - viewMiB, 1);
    // What the views cost for every frame they keep until cleared, text and layout together:
    // the growth after the first window, once start-up's own allocations are done.
    const long later = sum.total() - sum.totalFirst();
    if (later > 0) {
        const double grown = probe.rssGrowthMiB(sum.startNs + int64_t(sum.windowS * 1e9), sum.endNs);
        r.set(QStringLiteral("rss_per_frame_kb"), grown * 1024.0 / double(later), 2);
    }
    r.set(QStringLiteral("feeder_stalls"), QString::number(sum.stalls));
    r.set(QStringLiteral("unopened_lines"), QString::number(sum.unopened));
    if (sum.bigEndNs > 0) {
        r.set(QStringLiteral("big_seen"), QString::number(slaves.big));
        if (bigWatch.appendedNs)
            r.set(QStringLiteral("big_append_ms"), (bigWatch.appendedNs - sum.bigEndNs) / 1e6, 1);
        if (bigWatch.paintedNs)
            r.set(QStringLiteral("big_painted_ms"), (bigWatch.paintedNs - sum.bigEndNs) / 1e6, 1);
    }
    r.write(out);
    return 0;
}

// Writes one frame on a pty master the way a 115200 baud wire delivers it, on its own thread so
// that a busy GUI thread cannot slow the line down; notes when the last byte went out. The fd is
// non-blocking and the thread gives up when told to: a window that stops reading fills the pty,
// and a blocked write() with the GUI thread waiting in join() was a hang with no way out.
struct PacedWriter {
    std::atomic<int64_t> lastByteNs{0};
    std::atomic<bool> finished{false};
    std::atomic<bool> stop{false};
    std::thread thread;
    void start(int fd, QByteArray frame)
    {
        lastByteNs = 0;
        finished = false;
        stop = false;
        thread = std::thread([this, fd, frame] {
            const int64_t start = monoNs();
            int64_t next = start;
            int pos = 0;
            while (pos < frame.size()) {
                next += 2000000;
                timespec ts{time_t(next / 1000000000), long(next % 1000000000)};
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
                const int due = int(std::min<int64_t>(frame.size(), (monoNs() - start) * kBytesPerSecond / 1000000000));
                while (pos < due) {
                    if (stop) {
                        finished = true;
                        return;
                    }
                    const ssize_t n = ::write(fd, frame.constData() + pos, size_t(due - pos));
                    if (n > 0) {
                        pos += int(n);
                    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                        usleep(1000);
                    } else {
                        finished = true; // nobody has the line open: the frame cannot arrive
                        return;
                    }
                }
            }
            lastByteNs = monoNs();
            finished = true;
        });
    }
    // The event loop keeps running while the thread winds down, so the window can still drain
    // the line.
    void stopAndJoin()
    {
        stop = true;
        QElapsedTimer t;
        t.start();
        while (!finished && t.elapsed() < 2000)
            spin(5);
        if (thread.joinable())
            thread.join();
    }
};

// Ends the process when the GUI thread is stuck past the deadline, with the reason on stderr.
void startWatchdog(int seconds, const QString &what)
{
    std::thread([seconds, what] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        std::fprintf(stderr, "bench: %s still running after %d s, given up\n", qPrintable(what), seconds);
        std::fflush(stderr);
        _exit(4);
    }).detach();
}

int runBigFrame(const QStringList &args)
{
    const QString out = argValue(args, QStringLiteral("--out"), QStringLiteral("bigframe.txt"));
    const int size = argValue(args, QStringLiteral("--size"), QStringLiteral("70000")).toInt();
    termios raw{};
    cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0)
        return 2;
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    char name[128] = {};
    ptsname_r(master, name, sizeof name);
    ::close(slave);
    const QString port = QString::fromLatin1(name).mid(5);

    Window w({port});
    std::mt19937 rng(7);
    QByteArray binary(size, '\0');
    for (char &c : binary)
        c = char(rng());
    binary[0] = 0; // group 0, which entering the master page selects
    binary[1] = 1;
    QByteArray words;
    while (words.size() < size) {
        const int len = 1 + int(rng() % 12);
        for (int i = 0; i < len; ++i)
            words.append(char('a' + rng() % 26));
        words.append(' ');
    }
    words.truncate(size - 1);
    words.append('.');
    const Bytes big = bigTextFrame(size);
    const QByteArray noBlank(reinterpret_cast<const char *>(big.data()), int(big.size()));

    const QStringList cases = argValue(args, QStringLiteral("--cases"),
                                       QStringLiteral("master_hex,slave_hex,slave_text,slave_text_noblank"))
                                  .split(QLatin1Char(','));
    // The frame's time on the wire and half a minute besides.
    const int64_t limitMs = int64_t(size) * 1000 / kBytesPerSecond + 30000;

    Report r;
    auto measure = [&](const QString &key, QTextEdit *view, const QByteArray &frame, int shownLength) {
        if (!view || !cases.contains(key))
            return;
        ParagraphWatch watch(view, shownLength - 1);
        Probe probe(&w.dialog);
        probe.start();
        PacedWriter writer;
        writer.start(master, frame);
        QElapsedTimer t;
        t.start();
        int64_t doneAt = 0;
        while (watch.paintedNs == 0 && t.elapsed() < limitMs) {
            spin(5);
            if (writer.finished && doneAt == 0)
                doneAt = t.elapsed();
            if (doneAt && t.elapsed() - doneAt > 5000)
                break; // written, and still not shown after five seconds
        }
        writer.stopAndJoin();
        probe.stop();
        r.set(key + QStringLiteral("_max_wait_ms"), probe.maxWaitMs(), 1);
        // Figures only for a frame that arrived whole and was shown; else the reason, because a
        // busy machine can pause the writer past 18 ms and split the frame on the wire, and then no
        // paragraph of the whole length ever comes.
        const int lastLength = view->document()->lastBlock().text().size();
        if (writer.lastByteNs == 0) {
            r.set(key + QStringLiteral("_missing"), QStringLiteral("not_all_written"));
        } else if (watch.paintedNs == 0) {
            r.set(key + QStringLiteral("_missing"), QStringLiteral("no_paragraph_of_its_length_shown_in_time"));
        } else if (lastLength != shownLength) {
            r.set(key + QStringLiteral("_missing"),
                  QStringLiteral("last_paragraph_%1_of_%2").arg(lastLength).arg(shownLength));
        } else {
            r.set(key + QStringLiteral("_append_ms"), (watch.appendedNs - writer.lastByteNs) / 1e6, 1);
            r.set(key + QStringLiteral("_shown_ms"), (watch.paintedNs - writer.lastByteNs) / 1e6, 1);
        }
        spin(200);
    };

    w.openMaster(port, 0);
    measure(QStringLiteral("master_hex"), w.view("Master_TEdit_Rx"), binary, size * 3);
    click(&w.dialog, "Master_Butt_OpenSerial"); // closed: the slave page opens the same line
    w.openSlaves({port}, true);
    QTextEdit *view = w.view("Slaver_TEdit_Rx");
    measure(QStringLiteral("slave_hex"), view, binary, size * 3);
    if (auto *c = widget<QCheckBox>(&w.dialog, QStringLiteral("Slaver_Check_HexR")))
        c->setChecked(false);
    measure(QStringLiteral("slave_text"), view, words, size);
    measure(QStringLiteral("slave_text_noblank"), view, noBlank, size);
    r.write(out);
    ::close(master);
    return 0;
}

// A text without a blank pasted into the master page's send box, for each size in turn: the time
// from the paste to the first paint after it. Each size's figure is written as soon as it is
// known, so the deadline still leaves the smaller ones.
int runPaste(const QStringList &args)
{
    const QString out = argValue(args, QStringLiteral("--out"), QStringLiteral("paste.txt"));
    const QStringList sizes = argValue(args, QStringLiteral("--sizes"), QStringLiteral("16384,65536"))
                                  .split(QLatin1Char(','));
    Window w({});
    w.page(1);
    QTextEdit *edit = w.view("Master_TEdit_Tx");
    if (!edit)
        return 2;
    Report r;
    for (const QString &sizeText : sizes) {
        const int size = sizeText.toInt();
        const Bytes text = bigTextFrame(size);
        edit->clear();
        spin(100);
        ParagraphWatch watch(edit, size - 1);
        QApplication::clipboard()->setText(
            QString::fromLatin1(reinterpret_cast<const char *>(text.data()), int(text.size())));
        edit->setFocus();
        const int64_t start = monoNs();
        edit->paste();
        QElapsedTimer t;
        t.start();
        while (watch.paintedNs == 0 && t.elapsed() < 5000)
            spin(5);
        if (watch.paintedNs != 0)
            r.set(QStringLiteral("paste_%1_ms").arg(size), (watch.paintedNs - start) / 1e6, 0);
        r.write(out);
    }
    return 0;
}

// Started by runStartup: the time from the parent's launch to the first paint of the window.
int runStartupChild(QApplication &app, bool bare)
{
    const int64_t t0 = qEnvironmentVariable("BENCH_T0").toLongLong();
    struct FirstPaint : QObject {
        int64_t at = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && at == 0) {
                at = monoNs();
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            }
            return false;
        }
    } filter;
    std::unique_ptr<QDialog> d;
    if (bare) {
        d.reset(new QDialog);
        d->setFixedSize(817, 582);
    } else {
        Dialog::setPortNameSource([] { return QStringList(); });
        d.reset(new Dialog);
    }
    d->installEventFilter(&filter);
    d->show();
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("%lld\n", (long long)(filter.at ? filter.at - t0 : -1));
    return 0;
}

int runStartup(const QStringList &args)
{
    const int runs = argValue(args, QStringLiteral("--runs"), QStringLiteral("7")).toInt();
    const QString out = argValue(args, QStringLiteral("--out"), QStringLiteral("startup.txt"));
    std::vector<double> window, bare;
    for (int i = 0; i < 2 * runs; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BENCH_T0"), QString::number(monoNs()));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("startup-child"), i % 2 ? QStringLiteral("bare") : QStringLiteral("window")});
        p.waitForFinished(30000);
        const double ms = p.readAllStandardOutput().trimmed().toDouble() / 1e6;
        (i % 2 ? bare : window).push_back(ms);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    Report r;
    r.set(QStringLiteral("window_ms"), median(window), 1);
    r.set(QStringLiteral("bare_ms"), median(bare), 1);
    r.write(out);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    startWatchdog(argValue(args, QStringLiteral("--deadline"), QStringLiteral("900")).toInt(), mode);
    if (mode == QLatin1String("load"))
        return runLoad(args);
    if (mode == QLatin1String("bigframe"))
        return runBigFrame(args);
    if (mode == QLatin1String("startup"))
        return runStartup(args);
    if (mode == QLatin1String("paste"))
        return runPaste(args);
    if (mode == QLatin1String("startup-child"))
        return runStartupChild(app, args.value(2) == QLatin1String("bare"));
    std::fprintf(stderr, "usage: mirta-bench load|bigframe|startup|paste ... [--deadline seconds]\n");
    return 1;
}
