// A short randomized run of the checks the fuzz targets make (bench/fuzz): the hex helpers, the
// slave page's port list parser and the master page's frame analysis in the real window. Seeded,
// so a failure repeats; each case runs for a fixed time, not a fixed count, so that the suite stays
// quick under the sanitizers too.
#include "fixture.h"
#include "fuzzchecks.h"

#include <QElapsedTimer>
#include <QTest>

#include <random>

namespace {

constexpr int kCaseMs = 800;
constexpr unsigned kSeed = 20240611;

// Mostly what the helpers are meant for, with everything else mixed in.
QString randomText(std::mt19937 &rng, const QString &alphabet, int maxLength)
{
    QString text;
    const int length = int(rng() % unsigned(maxLength + 1));
    for (int i = 0; i < length; ++i) {
        if (rng() % 16 == 0)
            text += QChar(char16_t(rng() % 0xD800)); // anything a paste can bring, short of surrogates
        else
            text += alphabet.at(int(rng() % unsigned(alphabet.size())));
    }
    return text;
}

QByteArray randomBytes(std::mt19937 &rng, int maxLength)
{
    QByteArray bytes(int(rng() % unsigned(maxLength + 1)), '\0');
    for (char &c : bytes)
        c = char(rng());
    return bytes;
}

QString shown(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(" ,/"));
}

} // namespace

class TestFuzzShort : public QObject
{
    Q_OBJECT

private slots:
    void hexHelpers()
    {
        std::mt19937 rng(kSeed);
        const QString alphabet = QStringLiteral("0123456789abcdefABCDEF   gxZ-\t");
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; clock.elapsed() < kCaseMs; ++i) {
            const QString text = randomText(rng, alphabet, 64);
            QString why = fuzzchecks::checkHexText(text, int(rng() % 128));
            QVERIFY2(why.isEmpty(),
                     qPrintable(QStringLiteral("case %1, text \"%2\": %3").arg(i).arg(shown(text), why)));
            const QByteArray bytes = randomBytes(rng, 48);
            why = fuzzchecks::checkHexRoundTrip(bytes);
            QVERIFY2(
                why.isEmpty(),
                qPrintable(
                    QStringLiteral("case %1, bytes %2: %3").arg(i).arg(QString::fromLatin1(bytes.toHex(' ')), why)));
        }
    }

    void portList()
    {
        std::mt19937 rng(kSeed + 1);
        const QString alphabet = QStringLiteral("pts/0123456789,,, COM");
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; clock.elapsed() < kCaseMs; ++i) {
            const QString text = randomText(rng, alphabet, 120);
            const quint8 stored = quint8(rng() % 16);
            const QString why = fuzzchecks::checkPortList(text, stored);
            QVERIFY2(why.isEmpty(),
                     qPrintable(QStringLiteral("case %1, %2 names stored, list \"%3\": %4")
                                    .arg(i)
                                    .arg(stored)
                                    .arg(shown(text), why)));
        }
    }

    void masterAnalysis()
    {
        WindowFixture fx;
        QVERIFY(fx.selectPage(1));
        fuzzchecks::MasterModel model(fx.dialog());
        QVERIFY2(model.ready(), "the master page's group, view and count fields are all there");
        std::mt19937 rng(kSeed + 2);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; clock.elapsed() < kCaseMs; ++i) {
            if (i % 200 == 199) {
                model.clearView();
                model.clearedView();
            }
            if (i % 700 == 699)
                model.resetCounters();
            const quint8 group = quint8(rng() % 4 == 0 ? rng() : 5);
            QByteArray frame = randomBytes(rng, rng() % 8 == 0 ? 300 : 6);
            if (!frame.isEmpty() && rng() % 4 != 0)
                frame[0] = char(group); // most frames belong to the group
            if (frame.size() >= 2 && rng() % 2 == 0)
                frame[1] = char(rng() % 66); // addresses 0..65: the edges of the counted range
            const QString why = model.feed(frame, group);
            QVERIFY2(why.isEmpty(),
                     qPrintable(QStringLiteral("case %1, group %2, frame %3: %4")
                                    .arg(i)
                                    .arg(group)
                                    .arg(QString::fromLatin1(frame.toHex(' ')), why)));
        }
    }
};

QTEST_MAIN(TestFuzzShort)
#include "test_fuzz_short.moc"
