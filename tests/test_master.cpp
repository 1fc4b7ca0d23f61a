// The master page at work: what goes over the line when the user sends or synchronises, how
// received frames are counted and shown, and what entering the page and pulling a cable do.

#include "fixture.h"
#include "hexbytes.h"
#include "masterbench.h"
#include "ptyline.h"
#include "senderlog.h"
#include "spin.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

namespace {

// A repetition can only be late: the i-th one leaves no earlier than i periods after the click,
// less what a coarse timer may fire early each time (5 %) and the clock's whole milliseconds.
void expectPeriodFloor(const PtyLine &line, int frameSize, qint64 clickedAt, int periodMs)
{
    // Integer division counts whole frames only, so a partly arrived last repetition is not
    // checked; the loop starts at 1 because the first send has no floor beyond the click itself.
    const int frames = line.received().size() / frameSize;
    for (int i = 1; i < frames; ++i) {
        const qint64 at = line.arrivalOf(i * frameSize) - clickedAt;
        // For a 200 ms period each repetition may come 10 ms early, so repetition 3 must arrive no
        // sooner than 3 × 190 − 1 = 569 ms after the click.
        const qint64 floor = i * (periodMs - periodMs / 20) - 1;
        QVERIFY2(at >= floor,
                 qPrintable(QString("repetition %1 after %2 ms, not before %3 ms").arg(i).arg(at).arg(floor)));
    }
}

// Splits the bytes received so far into frames wherever the line fell silent for at least gapMs,
// keeping only the bytes of each chunk.
QList<QByteArray> framesOf(const PtyLine &line, int gapMs = 100)
{
    QList<QByteArray> frames;
    for (const PtyLine::Chunk &chunk : line.framesByGap(gapMs))
        frames << chunk.bytes;
    return frames;
}

} // namespace

// Each slot builds its own MasterBench, so no port, counter or timer state carries over from one
// test to the next; each _data function feeds rows to the test of the same name.
class TestMaster : public QObject
{
    Q_OBJECT

private slots:
    void syncCommandCarriesTheGroup_data();
    void syncCommandCarriesTheGroup();
    void repeatedSyncAndTheOtherButtonIgnored();
    void timedSendingIgnoresTheSyncButton();
    void addressSweep_data();
    void addressSweep();
    void singleSendLeavesTheSweepAlone();
    void payloadRules_data();
    void payloadRules();
    void framesAreFilteredCountedAndShown();
    void statistics_data();
    void statistics();
    void displaysChangeInOrder();
    void emptyFrameOfGroup255();
    void bigFrameIsShownQuickly();
    void framingByGaps();
    void clearButtons();
    void viewFollowsTheEndUntilScrolledAway();
    void portThatDoesNotOpenChangesNothing();
    void closedPortSendsNothingButRuns();
    void reenteringThePageWithThePortOpen();
    void reenteringThePageWhileSyncRepeats();
    void pulledCableDoesNotSpinAndAFreshLineOpens();
};

void TestMaster::syncCommandCarriesTheGroup_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QByteArray>("bytes");
    // The first byte of the command is the group, and the trailing bytes change with it as well,
    // so whole frames are compared for three groups, the two lowest ones included.
    QTest::newRow("0") << 0 << hexBytes("0000AA0000FF01A9");
    QTest::newRow("1") << 1 << hexBytes("0100AA0000FF01AA");
    QTest::newRow("255") << 255 << hexBytes("FF00AA0000FF02A8");
}

void TestMaster::syncCommandCarriesTheGroup()
{
    QFETCH(int, group);
    QFETCH(QByteArray, bytes);
    MasterBench b;
    b.spinBox("Master_SBox_NetId")->setValue(group);
    QVERIFY(b.open());
    // Opening makes the group field read-only, so the group carried by the command cannot change
    // while the port is open.
    QVERIFY(b.spinBox("Master_SBox_NetId")->isReadOnly());
    b.check("Master_Check_Ontime", true); // but a period of 0 is no timing
    b.spinBox("Master_SBox_Time")->setValue(0);
    QVERIFY(b.win.click("Master_Butt_SysCmd"));
    // After the first 8 bytes, 300 ms more are given so that any further send would show up in the
    // comparison below.
    QVERIFY(rig::spinUntil([&] { return b.line.received().size() >= 8; }, 3000));
    rig::spin(300);
    QCOMPARE(b.line.received().toHex(), bytes.toHex());
    // With a period of 0 no repetition is started, and the button is back on its start text after
    // the single send.
    QCOMPARE(b.text("Master_Butt_SysCmd"), QStringLiteral("同步命令"));
}

void TestMaster::repeatedSyncAndTheOtherButtonIgnored()
{
    MasterBench b;
    QVERIFY(b.open());
    b.spinBox("Master_SBox_Time")->setValue(200);
    b.check("Master_Check_Ontime", true);
    // Text and hex mode are set so that the send button would have a payload, should its click not
    // be ignored.
    b.win.setText("Master_TEdit_Tx", "AB");
    b.check("Master_Check_Hex", true);
    const QByteArray sync = hexBytes("0000AA0000FF01A9");
    // The time is taken before the click, so every floor in expectPeriodFloor is measured from
    // just before the first sync.
    const qint64 clickedAt = PtyLine::nowMs();
    QVERIFY(b.win.click("Master_Butt_SysCmd"));
    // With timing on, the button switches to its stop text while the sync repeats.
    QCOMPARE(b.text("Master_Butt_SysCmd"), QStringLiteral("停止同步"));
    rig::spin(100);
    QVERIFY(b.win.click("Master_Butt_Tx")); // ignored while the sync repeats
    // The unchanged send-button text shows that its click started no timed sending.
    QCOMPARE(b.text("Master_Butt_Tx"), QStringLiteral("发送"));
    // Enough repetitions for a period a tenth too short to fall behind its floor.
    QVERIFY(rig::spinUntil([&] { return b.line.received().size() >= 6 * sync.size(); }, 5000));
    // off the timing: the next tick ends the repetition and sends nothing
    b.check("Master_Check_Ontime", false);
    // The count is taken before the ending tick: that tick must end the repetition without sending
    // one more command.
    const int before = b.line.received().size();
    QVERIFY(b.awaitText("Master_Butt_SysCmd", QStringLiteral("同步命令"), 3000));
    rig::spin(450);
    QCOMPARE(b.line.received().size(), before);
    // Whole sync commands and nothing else arrived, so the ignored send button's payload AB never
    // went out.
    QCOMPARE(b.line.received().toHex(), sync.repeated(before / sync.size()).toHex());
    expectPeriodFloor(b.line, sync.size(), clickedAt, 200);
    // A failed check inside expectPeriodFloor returns only from that helper, so the test has to
    // stop here itself.
    if (QTest::currentTestFailed())
        return;

    // a stop click ends it at once as well
    b.check("Master_Check_Ontime", true);
    b.line.clearReceived();
    QVERIFY(b.win.click("Master_Butt_SysCmd"));
    QVERIFY(rig::spinUntil([&] { return b.line.received().size() >= 8; }, 3000));
    QCOMPARE(b.text("Master_Butt_SysCmd"), QStringLiteral("停止同步"));
    QVERIFY(b.win.click("Master_Butt_SysCmd"));
    QCOMPARE(b.text("Master_Butt_SysCmd"), QStringLiteral("同步命令"));
    b.line.clearReceived();
    rig::spin(450);
    // 450 ms is more than two 200 ms periods, so an empty line proves that no tick sent anything
    // after the stop click.
    QCOMPARE(b.line.received().toHex(), QByteArray());
}

void TestMaster::timedSendingIgnoresTheSyncButton()
{
    MasterBench b;
    QVERIFY(b.open());
    b.spinBox("Master_SBox_Time")->setValue(200);
    b.check("Master_Check_Ontime", true);
    b.win.setText("Master_TEdit_Tx", "hi");
    QVERIFY(b.win.click("Master_Butt_Tx"));
    QCOMPARE(b.text("Master_Butt_Tx"), QStringLiteral("停止发送"));
    QVERIFY(b.win.click("Master_Butt_SysCmd"));
    // While timed sending runs, a click on the sync button leaves it on its start text.
    QCOMPARE(b.text("Master_Butt_SysCmd"), QStringLiteral("同步命令"));
    QVERIFY(rig::spinUntil([&] { return framesOf(b.line).size() >= 3; }, 3000));
    QVERIFY(b.win.click("Master_Butt_Tx"));
    QCOMPARE(b.text("Master_Butt_Tx"), QStringLiteral("发送"));
    rig::spin(300);
    // Every gap-separated frame is "hi", so no sync command slipped in between the timed sends.
    for (const QByteArray &frame : framesOf(b.line))
        QCOMPARE(frame, QByteArray("hi"));
}

void TestMaster::addressSweep_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QByteArray>("addresses");
    QTest::newRow("1..3") << 1 << 3 << hexBytes("010203010203");
    // An end below the start never advances the sweep: the start address goes out every time.
    QTest::newRow("5, end 2") << 5 << 2 << hexBytes("050505050505");
    // After 255 the sweep starts over at its start address, 250, not at 0.
    QTest::newRow("250..255 wraps to 250") << 250 << 255 << hexBytes("FAFBFCFDFEFFFAFB");
    QTest::newRow("255..255") << 255 << 255 << hexBytes("FFFFFF");
}

// With address and hex mode on, each frame is the current sweep address followed by the payload
// bytes 01 02.
void TestMaster::addressSweep()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QByteArray, addresses);
    MasterBench b;
    QVERIFY(b.open());
    b.spinBox("Master_SBox_StartId")->setValue(start);
    b.spinBox("Master_SBox_EndId")->setValue(end);
    b.spinBox("Master_SBox_Time")->setValue(200);
    b.check("Master_Check_Ontime", true);
    b.check("Master_Check_Hex", true);
    b.check("Master_Check_Addr", true);
    b.win.setText("Master_TEdit_Tx", "01 02");
    QVERIFY(b.win.click("Master_Butt_Tx"));
    // Up to eight frames at 200 ms apart, so 10 s leaves ample slack on a loaded machine.
    QVERIFY(rig::spinUntil([&] { return framesOf(b.line).size() >= addresses.size(); }, 10000));
    QVERIFY(b.win.click("Master_Butt_Tx"));
    QByteArray got;
    // Only the expected number of frames is compared; any sent before the stop click took effect
    // are ignored.
    for (const QByteArray &frame : framesOf(b.line).mid(0, addresses.size())) {
        QCOMPARE(frame.size(), 3);
        QCOMPARE(frame.mid(1).toHex(), QByteArray("0102"));
        got.append(frame.at(0));
    }
    QCOMPARE(got.toHex(), addresses.toHex());
}

void TestMaster::singleSendLeavesTheSweepAlone()
{
    MasterBench b;
    QVERIFY(b.open());
    b.spinBox("Master_SBox_StartId")->setValue(3);
    b.spinBox("Master_SBox_EndId")->setValue(9);
    b.spinBox("Master_SBox_Time")->setValue(200);
    b.check("Master_Check_Hex", true);
    b.win.setText("Master_TEdit_Tx", "01 02");

    // Never swept yet: a timed send that gets its address byte on the way starts at the start.
    b.check("Master_Check_Ontime", true);
    QVERIFY(b.win.click("Master_Butt_Tx"));
    QVERIFY(rig::spinUntil([&] { return framesOf(b.line).size() >= 1; }, 3000));
    b.check("Master_Check_Addr", true);
    QVERIFY(rig::spinUntil([&] { return framesOf(b.line).size() >= 3; }, 3000));
    QVERIFY(b.win.click("Master_Butt_Tx"));
    rig::spin(100);
    // The first frame left before the address box was ticked, so it has no address; the sweep then
    // gives 3 and 4.
    QCOMPARE(framesOf(b.line), QList<QByteArray>({hexBytes("0102"), hexBytes("030102"), hexBytes("040102")}));

    // A single send carries the start address and leaves the next address (5) where it was.
    b.line.clearReceived();
    b.check("Master_Check_Ontime", false);
    QVERIFY(b.win.click("Master_Butt_Tx"));
    // 150 ms lets the single frame arrive and stand apart from the next by more than framesOf's
    // 100 ms gap.
    rig::spin(150);
    b.check("Master_Check_Addr", false);
    b.check("Master_Check_Ontime", true);
    QVERIFY(b.win.click("Master_Butt_Tx"));
    QVERIFY(rig::spinUntil([&] { return framesOf(b.line).size() >= 2; }, 3000));
    b.check("Master_Check_Addr", true);
    QVERIFY(rig::spinUntil([&] { return framesOf(b.line).size() >= 3; }, 3000));
    QVERIFY(b.win.click("Master_Butt_Tx"));
    rig::spin(100);
    QCOMPARE(framesOf(b.line), QList<QByteArray>({hexBytes("030102"), hexBytes("0102"), hexBytes("050102")}));
}

void TestMaster::payloadRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hexMode");
    QTest::addColumn<bool>("address");
    QTest::addColumn<QByteArray>("bytes");
    // The address 7 comes from the start-address field set in the test, written ahead of the
    // parsed payload.
    QTest::newRow("hex with address 7") << "01 02" << true << true << hexBytes("070102");
    QTest::newRow("hex without address") << "01 02" << true << false << hexBytes("0102");
    // In text mode the payload goes as typed, and the address box has no effect.
    QTest::newRow("text ignores the address") << "01 02" << false << true << QByteArray("01 02");
    QTest::newRow("text goes as UTF-8") << QStringLiteral("中a") << false << false << hexBytes("E4B8AD61");
    // Everything after the embedded NUL is left out of the frame.
    QTest::newRow("text ends at NUL") << QString::fromUtf8("ab\0cd", 5) << false << false << QByteArray("ab");
    // Hex text that parses to nothing still sends a frame consisting of the address byte alone.
    QTest::newRow("bad hex gives the address alone") << "zz" << true << true << hexBytes("07");
}

void TestMaster::payloadRules()
{
    QFETCH(QString, text);
    QFETCH(bool, hexMode);
    QFETCH(bool, address);
    QFETCH(QByteArray, bytes);
    MasterBench b;
    QVERIFY(b.open());
    b.spinBox("Master_SBox_StartId")->setValue(7);
    b.check("Master_Check_Hex", hexMode);
    b.check("Master_Check_Addr", address);
    b.win.w<QTextEdit>("Master_TEdit_Tx")->setPlainText(text);
    QVERIFY(b.win.click("Master_Butt_Tx"));
    // Waits for the expected count, then 100 ms more so that any extra byte would make the
    // comparison fail.
    QVERIFY(rig::spinUntil([&] { return b.line.received().size() >= bytes.size(); }, 3000));
    rig::spin(100);
    QCOMPARE(b.line.received().toHex(), bytes.toHex());
    // Without timing, the send button is on its start text again after the one send.
    QCOMPARE(b.text("Master_Butt_Tx"), QStringLiteral("发送"));
}

void TestMaster::framesAreFilteredCountedAndShown()
{
    MasterBench b;
    b.spinBox("Master_SBox_NetId")->setValue(5);
    QVERIFY(b.open());
    b.feed(hexBytes("0603AA")); // another group: no trace
    QCOMPARE(b.text("Master_TEdit_Rx"), QString());
    // The largest-count field is still 0, so the other group's frame left the statistics untouched
    // as well.
    QCOMPARE(b.text("Master_LEdit_RxMax"), QStringLiteral("0"));

    // one byte, address 0 and address 65: shown, counted for nobody
    b.feed(hexBytes("05"));
    b.feed(hexBytes("0500"));
    b.feed(hexBytes("0541"));
    // QTRY is needed because the view may be updated in a later batch; each frame is one paragraph
    // of lowercase hex pairs, each followed by a space.
    QTRY_COMPARE(b.text("Master_TEdit_Rx"), QStringLiteral("05 \n05 00 \n05 41 "));
    QCOMPARE(b.text("Master_LEdit_SlaverNum"), QStringLiteral("0"));
    QCOMPARE(b.text("Master_LEdit_RxMax"), QStringLiteral("1"));
    QCOMPARE(b.text("Master_LEdit_RxMin"), QStringLiteral("1"));
    QCOMPARE(b.text("Master_LEdit_RxLost"), QStringLiteral("0"));
    for (int n = 1; n <= 64; ++n)
        QCOMPARE(b.win.w<QLineEdit>(qPrintable(QStringLiteral("Master_LEdit_S%1").arg(n)))->text(),
                 QStringLiteral("0"));

    b.feed(hexBytes("0503AA"));
    QCOMPARE(b.text("Master_LEdit_SlaverNum"), QStringLiteral("1"));
    QCOMPARE(b.text("Master_LEdit_S3"), QStringLiteral("1"));
    // The field's maximum length follows the shown count, one character for 1.
    QCOMPARE(b.win.w<QLineEdit>("Master_LEdit_S3")->maxLength(), 1);
    QCOMPARE(b.text("Master_LEdit_RxMax"), QStringLiteral("3"));
    QTRY_VERIFY(b.text("Master_TEdit_Rx").endsWith(QStringLiteral("\n05 03 aa ")));
    // A second frame from slave 3, even a shorter one, raises its count without adding a slave.
    b.feed(hexBytes("0503"));
    QCOMPARE(b.text("Master_LEdit_SlaverNum"), QStringLiteral("1"));
    QCOMPARE(b.text("Master_LEdit_S3"), QStringLiteral("2"));
    // 0x40 is address 64.
    b.feed(hexBytes("0540")); // slave 64, the last field
    QCOMPARE(b.text("Master_LEdit_SlaverNum"), QStringLiteral("2"));
    QCOMPARE(b.text("Master_LEdit_S64"), QStringLiteral("1"));
    // Only the addressed slave's field changes; its neighbour keeps 0.
    QCOMPARE(b.text("Master_LEdit_S63"), QStringLiteral("0"));
}

void TestMaster::statistics_data()
{
    QTest::addColumn<QByteArray>("addresses"); // one frame per byte, in this order
    QTest::addColumn<QStringList>("shown");    // slaves, most, least, difference
    // Slave 2 gets 5 frames and slave 3 gets 3: two slaves, most frames at address 2, fewest at
    // address 3, and a difference of 5 − 3 = 2.
    QTest::newRow("0/5/3") << hexBytes("0203020302030202") << QStringList({"2", "2", "3", "2"});
    // With equal counts of 4 both fields show address 1, and the difference is 0.
    QTest::newRow("4/4") << hexBytes("0201020102010201") << QStringList({"2", "1", "1", "0"});
    QTest::newRow("64 alone") << hexBytes("4040") << QStringList({"1", "64", "64", "0"});
}

void TestMaster::statistics()
{
    QFETCH(QByteArray, addresses);
    QFETCH(QStringList, shown);
    MasterBench b;
    b.spinBox("Master_SBox_NetId")->setValue(9);
    QVERIFY(b.open());
    for (char a : addresses)
        b.feed(QByteArray(1, 9) + a);
    QCOMPARE(QStringList({b.text("Master_LEdit_SlaverNum"), b.text("Master_LEdit_RxMax"), b.text("Master_LEdit_RxMin"),
                          b.text("Master_LEdit_RxLost")}),
             shown);
}

void TestMaster::displaysChangeInOrder()
{
    MasterBench b;
    QVERIFY(b.open());
    QStringList log;
    const QStringList watched = {"Master_LEdit_SlaverNum", "Master_LEdit_RxLost", "Master_LEdit_RxMax",
                                 "Master_LEdit_RxMin",     "Master_LEdit_S1",     "Master_LEdit_S3",
                                 "Master_LEdit_S64"};
    for (const QString &name : watched) {
        auto *edit = b.win.w<QLineEdit>(qPrintable(name));
        // Logs each field's name in the order its text changes, so the log gives the order of the
        // window's writes.
        connect(edit, &QLineEdit::textChanged, this, [&log, name] { log << name; });
    }
    auto *rx = b.win.w<QTextEdit>("Master_TEdit_Rx");
    connect(rx, &QTextEdit::textChanged, this, [&log] { log << "Master_TEdit_Rx"; });
    // Setting every field to "x" first guarantees that a later write of any number changes the
    // text and is logged; the log is cleared so that only the next step's writes appear.
    auto scribble = [&] {
        for (const QString &name : watched)
            b.win.w<QLineEdit>(qPrintable(name))->setText("x");
        log.clear();
    };

    // The paragraph may wait for the view's next batch; it still comes after the numbers.
    scribble();
    // The first frame from slave 3 in group 0 adds a slave, so the slave count is written first.
    b.feed(hexBytes("0003"));
    QTRY_COMPARE(log,
                 QStringList({"Master_LEdit_SlaverNum", "Master_LEdit_S3", "Master_LEdit_RxMax", "Master_LEdit_RxMin",
                              "Master_LEdit_RxLost", "Master_TEdit_Rx"}));
    scribble();
    // This time the slave count is absent although it was set to "x": a further frame from a known
    // slave does not rewrite it, and only slave 3's own field is written.
    b.feed(hexBytes("0003"));
    QTRY_COMPARE(log,
                 QStringList({"Master_LEdit_S3", "Master_LEdit_RxMax", "Master_LEdit_RxMin", "Master_LEdit_RxLost",
                              "Master_TEdit_Rx"}));

    // the counter reset writes the statistics first, then the fields 1 to 64
    scribble();
    QVERIFY(b.win.click("Master_Butt_ClearCounter"));
    // A plain compare suffices because the reset writes every field within the click; the view is
    // not among them, and the loss field comes before the largest and smallest here.
    QCOMPARE(log,
             QStringList({"Master_LEdit_SlaverNum", "Master_LEdit_RxLost", "Master_LEdit_RxMax", "Master_LEdit_RxMin",
                          "Master_LEdit_S1", "Master_LEdit_S3", "Master_LEdit_S64"}));
}

void TestMaster::emptyFrameOfGroup255()
{
    // A line never delivers an empty frame; the frame-gap slot is reached directly instead.
    MasterBench b;
    b.spinBox("Master_SBox_NetId")->setValue(255);
    QVERIFY(b.open());
    // The frame FF 02 is counted for slave 2 in group 255 and is shown.
    b.feed(hexBytes("FF02"));
    // "x" marks the field, so the next check shows whether the empty frame rewrote the statistics.
    b.win.w<QLineEdit>("Master_LEdit_RxMax")->setText("x");
    QVERIFY(QMetaObject::invokeMethod(b.win.dialog(), "Master_SerialRxTimeoutProcess"));
    // The empty frame adds an empty paragraph, which gives the trailing line break, and the
    // statistics are written again while slave 2's count stays at 1.
    QTRY_COMPARE(b.text("Master_TEdit_Rx"), QStringLiteral("ff 02 \n"));
    QCOMPARE(b.text("Master_LEdit_RxMax"), QStringLiteral("2"));
    QCOMPARE(b.text("Master_LEdit_S2"), QStringLiteral("1"));

    b.spinBox("Master_SBox_NetId")->setValue(0); // not the group: dropped
    QVERIFY(QMetaObject::invokeMethod(b.win.dialog(), "Master_SerialRxTimeoutProcess"));
    // With group 0 the empty frame is dropped, and the view keeps its single line break.
    QTRY_COMPARE(b.text("Master_TEdit_Rx"), QStringLiteral("ff 02 \n"));
}

void TestMaster::bigFrameIsShownQuickly()
{
    MasterBench b;
    QVERIFY(b.open());
    QByteArray frame(70000, '\0');
    for (int i = 0; i < frame.size(); ++i)
        frame[i] = char(i * 7 + 3);
    frame[0] = 0;
    // Group 0 and address 2 at the front make the whole buffer one frame of slave 2.
    frame[1] = 2;
    QString expected;
    // Built in the same two-digit lowercase form with a trailing space as BytesToHexText.
    for (char c : frame)
        expected += QStringLiteral("%1 ").arg(quint8(c), 2, 16, QLatin1Char('0'));
    auto *rx = b.win.w<QTextEdit>("Master_TEdit_Rx");
    QElapsedTimer clock;
    qint64 shownAt = -1;
    // Records when the view first changes, measured from just before the write.
    connect(rx, &QTextEdit::textChanged, this, [&] { shownAt = clock.elapsed(); });
    clock.start();
    b.line.write(frame);
    QVERIFY(rig::spinUntil([&] { return shownAt >= 0; }, 20000));
    qInfo("70000-byte frame shown %lld ms after it was written", shownAt);
    // The whole buffer in one paragraph and a count of 1 show that it was taken as a single frame.
    QCOMPARE(rx->toPlainText(), expected);
    QCOMPARE(b.text("Master_LEdit_S2"), QStringLiteral("1"));
    // shown well within what a user waits for, even under sanitizers
    QVERIFY2(shownAt < 5000, qPrintable(QString::number(shownAt)));
}

void TestMaster::framingByGaps()
{
    std::unique_ptr<MasterBench> one;
    // Repeats the setup up to JoinTries times until the five single-byte writes are taken as one
    // frame, that is until slave 1's count reads 1.
    for (int t = 1; t <= JoinTries; ++t) {
        one = std::make_unique<MasterBench>();
        QVERIFY(one->open());
        // Five one-byte writes 5 ms apart: close enough to form one frame.
        one->line.writeChunked(hexBytes("0001020304"), 1, 5);
        QVERIFY(rig::spinUntil([&] { return one->line.writeIdle(); }, 3000));
        REQUIRE_SENT_WITHIN(one->line, 0, 18);
        QVERIFY(rig::spinUntil([&] { return !one->text("Master_TEdit_Rx").isEmpty(); }, 3000));
        rig::spin(100);
        if (t == JoinTries || one->text("Master_LEdit_S1") == QStringLiteral("1"))
            break;
    }
    MasterBench &b = *one;
    QTRY_COMPARE(b.text("Master_TEdit_Rx"), QStringLiteral("00 01 02 03 04 "));
    QCOMPARE(b.text("Master_LEdit_S1"), QStringLiteral("1"));

    b.win.click("Master_Butt_ClearData");
    // Two-byte writes 60 ms apart form three frames, so the frame gap lies between 5 ms and 60 ms.
    b.line.writeChunked(hexBytes("000100010001"), 2, 60);
    // Clearing the data leaves the counters alone: 1 from before plus 3 new frames gives 4.
    QVERIFY(b.awaitText("Master_LEdit_S1", QStringLiteral("4"), 3000));
    rig::spin(60);
    QTRY_COMPARE(b.text("Master_TEdit_Rx"), QStringLiteral("00 01 \n00 01 \n00 01 "));
}

void TestMaster::viewFollowsTheEndUntilScrolledAway()
{
    // Frames in quick succession reach the read-only view in batches; it keeps showing the newest one
    // while its scroll bar is at the bottom, and stays where the user scrolled it otherwise.
    MasterBench b;
    QVERIFY(b.open());
    auto *view = b.win.w<QTextEdit>("Master_TEdit_Rx");
    QVERIFY(view && view->isReadOnly());
    QScrollBar *bar = view->verticalScrollBar();
    // Each frame goes out once the window has counted the one before, so none can run together
    // however late the window reads; they still come far closer than one batch apart.
    int sent = 0;
    auto frames = [&](int count) {
        for (int n = 0; n < count; ++n) {
            // Frame n is 00 03 n, so the 40th, n = 39 = 0x27, is shown as "00 03 27 ".
            b.line.write(hexBytes("0003") + QByteArray(1, char(n)));
            ++sent;
            QVERIFY(b.awaitText("Master_LEdit_S3", QString::number(sent), 3000));
        }
    };
    frames(40);
    if (QTest::currentTestFailed())
        return;
    // Each frame is one block, so 40 blocks mean that every batch reached the view.
    QTRY_COMPARE(view->document()->blockCount(), 40);
    QCOMPARE(view->document()->lastBlock().text(), QStringLiteral("00 03 27 "));
    // The view has to be able to scroll at all, or following the end would prove nothing.
    QVERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());

    // Scrolled to the top, the view must stay there while more frames arrive.
    bar->setValue(0);
    frames(10);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(view->document()->blockCount(), 50);
    // Gives a pending batch time to scroll the view if it wrongly did.
    rig::spin(100);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(b.text("Master_LEdit_S3"), QStringLiteral("50"));
}

void TestMaster::clearButtons()
{
    MasterBench b;
    QVERIFY(b.open());
    b.feed(hexBytes("0007"));
    QVERIFY(b.win.click("Master_Butt_ClearData"));
    // Clearing the data empties the view but keeps slave 7's count.
    QCOMPARE(b.text("Master_TEdit_Rx"), QString());
    QCOMPARE(b.text("Master_LEdit_S7"), QStringLiteral("1"));
    b.feed(hexBytes("0007"));
    QCOMPARE(b.text("Master_LEdit_S7"), QStringLiteral("2"));
    QVERIFY(b.win.click("Master_Butt_ClearCounter"));
    // The counter reset keeps the view's content and only zeroes the counts.
    QTRY_COMPARE(b.text("Master_TEdit_Rx"), QStringLiteral("00 07 "));
    for (const char *name : {"Master_LEdit_S7", "Master_LEdit_SlaverNum", "Master_LEdit_RxMax"})
        QCOMPARE(b.text(name), QStringLiteral("0"));
    b.feed(hexBytes("0007")); // counting restarted from nothing
    QCOMPARE(b.text("Master_LEdit_S7"), QStringLiteral("1"));
    QCOMPARE(b.text("Master_LEdit_SlaverNum"), QStringLiteral("1"));
}

void TestMaster::portThatDoesNotOpenChangesNothing()
{
    // Two cases: no port listed at all, and a listed name that cannot be opened.
    for (const QStringList &names : {QStringList(), QStringList{"/nonexistent/ttyMissing"}}) {
        WindowFixture f(names);
        f.selectPage(1);
        QVERIFY(f.click("Master_Butt_OpenSerial"));
        // The button keeps its open text, and the group below stays editable.
        QCOMPARE(f.text("Master_Butt_OpenSerial"), QStringLiteral("打开串口"));
        QVERIFY(!f.w<QSpinBox>("Master_SBox_NetId")->isReadOnly());
        QVERIFY(f.click("Master_Butt_OpenSerial")); // still the opening role
        QCOMPARE(f.text("Master_Butt_OpenSerial"), QStringLiteral("打开串口"));
    }
}

void TestMaster::closedPortSendsNothingButRuns()
{
    MasterBench b; // listed, never opened
    b.spinBox("Master_SBox_Time")->setValue(200);
    b.check("Master_Check_Ontime", true);
    QVERIFY(b.win.click("Master_Butt_SysCmd"));
    // The sync starts repeating even though the port is closed.
    QCOMPARE(b.text("Master_Butt_SysCmd"), QStringLiteral("停止同步"));
    rig::spin(450);
    b.check("Master_Check_Ontime", false); // the ticks run: the next one ends it
    QVERIFY(b.awaitText("Master_Butt_SysCmd", QStringLiteral("同步命令"), 3000));
    b.check("Master_Check_Ontime", true);
    b.win.setText("Master_TEdit_Tx", "x");
    QVERIFY(b.win.click("Master_Butt_Tx"));
    QCOMPARE(b.text("Master_Butt_Tx"), QStringLiteral("停止发送"));
    rig::spin(250);
    QVERIFY(b.win.click("Master_Butt_Tx"));
    QCOMPARE(b.text("Master_Butt_Tx"), QStringLiteral("发送"));
    // Neither pseudo-terminal was ever opened from the window's side, and nothing reached either
    // of them.
    QVERIFY(!b.line.peerOpened() && !b.spare.peerOpened());
    QCOMPARE(b.line.received(), QByteArray());
    QCOMPARE(b.spare.received(), QByteArray());
}

void TestMaster::reenteringThePageWithThePortOpen()
{
    MasterBench b;
    b.win.choose("Master_CBox_BaudRate", "115200");
    b.win.choose("Master_CBox_DataBit", "7");
    b.spinBox("Master_SBox_NetId")->setValue(4);
    QVERIFY(b.open());
    b.feed(hexBytes("0409"));
    QCOMPARE(b.text("Master_LEdit_S9"), QStringLiteral("1"));
    // Leaving the page and coming back closes the open port, which the line sees as a hang-up.
    QVERIFY(b.win.selectPage(0));
    QVERIFY(b.win.selectPage(1));
    QVERIFY(rig::spinUntil([&] { return b.line.hungUp(); }, 3000));
    QCOMPARE(b.text("Master_Butt_OpenSerial"), QStringLiteral("打开串口"));
    // The group is reset to 0 and stays read-only until the port is closed by its button.
    QCOMPARE(b.spinBox("Master_SBox_NetId")->value(), 0);
    QVERIFY(b.spinBox("Master_SBox_NetId")->isReadOnly());
    // Baud rate and data bits are back to 9600 and 8.
    QCOMPARE(b.text("Master_CBox_BaudRate"), QStringLiteral("9600"));
    QCOMPARE(b.text("Master_CBox_DataBit"), QStringLiteral("8"));
    // The view keeps its content while the statistics and all 64 counts are zeroed.
    QTRY_COMPARE(b.text("Master_TEdit_Rx"), QStringLiteral("04 09 "));
    QVERIFY(b.win.w<QTextEdit>("Master_TEdit_Rx")->isReadOnly());
    for (const char *name :
         {"Master_LEdit_SlaverNum", "Master_LEdit_RxLost", "Master_LEdit_RxMax", "Master_LEdit_RxMin"})
        QCOMPARE(b.text(name), QStringLiteral("0"));
    for (int n = 1; n <= 64; ++n)
        QCOMPARE(b.win.w<QLineEdit>(qPrintable(QStringLiteral("Master_LEdit_S%1").arg(n)))->text(),
                 QStringLiteral("0"));
    // the button opens again, and closing by it makes the group editable again
    QVERIFY(b.win.click("Master_Butt_OpenSerial"));
    QCOMPARE(b.text("Master_Butt_OpenSerial"), QStringLiteral("关闭串口"));
    QVERIFY(b.win.click("Master_Butt_OpenSerial"));
    QVERIFY(!b.spinBox("Master_SBox_NetId")->isReadOnly());
}

void TestMaster::reenteringThePageWhileSyncRepeats()
{
    MasterBench b;
    QVERIFY(b.open());
    b.spinBox("Master_SBox_Time")->setValue(200);
    b.check("Master_Check_Ontime", true);
    QVERIFY(b.win.click("Master_Butt_SysCmd"));
    QVERIFY(b.win.selectPage(0));
    QVERIFY(b.win.selectPage(1));
    // The sync button still shows its stop text after the page is re-entered.
    QCOMPARE(b.text("Master_Butt_SysCmd"), QStringLiteral("停止同步"));
    QVERIFY(rig::spinUntil([&] { return b.line.hungUp(); }, 3000));
    QVERIFY(b.open());
    b.line.clearReceived();
    rig::spin(500); // two periods: a repetition still running would have sent
    QCOMPARE(b.line.received().toHex(), QByteArray());
    // No sync went out after reopening, yet the button still shows its stop text.
    QCOMPARE(b.text("Master_Butt_SysCmd"), QStringLiteral("停止同步"));
    QVERIFY(b.win.click("Master_Butt_SysCmd")); // a start, not a stop
    QVERIFY(rig::spinUntil([&] { return framesOf(b.line).size() >= 2; }, 3000));
    QCOMPARE(b.text("Master_Butt_SysCmd"), QStringLiteral("停止同步"));
    // The group was reset to 0 on re-entry, so the restarted sync is the group-0 command.
    QCOMPARE(framesOf(b.line).first().toHex(), QByteArray("0000aa0000ff01a9"));
}

void TestMaster::pulledCableDoesNotSpinAndAFreshLineOpens()
{
    MasterBench b;
    QVERIFY(b.open());
    // Closing the far side of the line plays the part of a pulled cable.
    b.line.close();
    rig::spin(200);
    // Less than a tenth of a CPU over 2 s means the window does not loop on the dead port.
    const double share = WindowFixture::cpuShareOver(2000);
    QVERIFY2(share < 0.10, qPrintable(QString::number(share)));
    QVERIFY(b.win.click("Master_Butt_OpenSerial")); // the button was still in its closing role
    QCOMPARE(b.text("Master_Butt_OpenSerial"), QStringLiteral("打开串口"));
    QVERIFY(b.win.choose("Master_CBox_SerialCom", b.spare.portName()));
    QVERIFY(b.win.click("Master_Butt_OpenSerial"));
    QCOMPARE(b.text("Master_Butt_OpenSerial"), QStringLiteral("关闭串口"));
    // Without timing the sync goes out once, on the newly opened spare line.
    QVERIFY(b.win.click("Master_Butt_SysCmd"));
    QVERIFY(rig::spinUntil([&] { return b.spare.received().size() >= 8; }, 3000));
    QCOMPARE(b.spare.received().toHex(), QByteArray("0000aa0000ff01a9"));
    b.spare.write(hexBytes("0005"));
    // A frame from the spare line is counted, so reception also works on the new port.
    QVERIFY(b.awaitText("Master_LEdit_S5", QStringLiteral("1"), 3000));
}

QTEST_MAIN(TestMaster)
#include "test_master.moc"
