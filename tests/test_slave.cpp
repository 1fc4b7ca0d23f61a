// The slave page at work: the port list turned into positions, opening and closing, the row
// labels, framing and showing what every port receives, sending each port its own line, and what
// entering the page resets. Ports are pseudo-terminals; the test holds their far ends.

#include "fixture.h"
#include "paragraphs.h"
#include "ptyline.h"
#include "senderlog.h"
#include "slave.h"
#include "slavebench.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QSerialPort>
#include <QSpinBox>
#include <QTextEdit>
#include <QtTest>

namespace {

const QString Placeholder = QStringLiteral("  COM X \uff1a");
const QString Colon = QStringLiteral("\uff1a");

} // namespace

class TestSlave : public QObject
{
    Q_OBJECT

private slots:
    void parseList_data();
    void parseList();
    void portLabel_data();
    void portLabel();
    void listThroughWindow_data();
    void listThroughWindow();
    void refreshThenOpenAndClose();
    void onlySecondOpens();
    void retryAfterFailedOpening();
    void framesFromTwoPorts();
    void frameDisplay_data();
    void frameDisplay();
    void framesNeverMix();
    void busyLinesShareAppends();
    void clearDropsWaitingParagraphs();
    void namesakeChildIsNoQueue();
    void bigTextFrame();
    void sendsEachRowToItsPort();
    void onlyThirdPositionOpen();
    void timedSending();
    void clickWithoutPortsDoesNothing();
    void pageEntryClosesAndResets();
    void hungUpPortDoesNotSpin();
};

void TestSlave::parseList_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QStringList sixteen;
    for (int i = 1; i <= 16; ++i)
        sixteen << QString("P%1").arg(i);
    const QStringList fourteen = sixteen.mid(0, 14);

    QTest::newRow("refresh style") << QStringList() << "COM1,COM3," << QStringList{"COM1", "COM3"};
    QTest::newRow("no trailing comma") << QStringList() << "COM1,COM3" << QStringList{"COM1", "COM3"};
    QTest::newRow("leading comma") << QStringList() << ",COM1" << QStringList{"", "COM1"};
    QTest::newRow("double comma") << QStringList() << "COM1,,COM3" << QStringList{"COM1", "", "COM3"};
    QTest::newRow("comma alone") << QStringList() << "," << QStringList{""};
    QTest::newRow("empty") << QStringList() << "" << QStringList();
    QTest::newRow("blanks belong to names") << QStringList() << " A, B " << QStringList{" A", " B "};
    QTest::newRow("ten characters") << QStringList() << "ttyUSB1234,COM1" << QStringList{"ttyUSB1234", "COM1"};
    QTest::newRow("eleven characters") << QStringList() << "ttyUSB12345,COM1" << QStringList{"ttyUSB1234", "", "COM1"};
    QTest::newRow("long name, no comma") << QStringList() << "ABCDEFGHIJKLMNO" << QStringList{"ABCDEFGHIJ", "LMNO"};
    QTest::newRow("appends after stored")
        << QStringList{"COM7", "COM8"} << "COM1" << QStringList{"COM7", "COM8", "COM1"};
    QTest::newRow("sixteen names") << QStringList() << sixteen.join(',') << QStringList(sixteen.mid(0, 15));
    QTest::newRow("full after appending")
        << QStringList(fourteen) << "X1,X2,X3" << QStringList(fourteen + QStringList{"X1"});
    QTest::newRow("already full") << QStringList(sixteen.mid(0, 15)) << "X1" << QStringList(sixteen.mid(0, 15));
}

void TestSlave::parseList()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QString names[15];
    quint8 count = 0;
    for (const QString &name : stored)
        names[count++] = name;
    Dialog::parsePortList(text, names, count);

    QCOMPARE(int(count), expected.size());
    for (int k = 0; k < 15; ++k)
        QCOMPARE(names[k], k < expected.size() ? expected[k] : QString());
}

void TestSlave::portLabel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::newRow("4") << "COM1" << (" COM1  " + Colon);
    QTest::newRow("5") << "COM12" << (" COM12 " + Colon);
    QTest::newRow("6") << "COM123" << ("COM123  " + Colon);
    QTest::newRow("3") << "ACM" << ("ACM  " + Colon);
    QTest::newRow("10") << "ttyUSB1234" << ("ttyUSB1234  " + Colon);
}

void TestSlave::portLabel()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QCOMPARE(slaverPortLabel(name), label);
    QCOMPARE(slaverPortPlaceholder(), Placeholder);
}

// The list as the user types it, with %1 standing for a line that opens.
void TestSlave::listThroughWindow_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("failed");
    QTest::addColumn<int>("openRow");

    QStringList fifteen;
    for (int i = 1; i <= 15; ++i)
        fifteen << QString("nope%1").arg(i);
    QTest::newRow("no trailing comma") << "%1"
                                       << "1"
                                       << "0" << 1;
    QTest::newRow("leading comma") << ",%1"
                                   << "1"
                                   << "1" << 2;
    QTest::newRow("double comma") << "nope,,%1,"
                                  << "1"
                                  << "2" << 3;
    QTest::newRow("eleven characters") << "nopenopeXYZ,%1"
                                       << "1"
                                       << "2" << 3;
    QTest::newRow("sixteenth never tried") << fifteen.join(',') + ",%1"
                                           << "0"
                                           << "15" << 0;
}

void TestSlave::listThroughWindow()
{
    QFETCH(QString, list);
    QFETCH(QString, ok);
    QFETCH(QString, failed);
    QFETCH(int, openRow);

    SlaveBench p(1);
    QVERIFY(p.open(list.arg(p.portName(0))));
    QCOMPARE(p.text("Slaver_LEdit_OkNum"), ok);
    QCOMPARE(p.text("Slaver_LEdit_ErrorNum"), failed);
    QCOMPARE(p.text("Slaver_Butt_OpenAll"), openRow ? QStringLiteral("关闭串口") : QStringLiteral("打开串口"));
    for (int row = 1; row <= 15; ++row) {
        const QString expected = row == openRow ? slaverPortLabel(p.portName(0)) : Placeholder;
        QCOMPARE(p.rowText("Lab_Rx", row), expected);
        QCOMPARE(p.rowText("Lab_Tx", row), expected);
    }
    if (openRow) {
        QVERIFY(p.awaitPeers({0}));
    } else {
        p.win.spin(100);
        QVERIFY(!p.line(0).peerOpened());
    }
}

void TestSlave::refreshThenOpenAndClose()
{
    SlaveBench p(2);
    QVERIFY(p.win.setText("Slaver_LEdit_ComList", "typed"));
    QVERIFY(p.win.click("Slaver_Butt_Refresh"));
    const QString list = p.portList() + ',';
    QCOMPARE(p.text("Slaver_LEdit_ComList"), list);

    QVERIFY(p.win.click("Slaver_Butt_OpenAll"));
    QVERIFY(p.awaitPeers({0, 1}));
    QCOMPARE(p.text("Slaver_LEdit_OkNum"), QStringLiteral("2"));
    QCOMPARE(p.text("Slaver_LEdit_ErrorNum"), QStringLiteral("0"));
    for (int row = 1; row <= 2; ++row) {
        // Decoration by length: "pts/N" has five characters, "pts/NN" six, and so on.
        const QString name = p.portName(row - 1);
        const QString expected = name.size() == 5 ? ' ' + name + ' ' + Colon : name + "  " + Colon;
        QCOMPARE(p.rowText("Lab_Rx", row), expected);
        QCOMPARE(p.rowText("Lab_Tx", row), expected);
    }

    // Refreshing while open touches only the list; the next click still closes.
    p.win.setPortNames({"pts/98"});
    QVERIFY(p.win.click("Slaver_Butt_Refresh"));
    QCOMPARE(p.text("Slaver_LEdit_ComList"), QStringLiteral("pts/98,"));
    QCOMPARE(p.text("Slaver_Butt_OpenAll"), QStringLiteral("关闭串口"));
    QVERIFY(!p.line(0).hungUp());

    QVERIFY(p.win.click("Slaver_Butt_OpenAll"));
    QVERIFY(p.win.spinUntil([&] { return p.line(0).hungUp() && p.line(1).hungUp(); }, 5000));
    QCOMPARE(p.text("Slaver_Butt_OpenAll"), QStringLiteral("打开串口"));
    QCOMPARE(p.text("Slaver_LEdit_OkNum"), QString());
    QCOMPARE(p.text("Slaver_LEdit_ErrorNum"), QString());
    QCOMPARE(p.rowText("Lab_Rx", 1), Placeholder);
    QCOMPARE(p.rowText("Lab_Tx", 2), Placeholder);
}

void TestSlave::onlySecondOpens()
{
    SlaveBench p(1);
    QVERIFY(p.open("nope," + p.portName(0)));
    QCOMPARE(p.text("Slaver_LEdit_OkNum"), QStringLiteral("1"));
    QCOMPARE(p.text("Slaver_LEdit_ErrorNum"), QStringLiteral("1"));
    QCOMPARE(p.rowText("Lab_Rx", 1), Placeholder);
    QCOMPARE(p.rowText("Lab_Tx", 1), Placeholder);
    QCOMPARE(p.rowText("Lab_Rx", 2), slaverPortLabel(p.portName(0)));
    QCOMPARE(p.rowText("Lab_Tx", 2), slaverPortLabel(p.portName(0)));
    QCOMPARE(p.text("Slaver_Butt_OpenAll"), QStringLiteral("关闭串口"));
    QVERIFY(p.awaitPeers({0}));

    QVERIFY(p.win.click("Slaver_Butt_OpenAll"));
    QVERIFY(p.win.spinUntil([&] { return p.line(0).hungUp(); }, 5000));
}

void TestSlave::retryAfterFailedOpening()
{
    SlaveBench p(1);
    QVERIFY(p.open("nope1,nope2"));
    QCOMPARE(p.text("Slaver_LEdit_OkNum"), QStringLiteral("0"));
    QCOMPARE(p.text("Slaver_LEdit_ErrorNum"), QStringLiteral("2"));
    QCOMPARE(p.text("Slaver_Butt_OpenAll"), QStringLiteral("打开串口"));
    QVERIFY(p.win.click("Slaver_Butt_OpenAll"));
    QCOMPARE(p.text("Slaver_LEdit_ErrorNum"), QStringLiteral("6"));
    // An empty list retries the four stored names alone.
    QVERIFY(p.open(QString()));
    QCOMPARE(p.text("Slaver_LEdit_ErrorNum"), QStringLiteral("10"));

    // Once a stored name opens, it does so at its own position; the list's name goes after the
    // four stored ones, at position 4, row 5.
    QVERIFY(p.open(p.portName(0)));
    QCOMPARE(p.text("Slaver_LEdit_OkNum"), QStringLiteral("1"));
    QCOMPARE(p.text("Slaver_LEdit_ErrorNum"), QStringLiteral("14"));
    QCOMPARE(p.rowText("Lab_Rx", 5), slaverPortLabel(p.portName(0)));
    QCOMPARE(p.rowText("Lab_Rx", 1), Placeholder);
    QVERIFY(p.awaitPeers({0}));
}

void TestSlave::framesFromTwoPorts()
{
    SlaveBench p(2);
    QVERIFY(p.open(p.portList()));
    QVERIFY(p.awaitPeers({0, 1}));

    p.line(1).write("second port first");
    QVERIFY(p.awaitCount(2, "1"));
    p.line(0).write("then the first");
    QVERIFY(p.awaitCount(1, "1"));
    QTRY_COMPARE(p.text("Slaver_TEdit_Rx"), QStringLiteral("second port first\nthen the first"));
    QCOMPARE(p.text("Slaver_LEdit_Rx2"), QStringLiteral("1"));
    QCOMPARE(p.text("Slaver_LEdit_Rx3"), QString());

    // Pieces 5 ms apart make one frame, 60 ms apart two.
    const int joined = p.line(0).sent().size();
    p.line(0).writeChunked("abcdef", 2, 5);
    QVERIFY(p.win.spinUntil([&] { return p.line(0).writeIdle(); }, 5000));
    REQUIRE_SENT_WITHIN(p.line(0), joined, 18);
    QVERIFY(p.awaitCount(1, "2"));
    p.line(0).writeChunked("ghijkl", 3, 60);
    QVERIFY(p.awaitCount(1, "4"));
    QTRY_COMPARE(p.text("Slaver_TEdit_Rx"), QStringLiteral("second port first\nthen the first\nabcdef\nghi\njkl"));

    // Clearing counts writes "0" everywhere, rows never opened included, and leaves the view;
    // clearing the view leaves the counts.
    QVERIFY(p.win.click("Slaver_Butt_ClearCounter"));
    for (int row = 1; row <= 15; ++row)
        QCOMPARE(p.rowText("LEdit_Rx", row), QStringLiteral("0"));
    QVERIFY(p.text("Slaver_TEdit_Rx").endsWith("jkl"));
    QVERIFY(p.win.click("Slaver_Butt_ClearRx"));
    QCOMPARE(p.text("Slaver_TEdit_Rx"), QString());
    p.line(1).write("x");
    QVERIFY(p.awaitCount(2, "1"));
    QTRY_COMPARE(p.text("Slaver_TEdit_Rx"), QStringLiteral("x"));
    QCOMPARE(p.text("Slaver_LEdit_Rx1"), QStringLiteral("0"));
}

void TestSlave::frameDisplay_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("shown");
    QTest::newRow("hex") << QByteArray("\x01\xab", 2) << true << "01 ab ";
    QTest::newRow("hex keeps NUL") << QByteArray("a\0b", 3) << true << "61 00 62 ";
    QTest::newRow("NUL in the middle") << QByteArray("ab\0cd", 5) << false << "ab";
    QTest::newRow("NUL first") << QByteArray("\0cd", 3) << false << "";
    QTest::newRow("UTF-8") << QByteArray("\xe4\xb8\xad\xe6\x96\x87") << false << QStringLiteral("中文");
    QTest::newRow("invalid UTF-8") << QByteArray("a\xff"
                                                 "b\xc3")
                                   << false << QStringLiteral("a\ufffdb\ufffd");
    QTest::newRow("signature dropped") << QByteArray("\xef\xbb\xbfhi") << false << "hi";
}

void TestSlave::frameDisplay()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, hex);
    QFETCH(QString, shown);

    SlaveBench p(1);
    p.check("Slaver_Check_HexR", hex);
    QVERIFY(p.open(p.portName(0)));
    QVERIFY(p.awaitPeers({0}));
    p.line(0).write(frame);
    QVERIFY(p.awaitCount(1, "1"));
    QTRY_COMPARE(p.win.w<QTextEdit>("Slaver_TEdit_Rx")->document()->blockCount(), 1);
    QTRY_COMPARE(p.text("Slaver_TEdit_Rx"), shown);
}

void TestSlave::framesNeverMix()
{
    for (int t = 1; t <= JoinTries; ++t) {
        SlaveBench p(3);
        QVERIFY(p.open(p.portList()));
        QVERIFY(p.awaitPeers({0, 1, 2}));
        auto counted = [&] {
            int frames = 0;
            for (int row = 1; row <= 3; ++row)
                frames += p.rowText("LEdit_Rx", row).toInt();
            return frames;
        };
        // Byte by byte on all three at once, slow enough to interleave, fast enough to stay frames.
        p.line(0).writeChunked("AAAAAAAAAAAA", 1, 4);
        p.line(1).writeChunked("BBBBBBBBBBBB", 1, 5);
        p.line(2).writeChunked("CCCCCCCCCCCC", 1, 3);
        QVERIFY(p.win.spinUntil([&] { return p.line(0).writeIdle() && p.line(1).writeIdle() && p.line(2).writeIdle(); },
                                5000));
        for (int k = 0; k < 3; ++k)
            REQUIRE_SENT_WITHIN(p.line(k), 0, 18);
        QVERIFY(p.win.spinUntil([&] { return counted() >= 3; }, 5000));
        p.win.spin(60); // the rest of a split frame would be counted by now
        if (t < JoinTries && counted() != 3)
            continue;
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(p.rowText("LEdit_Rx", row), QStringLiteral("1"));
        QTRY_COMPARE(p.text("Slaver_TEdit_Rx").count('\n'), 2);
        QStringList paragraphs = p.text("Slaver_TEdit_Rx").split('\n');
        paragraphs.sort();
        QCOMPARE(paragraphs, (QStringList{"AAAAAAAAAAAA", "BBBBBBBBBBBB", "CCCCCCCCCCCC"}));
        break;
    }
}

// One append per frame; a long line without blanks is the text view's slowest case.
void TestSlave::busyLinesShareAppends()
{
    // Three lines finishing frames together: their paragraphs go into the view in batches, each
    // line's in its own order, and the view follows the end until the user puts the cursor
    // elsewhere (this view is editable, so the cursor, not the scroll bar, decides).
    SlaveBench p(3);
    QVERIFY(p.open(p.portList()));
    QVERIFY(p.awaitPeers({0, 1, 2}));
    auto *view = p.win.w<QTextEdit>("Slaver_TEdit_Rx");
    QVERIFY(view);
    QScrollBar *bar = view->verticalScrollBar();
    QStringList expected;
    // Each burst goes out once the window has ended the frames before it, so no two can run
    // together however late the window reads; they still come far closer than one batch apart.
    auto burst = [&](int from, int to) {
        for (int n = from; n < to; ++n) {
            for (int k = 0; k < 3; ++k) {
                const QString frame = QString("L%1-%2").arg(k).arg(n);
                p.line(k).write(frame.toLatin1());
                expected << frame;
            }
            for (int row = 1; row <= 3; ++row)
                QVERIFY(p.awaitCount(row, QString::number(n + 1)));
        }
    };
    auto byLine = [](QStringList paragraphs) {
        QStringList ordered;
        for (int k = 0; k < 3; ++k)
            for (const QString &t : paragraphs)
                if (t.startsWith(QString("L%1-").arg(k)))
                    ordered << t;
        return ordered;
    };
    burst(0, 30);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(view->document()->blockCount(), 90);
    QCOMPARE(byLine(p.text("Slaver_TEdit_Rx").split('\n')), byLine(expected));
    QVERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());

    view->moveCursor(QTextCursor::Start);
    const int top = bar->value();
    QVERIFY(top < bar->maximum());
    burst(30, 40);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(view->document()->blockCount(), 120);
    QCOMPARE(byLine(p.text("Slaver_TEdit_Rx").split('\n')), byLine(expected));
    p.win.spin(100);
    QCOMPARE(bar->value(), top);
}

void TestSlave::clearDropsWaitingParagraphs()
{
    // A paragraph after a quiet spell goes in at once; one right behind it waits for the batch,
    // and a clear in between takes it along, as if it had been shown already.
    SlaveBench p(1);
    auto *view = p.win.w<QTextEdit>("Slaver_TEdit_Rx");
    QVERIFY(view);
    appendParagraph(view, QStringLiteral("first"));
    QCOMPARE(view->toPlainText(), QStringLiteral("first"));
    appendParagraph(view, QStringLiteral("waiting"));
    QCOMPARE(view->toPlainText(), QStringLiteral("first"));
    QVERIFY(p.win.click("Slaver_Butt_ClearRx"));
    p.win.spin(3 * ParagraphBatchMs);
    QCOMPARE(view->toPlainText(), QString());

    appendParagraph(view, QStringLiteral("later"));
    QTRY_COMPARE(view->toPlainText(), QStringLiteral("later"));
}

void TestSlave::namesakeChildIsNoQueue()
{
    // The view's queue is found again on every call; another child that happens to carry its
    // object name must not be taken for it.
    QTextEdit view;
    auto *namesake = new QObject(&view);
    namesake->setObjectName(QStringLiteral("paragraphQueue"));
    appendParagraph(&view, QStringLiteral("first"));
    QCOMPARE(view.toPlainText(), QStringLiteral("first"));
    appendParagraph(&view, QStringLiteral("second"));
    QTRY_COMPARE(view.toPlainText(), QStringLiteral("first\nsecond"));
}

void TestSlave::bigTextFrame()
{
    SlaveBench p(1);
    QVERIFY(p.open(p.portName(0)));
    QVERIFY(p.awaitPeers({0}));
    const QByteArray frame(70000, 'x');
    QElapsedTimer clock;
    clock.start();
    p.line(0).write(frame);
    QVERIFY(p.awaitCount(1, "1"));
    const qint64 received = clock.elapsed();
    QTRY_COMPARE(p.text("Slaver_TEdit_Rx"), QString::fromLatin1(frame));

    auto *view = p.win.w<QTextEdit>("Slaver_TEdit_Rx");
    clock.restart();
    view->append(QString::fromLatin1(frame));
    const qint64 appended = clock.elapsed();
    view->repaint();
    const qint64 painted = clock.elapsed();
    qInfo("70000-byte frame without blanks: received and shown after %lld ms; "
          "one more append %lld ms, painted %lld ms",
          received, appended, painted);
}

void TestSlave::sendsEachRowToItsPort()
{
    SlaveBench p(3);
    QVERIFY(p.open(p.portList()));
    QVERIFY(p.awaitPeers({0, 1, 2}));
    QVERIFY(p.win.setText("Slaver_LEdit_Tx1", QStringLiteral("一 one")));
    QVERIFY(p.win.setText("Slaver_LEdit_Tx3", "three"));
    QVERIFY(p.win.setText("Slaver_LEdit_Tx4", "nobody"));
    QVERIFY(p.win.click("Slaver_Butt_Tx"));
    QVERIFY(p.win.spinUntil([&] { return p.line(2).received() == "three"; }, 5000));
    QVERIFY(p.win.spinUntil([&] { return p.line(0).received() == "\xe4\xb8\x80 one"; }, 5000));
    QCOMPARE(p.text("Slaver_Butt_Tx"), QStringLiteral("发送"));

    // Hexadecimal: each line converted on its own; a line that is not hex sends what parses.
    p.check("Slaver_Check_HexT", true);
    QVERIFY(p.win.setText("Slaver_LEdit_Tx1", "01 02 ff"));
    QVERIFY(p.win.setText("Slaver_LEdit_Tx2", "7e7Fzz"));
    QVERIFY(p.win.setText("Slaver_LEdit_Tx3", "g1"));
    QVERIFY(p.win.click("Slaver_Butt_Tx"));
    QVERIFY(p.win.spinUntil([&] { return p.line(1).received() == QByteArray("\x7e\x7f"); }, 5000));
    QVERIFY(p.win.spinUntil([&] { return p.line(0).received().endsWith(QByteArray("\x01\x02\xff")); }, 5000));
    p.win.spin(60);
    QCOMPARE(p.line(2).received(), QByteArray("three"));
    QCOMPARE(p.line(0).received(), QByteArray("\xe4\xb8\x80 one\x01\x02\xff"));
}

void TestSlave::onlyThirdPositionOpen()
{
    SlaveBench p(1);
    QVERIFY(p.open("nope1,nope2," + p.portName(0)));
    QVERIFY(p.awaitPeers({0}));
    for (int row = 1; row <= 15; ++row)
        QVERIFY(p.win.setText(SlaveBench::rowName("LEdit_Tx", row).constData(), QString("row %1").arg(row)));
    QVERIFY(p.win.click("Slaver_Butt_Tx"));
    QVERIFY(p.win.spinUntil([&] { return p.line(0).received() == "row 3"; }, 5000));
    p.win.spin(60);
    QCOMPARE(p.line(0).received(), QByteArray("row 3"));
}

void TestSlave::timedSending()
{
    SlaveBench p(1);
    QVERIFY(p.open(p.portName(0)));
    QVERIFY(p.awaitPeers({0}));
    QVERIFY(p.win.setText("Slaver_LEdit_Tx1", "T"));
    auto *period = p.win.w<QSpinBox>("Slaver_SBox_TxTime");
    QVERIFY(period);

    // "定时" with period 0 sends once and stays idle.
    p.check("Slaver_Check_OnTime", true);
    QVERIFY(p.win.click("Slaver_Butt_Tx"));
    QCOMPARE(p.text("Slaver_Butt_Tx"), QStringLiteral("发送"));
    p.win.spin(150);
    QCOMPARE(p.line(0).received(), QByteArray("T"));

    // Running: one send at once, then one per period.
    p.line(0).clearReceived();
    period->setValue(50);
    QVERIFY(p.win.click("Slaver_Butt_Tx"));
    QCOMPARE(p.text("Slaver_Butt_Tx"), QStringLiteral("停止发送"));
    QVERIFY(p.win.spinUntil([&] { return p.line(0).received().size() >= 4; }, 5000));

    // Closing every port leaves it running with nothing to send to; reopening sends again.
    QVERIFY(p.win.click("Slaver_Butt_OpenAll"));
    QVERIFY(p.win.spinUntil([&] { return p.line(0).hungUp(); }, 5000));
    p.win.spin(150);
    QCOMPARE(p.text("Slaver_Butt_Tx"), QStringLiteral("停止发送"));
    p.line(0).clearReceived();
    QVERIFY(p.win.click("Slaver_Butt_OpenAll"));
    QVERIFY(p.win.spinUntil([&] { return p.line(0).received().size() >= 2; }, 5000));

    // Unchecked: the next tick ends it without sending.
    p.check("Slaver_Check_OnTime", false);
    QVERIFY(p.awaitText("Slaver_Butt_Tx", QStringLiteral("发送"), 5000));
    p.win.spin(20);
    const QByteArray settled = p.line(0).received();
    p.win.spin(200);
    QCOMPARE(p.line(0).received(), settled);

    // A click while running stops at once.
    p.check("Slaver_Check_OnTime", true);
    QVERIFY(p.win.click("Slaver_Butt_Tx"));
    QCOMPARE(p.text("Slaver_Butt_Tx"), QStringLiteral("停止发送"));
    QVERIFY(p.win.click("Slaver_Butt_Tx"));
    QCOMPARE(p.text("Slaver_Butt_Tx"), QStringLiteral("发送"));
    p.win.spin(20);
    const QByteArray stopped = p.line(0).received();
    p.win.spin(200);
    QCOMPARE(p.line(0).received(), stopped);
}

void TestSlave::clickWithoutPortsDoesNothing()
{
    SlaveBench p(1);
    QVERIFY(p.win.setText("Slaver_LEdit_Tx1", "T"));
    p.check("Slaver_Check_OnTime", true);
    p.win.w<QSpinBox>("Slaver_SBox_TxTime")->setValue(50);
    QVERIFY(p.win.click("Slaver_Butt_Tx"));
    QCOMPARE(p.text("Slaver_Butt_Tx"), QStringLiteral("发送"));
    // Names that all failed still open nothing to send to.
    QVERIFY(p.open("nope"));
    QVERIFY(p.win.click("Slaver_Butt_Tx"));
    QCOMPARE(p.text("Slaver_Butt_Tx"), QStringLiteral("发送"));
    // Opening now shows nothing was queued by those clicks.
    QVERIFY(p.open(p.portName(0)));
    QVERIFY(p.awaitPeers({0}));
    p.win.spin(150);
    QCOMPARE(p.line(0).received(), QByteArray());
}

void TestSlave::pageEntryClosesAndResets()
{
    SlaveBench p(3);
    const QString list = p.portList();
    QVERIFY(p.open(list));
    QVERIFY(p.awaitPeers({0, 1, 2}));
    p.line(0).write("one");
    QVERIFY(p.awaitCount(1, "1"));

    // Another page shown: the slave ports stay open and go on counting.
    QVERIFY(p.win.selectPage(0));
    p.line(0).write("two");
    QVERIFY(p.awaitCount(1, "2"));
    QVERIFY(!p.line(0).hungUp());
    QTRY_COMPARE(p.text("Slaver_TEdit_Rx"), QStringLiteral("one\ntwo"));

    QVERIFY(p.win.selectPage(2));
    QVERIFY(p.win.choose("Slaver_CBox_Baud", "115200"));
    QVERIFY(p.win.choose("Slaver_CBox_Parity", "Even"));
    QVERIFY(p.win.setText("Slaver_LEdit_ComList", "typed"));
    QVERIFY(p.win.selectPage(1));
    QVERIFY(p.win.selectPage(2));
    QVERIFY(p.win.spinUntil([&] { return p.line(0).hungUp() && p.line(1).hungUp() && p.line(2).hungUp(); }, 5000));
    for (int row = 1; row <= 15; ++row) {
        QCOMPARE(p.rowText("Lab_Rx", row), Placeholder);
        QCOMPARE(p.rowText("Lab_Tx", row), Placeholder);
    }
    QCOMPARE(p.text("Slaver_Butt_OpenAll"), QStringLiteral("关闭串口"));
    QCOMPARE(p.text("Slaver_LEdit_OkNum"), QStringLiteral("3"));
    QCOMPARE(p.text("Slaver_LEdit_ErrorNum"), QStringLiteral("0"));
    QCOMPARE(p.text("Slaver_LEdit_Rx1"), QStringLiteral("2"));
    QTRY_COMPARE(p.text("Slaver_TEdit_Rx"), QStringLiteral("one\ntwo"));
    QCOMPARE(p.text("Slaver_LEdit_ComList"), list + ',');
    QCOMPARE(p.text("Slaver_CBox_Baud"), QStringLiteral("9600"));
    QCOMPARE(p.text("Slaver_CBox_Parity"), QStringLiteral("Even"));

    // The stale "关闭串口" opens; counts start again from 1.
    QVERIFY(p.win.click("Slaver_Butt_OpenAll"));
    QCOMPARE(p.text("Slaver_LEdit_OkNum"), QStringLiteral("3"));
    QVERIFY(p.win.spinUntil([&] { return p.line(0).hangUpCount() == 1 && !p.line(0).hungUp(); }, 5000));
    p.line(0).write("three");
    QVERIFY(p.awaitCount(1, "1"));
    QCOMPARE(p.rowText("Lab_Rx", 1), slaverPortLabel(p.portName(0)));
}

// A pulled adapter while its port is open must not turn into a busy loop.
void TestSlave::hungUpPortDoesNotSpin()
{
    SlaveBench p(2);
    QVERIFY(p.open(p.portList()));
    QVERIFY(p.awaitPeers({0, 1}));
    // The frame is still collecting when the line goes: its gap timer completes it anyway.
    p.line(0).write("partial");
    QVERIFY(p.win.spinUntil([&] { return p.line(0).writeIdle(); }, 5000));
    p.win.spin(4);
    QCOMPARE(p.text("Slaver_LEdit_Rx1"), QString());
    p.line(0).close();
    QVERIFY(p.awaitCount(1, "1"));
    QTRY_COMPARE(p.text("Slaver_TEdit_Rx"), QStringLiteral("partial"));
    QVERIFY(WindowFixture::cpuShareOver(2000) < 0.10);
    // The other port is unaffected.
    p.line(1).write("still here");
    QVERIFY(p.awaitCount(2, "1"));
}

QTEST_MAIN(TestSlave)
#include "test_slave.moc"
