// The repeated parts of ui/dialog.ui are made by the generators in tools/, but the build reads
// the form: a hand edit inside a generated region would build fine and then vanish at the next
// --write. So the suite holds the form to what the generators make, and shows on altered copies
// that the comparison sees such an edit, leaves the hand-made rest of the form alone, and
// refuses a region whose markers are broken instead of passing on nothing.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>

namespace {

const QString sourceDir = QStringLiteral(MIRTA_SOURCE_DIR);
const QString form = sourceDir + QStringLiteral("/ui/dialog.ui");

// One realistic hand edit inside each generator's region: a value, a caption, an object name.
struct Generator {
    const char *script;
    const char *region;
    const char *from;
    const char *to;
};
const Generator generators[] = {
    {"make_config_form", "configuration page", "<number>2000</number>", "<number>2500</number>"},
    {"gen_master_rows", "master counting area", "<string> 从机37：</string>", "<string> 从机37:</string>"},
    {"gen_slave_rows", "slave page", "name=\"Slaver_LEdit_Tx9\"", "name=\"Slaver_LEdit_Tx09\""},
};

// Outside every region: the window's heading.
const char *const headingFrom = "<string>Mirta 无线模块参数配置与测试</string>";
const char *const headingTo = "<string>Mirta 模块参数配置与测试</string>";

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the one occurrence of `from`; false when it is missing or not unique, so that a
// reworded form cannot turn a row into one that alters nothing and passes for that reason.
bool replaceOnce(QByteArray &text, const QByteArray &from, const QByteArray &to)
{
    if (text.count(from) != 1)
        return false;
    text.replace(from, to);
    return true;
}

} // namespace

class FormGenTest : public QObject
{
    Q_OBJECT

    QString python;
    QTemporaryDir dir;

    // Exit code (-1 when it did not finish) and everything the generator printed.
    std::pair<int, QString> generator(const QString &script, const QStringList &args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(python, QStringList{sourceDir + "/tools/" + script + ".py"} + args);
        const bool done = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
        return {done ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
    }

    QString copyPath() const { return dir.filePath(QStringLiteral("dialog.ui")); }

    bool writeCopy(const QByteArray &text)
    {
        QFile f(copyPath());
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
    }

private slots:
    void initTestCase()
    {
        const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
        QVERIFY2(!onPath.isEmpty(), "python3 not found (tools/deps.sh --test installs it)");
        // A version manager's shim on PATH takes longer to start than a generator takes to
        // run; the interpreter behind it is the same one.
        QProcess p;
        p.start(onPath, {QStringLiteral("-c"), QStringLiteral("import sys; print(sys.executable)")});
        QVERIFY(p.waitForFinished(60000));
        python = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
        if (python.isEmpty())
            python = onPath;
        QVERIFY(dir.isValid());
        QVERIFY(!readAll(form).isEmpty());
    }

    void formIsWhatGeneratorsMake_data()
    {
        QTest::addColumn<QString>("script");
        for (const Generator &g : generators)
            QTest::newRow(g.region) << QString::fromLatin1(g.script);
    }

    void formIsWhatGeneratorsMake()
    {
        QFETCH(QString, script);
        const auto [code, output] = generator(script, {QStringLiteral("--check"), form});
        QVERIFY2(code == 0, qPrintable(output));
    }

    void checkOnEditedCopy_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said"); // must appear in the output when the check fails

        for (const Generator &g : generators) {
            const QString script = QString::fromLatin1(g.script);
            QTest::addRow("%s: hand edit inside", g.region)
                << script << QByteArray(g.from) << QByteArray(g.to) << 1 << QString::fromUtf8(g.to);
            QTest::addRow("%s: edit elsewhere in the form", g.region)
                << script << QByteArray(headingFrom) << QByteArray(headingTo) << 0 << QString();
        }
        // The counting area sits inside the hand-made master page: its boundary must be tight.
        QTest::newRow("master counting area: hand-made widget right after the end marker")
            << "gen_master_rows" << QByteArray("name=\"groupBox_3\"") << QByteArray("name=\"groupBox_3b\"") << 0
            << QString();
        QTest::newRow("slave page: edit in another generator's region")
            << "gen_slave_rows" << QByteArray(generators[0].from) << QByteArray(generators[0].to) << 0 << QString();
        QTest::newRow("slave page: end marker lost")
            << "gen_slave_rows" << QByteArray("   <!-- end of slave page -->\n") << QByteArray() << 2
            << "<!-- end of slave page -->";
        QTest::newRow("configuration page: begin marker doubled")
            << "make_config_form" << QByteArray("<!-- configuration page -->")
            << QByteArray("<!-- configuration page -->\n   <!-- configuration page -->") << 2
            << "<!-- configuration page -->";
    }

    void checkOnEditedCopy()
    {
        QFETCH(QString, script);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(int, exitCode);
        QFETCH(QString, said);

        QByteArray text = readAll(form);
        QVERIFY2(replaceOnce(text, from, to), from.constData());
        QVERIFY(writeCopy(text));

        const auto [code, output] = generator(script, {QStringLiteral("--check"), copyPath()});
        QVERIFY2(code == exitCode, qPrintable(output));
        if (!said.isEmpty())
            QVERIFY2(output.contains(said), qPrintable(output));
        QCOMPARE(readAll(copyPath()), text); // a check never writes
    }

    void writeRestoresRegionOnly_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        for (const Generator &g : generators)
            QTest::newRow(g.region) << QString::fromLatin1(g.script) << QByteArray(g.from) << QByteArray(g.to);
    }

    void writeRestoresRegionOnly()
    {
        QFETCH(QString, script);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);

        QByteArray expected = readAll(form);
        QVERIFY(replaceOnce(expected, headingFrom, headingTo));
        QByteArray text = expected;
        QVERIFY(replaceOnce(text, from, to));
        QVERIFY(writeCopy(text));

        const auto [code, output] = generator(script, {QStringLiteral("--write"), copyPath()});
        QVERIFY2(code == 0, qPrintable(output));
        // The region is back to its generated bytes; the hand edit outside it survives.
        QCOMPARE(readAll(copyPath()), expected);
    }
};

QTEST_GUILESS_MAIN(FormGenTest)
#include "test_formgen.moc"
