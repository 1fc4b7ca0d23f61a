// The configuration page against a module on a pseudo-terminal: what goes over the line for
// each button, how replies are framed and recognised, and what the user is told.

#include "configbench.h"
#include "hexbytes.h"
#include "senderlog.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// The 18 bytes a write must put on the line for the form that fillExampleForm sets up. They are a
// C0 00 header followed by 16 body bytes. The body differs from readBody only at body bytes 9 and
// 14, where fillExampleForm checks two boxes that readBody leaves unchecked.
const QByteArray exampleFrame = hexBytes("c000070202c80403ff00010107010201 0101");
// Distinct flags for the two address switches, so a swap of body bytes 8 and 9 shows.
const QByteArray readBody = hexBytes("070202c80403ff000100070102010001");

// Sets each widget that the write encodes, so that the frame sent must equal exampleFrame byte for
// byte. The system-level text starts with a space because the same string, space included, is what
// the read test expects the combo box to show.
void fillExampleForm(WindowFixture &win)
{
    win.choose("Config_Vask_CBox_BaudRate", "115200");
    win.choose("Config_Vask_CBox_Parity", "Odd");
    win.choose("Config_Vask_CBox_StopBit", "1.5位");
    win.w<QSpinBox>("Config_Vask_SBox_Channel")->setValue(200);
    win.choose("Config_Vask_CBox_AirSpeed", "40K");
    win.choose("Config_Vask_CBox_PowerLevel", "20dB");
    win.w<QSpinBox>("Config_Vask_SBox_DeviceId")->setValue(255);
    win.w<QSpinBox>("Config_Vask_SBox_WakeTime")->setValue(0);
    win.w<QSpinBox>("Config_Vask_SBox_NetId")->setValue(7);
    win.w<QRadioButton>("Config_Vask_RButt_Master")->setChecked(true);
    win.choose("Config_Vask_CBox_SystemLevel", " 功耗优先");
    for (const char *name : {"Config_Vask_MasterAddr", "Config_Vask_SlaverAddr", "Config_Vask_MasterTrans",
                             "Config_Vask_Aux", "Config_Vask_FlishPacket"})
        win.w<QCheckBox>(name)->setChecked(true);
}

// The four group boxes. readShowsEveryFieldAndWritesItBack expects all of them enabled after a
// successful read, and acknowledgement expects all of them still disabled after an
// acknowledgement.
const char *const groups[] = {"Config_Vask_UartGBox", "Config_Vask_Rf_GBox", "Config_Vask_Sys_GBox",
                              "Config_Vask_AtuoNet_GBox"};
// The four command buttons. Opening the port makes them clickable even while the second inner page
// is shown, and a failed open leaves them disabled.
const char *const commandButtons[] = {"Config_Butt_ReadParam", "Config_Butt_WriteParam", "Config_Butt_RecoverParam",
                                      "Config_Butt_ResetDevice"};

} // namespace

class TestConfig : public QObject
{
    Q_OBJECT

private slots:
    void writeSendsTheFormAsOneFrame();
    void readShowsEveryFieldAndWritesItBack();
    void replyBytesDecode_data();
    void replyBytesDecode();
    void wrongLengthReadReplyOnlyFillsTheBlock_data();
    void wrongLengthReadReplyOnlyFillsTheBlock();
    void acknowledgement_data();
    void acknowledgement();
    void replyWaitReportsTheFirstPendingCommand();
    void framing_data();
    void framing();
    void secondInnerPageDisarmsTheCommands();
    void openFailureChangesNothingElse_data();
    void openFailureChangesNothingElse();
    void pulledAdapter_data();
    void pulledAdapter();
    void replyOfAnyLength_data();
    void replyOfAnyLength();
};

// Uses the default bench, whose simulated module answers on its own and keeps the parameters it
// was sent. Benches built with false are answered by hand through answerOnce or line.write.
void TestConfig::writeSendsTheFormAsOneFrame()
{
    ConfigBench b;
    QVERIFY(b.open());
    fillExampleForm(b.win); // the widgets are read even while their groups are disabled
    QVERIFY(b.win.click("Config_Butt_WriteParam"));
    QCOMPARE(b.status(), QStringLiteral("写入设备参数..."));
    QVERIFY(b.awaitSent(0, 18));
    QVERIFY(b.awaitStatus(QStringLiteral("写入成功！")));
    QCOMPARE(b.line.received().toHex(' '), exampleFrame.toHex(' '));
    // A single chunk means the 18 bytes arrived in one write rather than spread over several.
    QCOMPARE(b.line.chunks().size(), 1);
    QCOMPARE(b.module->params().toHex(' '), exampleFrame.mid(2).toHex(' '));
}

void TestConfig::readShowsEveryFieldAndWritesItBack()
{
    ConfigBench b;
    b.module->setParams(readBody);
    QVERIFY(b.open());
    QVERIFY(b.readOk());
    // A read sends only its two command bytes.
    QCOMPARE(b.line.received().toHex(' '), QByteArray("c1 f0"));
    for (const char *name : groups)
        QVERIFY2(b.enabled(name), name);
    for (const char *name : commandButtons)
        QVERIFY2(b.enabled(name), name);

    // Each pair is a widget and the text shown() gives for it. Check and radio buttons come back
    // as "checked" or "unchecked", so every field of readBody is covered.
    const QList<QPair<const char *, QString>> expected = {
        {"Config_Vask_CBox_BaudRate", "115200"},   {"Config_Vask_CBox_Parity", "Odd"},
        {"Config_Vask_CBox_StopBit", "1.5位"},     {"Config_Vask_SBox_Channel", "200"},
        {"Config_Vask_CBox_AirSpeed", "40K"},      {"Config_Vask_CBox_PowerLevel", "20dB"},
        {"Config_Vask_SBox_DeviceId", "255"},      {"Config_Vask_SBox_WakeTime", "0"},
        {"Config_Vask_SlaverAddr", "checked"},     {"Config_Vask_MasterAddr", "unchecked"},
        {"Config_Vask_SBox_NetId", "7"},           {"Config_Vask_RButt_Master", "checked"},
        {"Config_Vask_RButt_Slaver", "unchecked"}, {"Config_Vask_CBox_SystemLevel", " 功耗优先"},
        {"Config_Vask_MasterTrans", "checked"},    {"Config_Vask_Aux", "unchecked"},
        {"Config_Vask_FlishPacket", "checked"},
    };
    for (const auto &e : expected)
        QCOMPARE(shown(b.win.w<QWidget>(e.first)), e.second);

    // The reply now stands in the block from byte 0; a write must still begin C0 00.
    b.line.clearReceived();
    QVERIFY(b.win.click("Config_Butt_WriteParam"));
    QVERIFY(b.awaitSent(0, 18));
    // The write after a read must send exactly the bytes that were read, behind a fresh C0 00.
    QCOMPARE(b.line.received().toHex(' '), (hexBytes("c000") + readBody).toHex(' '));
}

// Each row changes one body byte at index "at" before the read. "shows" is what the widget then
// displays, and "sentBack" is what the following write carries at that position. For example,
// address 00 shows 1 and is written back as 01. Values with no matching entry show empty text and
// are written as FF. A flag of 02 or FF shows unchecked and is written as 00.
void TestConfig::replyBytesDecode_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<int>("sentBack");

    QTest::newRow("baud 08") << 0 << 0x08 << "Config_Vask_CBox_BaudRate"
                             << "" << 0xFF;
    QTest::newRow("stop bits 03") << 2 << 0x03 << "Config_Vask_CBox_StopBit"
                                  << "" << 0xFF;
    QTest::newRow("performance FF") << 12 << 0xFF << "Config_Vask_CBox_SystemLevel"
                                    << "" << 0xFF;
    QTest::newRow("channel C8") << 3 << 0xC8 << "Config_Vask_SBox_Channel"
                                << "200" << 0xC8;
    QTest::newRow("address 00") << 6 << 0x00 << "Config_Vask_SBox_DeviceId"
                                << "1" << 0x01;
    QTest::newRow("address 80") << 6 << 0x80 << "Config_Vask_SBox_DeviceId"
                                << "128" << 0x80;
    QTest::newRow("slave address flag 02") << 8 << 0x02 << "Config_Vask_SlaverAddr"
                                           << "unchecked" << 0x00;
    QTest::newRow("whole packet flag FF") << 15 << 0xFF << "Config_Vask_FlishPacket"
                                          << "unchecked" << 0x00;
    QTest::newRow("role 02") << 11 << 0x02 << "Config_Vask_RButt_Slaver"
                             << "checked" << 0x00;
    QTest::newRow("role 00") << 11 << 0x00 << "Config_Vask_RButt_Master"
                             << "unchecked" << 0x00;
}

void TestConfig::replyBytesDecode()
{
    QFETCH(int, at);
    QFETCH(int, value);
    QFETCH(QString, widget);
    QFETCH(QString, shows);
    QFETCH(int, sentBack);

    ConfigBench b;
    QByteArray body = readBody;
    // Indexes the 16-byte body, without the two header bytes.
    body[at] = char(value);
    b.module->setParams(body);
    QVERIFY(b.open());
    QVERIFY(b.readOk());
    QCOMPARE(shown(b.win.w<QWidget>(widget.toLatin1().constData())), shows);

    b.line.clearReceived();
    QVERIFY(b.win.click("Config_Butt_WriteParam"));
    QVERIFY(b.awaitSent(0, 18));
    QByteArray expected = hexBytes("c000") + readBody;
    // Offset by two because the sent frame carries the C0 00 header in front of the body.
    expected[at + 2] = char(sentBack);
    QCOMPARE(b.line.received().toHex(' '), expected.toHex(' '));
}

void TestConfig::wrongLengthReadReplyOnlyFillsTheBlock_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("15 bytes") << 15;
    QTest::newRow("17 bytes") << 17;
    QTest::newRow("20 bytes") << 20;
}

// The block is seen through the batch, which sends it as it stands with only the address byte
// replaced; a read answered during a batch is what leaves its reply there.
void TestConfig::wrongLengthReadReplyOnlyFillsTheBlock()
{
    QFETCH(int, length);
    ConfigBench b(false);
    QVERIFY(b.open());
    b.answerOnce(hexBytes("c1f0"), readBody);
    QVERIFY(b.readOk());
    b.spinBox("Config_Vask_SBox_Time")->setValue(500);
    b.spinBox("Config_Vask_SBox_StartId")->setValue(9);
    b.spinBox("Config_Vask_SBox_EndId")->setValue(9);
    // Captured before the batch starts, because the batch sends this block with only its address
    // byte changed.
    const QByteArray built = hexBytes("c000") + readBody; // what the batch start builds from the form

    QVERIFY(b.win.click("Config_Vask_Butt_AutoConfig"));
    QVERIFY(rig::spinUntil([&] { return b.count(hexBytes("c1f1")) == 1; }, 5000));
    // Bytes A0, A1, A2 and so on make each reply byte recognisable by its position in the frame
    // the batch sends later.
    QByteArray reply(length, '\0');
    for (int i = 0; i < length; ++i)
        reply[i] = char(0xA0 + i);
    b.line.clearReceived();
    b.answerOnce(hexBytes("c1f0"), reply);
    b.win.click("Config_Butt_ReadParam");
    QVERIFY(b.awaitSent(0, 2));
    rig::spin(80);
    QCOMPARE(b.status(), QStringLiteral("读取设备参数..."));
    QVERIFY(!b.enabled("Config_Vask_UartGBox")); // a 16-byte reply would have enabled it
    QCOMPARE(shown(b.win.w<QWidget>("Config_Vask_SBox_Channel")), QStringLiteral("200"));

    b.line.clearReceived();
    b.answerOnce(hexBytes("c1f1"), SimModule::identity());
    QVERIFY(b.awaitSent(0, 2 + 18, 5000));
    // For a length of 15, the expected frame is the 15 reply bytes plus built.mid(15), three
    // bytes, giving 18. For a length of 20, it is reply.left(18) and nothing of built. Byte 8 then
    // takes the start address 9, so even the C0 00 header positions are overwritten by the reply.
    QByteArray expected = reply.left(18) + built.mid(qMin(length, 18));
    expected[8] = char(9);
    QCOMPARE(b.line.received().toHex(' '), (hexBytes("c1f1") + expected).toHex(' '));
}

// Only an uppercase "OK!" followed by a line feed counts as an acknowledgement, and bytes after
// the line feed do no harm. Without the line feed, in lower case, or as a 16-byte parameter reply,
// the command stays pending and its in-progress status remains.
void TestConfig::acknowledgement_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("commandLength");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("status");

    const QString write = "Config_Butt_WriteParam";
    const QString restore = "Config_Butt_RecoverParam";
    QTest::newRow("write, OK!\\n U") << write << 18 << hexBytes("4f4b210a55") << "写入成功！";
    QTest::newRow("write, OK!\\n") << write << 18 << hexBytes("4f4b210a") << "写入成功！";
    QTest::newRow("write, OK!") << write << 18 << hexBytes("4f4b21") << "写入设备参数...";
    QTest::newRow("write, ok!\\n") << write << 18 << hexBytes("6f6b210a") << "写入设备参数...";
    QTest::newRow("restore, OK!\\n U") << restore << 2 << hexBytes("4f4b210a55") << "恢复成功！";
    QTest::newRow("restore, OK!") << restore << 2 << hexBytes("4f4b21") << "恢复设备参数...";
    QTest::newRow("restore, 16 bytes") << restore << 2 << SimModule::defaultParams() << "恢复设备参数...";
}

void TestConfig::acknowledgement()
{
    QFETCH(QString, button);
    QFETCH(int, commandLength);
    QFETCH(QByteArray, reply);
    QFETCH(QString, status);

    ConfigBench b(false);
    QVERIFY(b.open());
    QVERIFY(b.win.click(button.toLatin1().constData()));
    QVERIFY(b.awaitSent(0, commandLength));
    b.line.write(reply);
    // The status is checked only after the fixture reports that the reply was handled as a frame,
    // so a pending status is a real result and not a race.
    QVERIFY(WindowFixture::framed(ConfigRxData));
    QCOMPARE(b.status(), status);
    // Nothing more is sent in answer to the reply, whatever it was.
    QCOMPARE(b.line.received().size(), commandLength);
    if (button == "Config_Butt_RecoverParam")
        QCOMPARE(b.line.received().toHex(' '), QByteArray("c0 f2"));
    // An acknowledgement never enables the groups; only a well-formed read reply does that.
    for (const char *name : groups)
        QVERIFY2(!b.enabled(name), name);
}

// Three windows wait side by side, so the 3000 ms waits run at the same time.
void TestConfig::replyWaitReportsTheFirstPendingCommand()
{
    ConfigBench a(false); // read, then write, no reply
    ConfigBench r(false); // restore, no reply; an acknowledgement afterwards
    ConfigBench z(false); // reset only
    ConfigBench p(false); // read, then the page left and entered again
    for (ConfigBench *b : {&a, &r, &z, &p})
        QVERIFY(b->open());
    QVERIFY(p.win.click("Config_Butt_ReadParam"));
    QVERIFY(p.win.selectPage(1));
    QVERIFY(p.win.selectPage(0));
    QCOMPARE(p.text("Config_Butt_OpenSerial"), QStringLiteral("打开串口"));

    // Taken just before the commands are pressed, so the 3000 ms waits are measured from here.
    const qint64 armedAt = PtyLine::nowMs();
    QVERIFY(a.win.click("Config_Butt_ReadParam"));
    QVERIFY(a.win.click("Config_Butt_WriteParam"));
    QVERIFY(r.win.click("Config_Butt_RecoverParam"));
    QVERIFY(z.win.click("Config_Butt_ResetDevice"));
    QCOMPARE(z.status(), QStringLiteral("设备复位！"));
    QVERIFY(z.awaitSent(0, 2));
    QCOMPARE(z.line.received().toHex(' '), QByteArray("c0 f3"));

    // Neither wait can end before 2850 ms (3000 less a coarse timer's 5 %) after the stamp; a
    // loaded machine that comes to look later has nothing left to see here.
    rig::spin(int(qMax<qint64>(0, armedAt + 2700 - PtyLine::nowMs())));
    // The pending statuses are checked only while the waits cannot yet have ended. A run that
    // arrives later skips this check instead of failing.
    if (PtyLine::nowMs() - armedAt < 2850) {
        QCOMPARE(a.status(), QStringLiteral("写入设备参数..."));
        QCOMPARE(r.status(), QStringLiteral("恢复设备参数..."));
    }
    QVERIFY(a.awaitStatus(QStringLiteral("读取失败！"), 1000));
    QVERIFY(r.awaitStatus(QStringLiteral("恢复失败！"), 1000));
    rig::spin(200);
    QCOMPARE(a.status(), QStringLiteral("读取失败！"));      // the write's own failure is not reported with it
    QCOMPARE(z.status(), QStringLiteral("设备复位！"));      // a reset waits for nothing
    QCOMPARE(p.status(), QStringLiteral("读取设备参数...")); // entering the page ended the read

    // These acknowledgements arrive after the timeouts. The write in "a" was still waiting and
    // takes its acknowledgement, while the restore in "r" already ended in failure and ignores it.
    r.line.write(SimModule::ack());
    a.line.write(SimModule::ack());
    QVERIFY(a.awaitStatus(QStringLiteral("写入成功！"), 5000)); // the write was still pending
    rig::spin(80);
    QCOMPARE(r.status(), QStringLiteral("恢复失败！")); // the restore ended with its failure
    // "a" sent its read command first, and 2 + 18 bytes in all, which shows the read and the write
    // each went out once.
    QCOMPARE(a.line.received().toHex(' ').left(5), QByteArray("c1 f0"));
    QCOMPARE(a.line.received().size(), 2 + 18);
}

// Frames are separated by gaps in arrival. Bytes 5 ms apart join into one frame, while a 60 ms
// pause ends a frame and hands it to the oldest pending command.
void TestConfig::framing_data()
{
    QTest::addColumn<int>("chunk");
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<bool>("withWrite");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("groupsEnabled");

    // 16 bytes one by one, 5 ms apart: one frame, a read reply.
    QTest::newRow("bytes 5 ms apart") << 1 << 5 << false << "读取成功！" << true;
    // 16 parameter bytes and an acknowledgement in 4-byte pieces: one 20-byte frame answers the
    // read, with nothing to show, and the write stays pending.
    QTest::newRow("reply and ack 5 ms apart") << 4 << 5 << true << "写入设备参数..." << false;
    // The same 60 ms apart: two frames, one for each command.
    QTest::newRow("reply and ack 60 ms apart") << 16 << 60 << true << "写入成功！" << true;
    // Half a reply, a pause, the other half: the first half ends the read.
    QTest::newRow("halves 60 ms apart") << 8 << 60 << false << "读取设备参数..." << false;
}

void TestConfig::framing()
{
    QFETCH(int, chunk);
    QFETCH(int, gapMs);
    QFETCH(bool, withWrite);
    QFETCH(QString, status);
    QFETCH(bool, groupsEnabled);

    // Rows with short gaps count on the pieces being joined, which a loaded machine can break by
    // stretching a gap. They get JoinTries attempts, while the 60 ms rows count on the split and
    // run once.
    const int tries = gapMs < 18 ? JoinTries : 1;
    for (int t = 1; t <= tries; ++t) {
        ConfigBench b(false);
        QVERIFY(b.open());
        QVERIFY(b.win.click("Config_Butt_ReadParam"));
        if (withWrite)
            QVERIFY(b.win.click("Config_Butt_WriteParam"));
        QVERIFY(b.awaitSent(0, withWrite ? 20 : 2));
        QByteArray reply = readBody;
        if (withWrite)
            reply += SimModule::ack();
        b.line.writeChunked(reply, chunk, gapMs);
        QVERIFY(rig::spinUntil([&] { return b.line.writeIdle(); }, 5000));
        if (gapMs < 18)
            REQUIRE_SENT_WITHIN(b.line, 0, 18);
        rig::spin(100);
        // An earlier attempt that missed the expected status is simply retried. Only the last
        // attempt is compared and can fail.
        if (t < tries && b.status() != status)
            continue;
        QCOMPARE(b.status(), status);
        QCOMPARE(b.enabled("Config_Vask_Rf_GBox"), groupsEnabled);
        if (groupsEnabled)
            QCOMPARE(shown(b.win.w<QWidget>("Config_Vask_SBox_Channel")), QStringLiteral("200"));
        break;
    }
}

// With the second inner page shown, the enabled command buttons send nothing and leave the status
// from the opening unchanged.
void TestConfig::secondInnerPageDisarmsTheCommands()
{
    ConfigBench b(false);
    b.win.w<QTabWidget>("ConfigTabWigdet")->setCurrentIndex(1);
    QVERIFY(b.open());
    for (const char *name : commandButtons)
        QVERIFY2(b.win.click(name), name); // enabled by the opening, whatever page is shown
    rig::spin(80);
    // An empty line proves that none of the four presses reached the port.
    QCOMPARE(b.line.received(), QByteArray());
    QCOMPARE(b.status(), QStringLiteral(" 串口打开成功！"));

    b.win.click("Config_Butt_OpenSerial");
    QCOMPARE(b.status(), QStringLiteral(" 串口成功关闭！"));
    QCOMPARE(b.text("Config_Butt_OpenSerial"), QStringLiteral("打开串口"));
    QVERIFY(rig::spinUntil([&] { return b.line.hungUp(); }, 5000));
    for (const char *name : commandButtons) // disabling acts on the first inner page only
        QVERIFY2(b.enabled(name), name);
    rig::spin(100);
    QVERIFY(b.open());
    QCOMPARE(b.text("Config_Butt_OpenSerial"), QStringLiteral("关闭串口"));
}

void TestConfig::openFailureChangesNothingElse_data()
{
    QTest::addColumn<QStringList>("ports");
    QTest::newRow("no port listed") << QStringList{};
    QTest::newRow("port gone") << QStringList{"/dev/pts/no-such-line"};
}

// A window with no line behind it, so opening must fail either because no port is listed or
// because the listed one does not exist.
void TestConfig::openFailureChangesNothingElse()
{
    QFETCH(QStringList, ports);
    WindowFixture win(ports);
    win.click("Config_Butt_OpenSerial");
    QCOMPARE(win.text("Config_Lab_SerialStatus"), QStringLiteral(" 串口打开失败！"));
    QCOMPARE(win.text("Config_Butt_OpenSerial"), QStringLiteral("打开串口"));
    for (const char *name : commandButtons)
        QVERIFY2(!win.w<QWidget>(name)->isEnabled(), name);
    // Still closed: the next press tries to open again rather than closing.
    win.click("Config_Butt_OpenSerial");
    QCOMPARE(win.text("Config_Lab_SerialStatus"), QStringLiteral(" 串口打开失败！"));
}

void TestConfig::pulledAdapter_data()
{
    QTest::addColumn<bool>("awaitingReply");
    QTest::newRow("while a reply is awaited") << true;
    QTest::newRow("while idle") << false;
}

// Hanging up the line on the test side stands for an adapter being pulled out while the port is
// open.
void TestConfig::pulledAdapter()
{
    QFETCH(bool, awaitingReply);
    ConfigBench b(false);
    QVERIFY(b.open());
    if (awaitingReply) {
        QVERIFY(b.win.click("Config_Butt_ReadParam"));
        QVERIFY(b.awaitSent(0, 2));
    }
    b.line.close();

    // A share under 10 % over two seconds shows the window is not spinning on the dead port.
    const double share = WindowFixture::cpuShareOver(2000);
    QVERIFY2(share < 0.10, qPrintable(QString("CPU share %1 after the hang-up").arg(share)));
    // A pending read still runs into its read failure, while an idle window keeps its opening
    // status.
    if (awaitingReply)
        QVERIFY(b.awaitStatus(QStringLiteral("读取失败！"), 2000));
    else
        QCOMPARE(b.status(), QStringLiteral(" 串口打开成功！"));

    // The button still offers closing; after it a fresh adapter opens as usual.
    QCOMPARE(b.text("Config_Butt_OpenSerial"), QStringLiteral("关闭串口"));
    b.win.click("Config_Butt_OpenSerial");
    QCOMPARE(b.status(), QStringLiteral(" 串口成功关闭！"));
    PtyLine fresh;
    SimModule module(&fresh);
    // The new port name reaches the combo box only after leaving the page and entering it again,
    // which is what the following check relies on.
    b.win.setPortNames({fresh.portName()});
    QVERIFY(b.win.selectPage(1));
    QVERIFY(b.win.selectPage(0));
    QCOMPARE(b.text("Config_CBox_SerialCom"), fresh.portName());
    b.win.click("Config_Butt_OpenSerial");
    QCOMPARE(b.status(), QStringLiteral(" 串口打开成功！"));
    QVERIFY(b.readOk());
    // Only the fresh line sees the read, so the closed one is no longer used.
    QCOMPARE(fresh.received().toHex(' '), QByteArray("c1 f0"));
}

void TestConfig::replyOfAnyLength_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("1") << 1;
    QTest::newRow("18") << 18;
    QTest::newRow("19") << 19;
    QTest::newRow("1000") << 1000;
    QTest::newRow("40000") << 40000;
}

// A reply of any length that is not exactly 16 bytes leaves the read pending and the groups
// disabled. This holds from 1 byte up to 40000 bytes.
void TestConfig::replyOfAnyLength()
{
    QFETCH(int, length);
    ConfigBench b(false);
    QVERIFY(b.open());
    QVERIFY(b.win.click("Config_Butt_ReadParam"));
    QVERIFY(b.awaitSent(0, 2));
    QByteArray reply(length, '\0');
    // A pattern of i times 7 plus 3 fills the reply with varying bytes rather than zeros.
    for (int i = 0; i < length; ++i)
        reply[i] = char(i * 7 + 3);
    b.line.write(reply);
    QVERIFY(rig::spinUntil([&] { return b.line.writeIdle(); }, 5000));
    rig::spin(100);
    QCOMPARE(b.status(), QStringLiteral("读取设备参数..."));
    QVERIFY(!b.enabled("Config_Vask_UartGBox"));

    // The frame is gone with its evaluation: the next read gets only its own reply.
    b.answerOnce(hexBytes("c1f0"), readBody);
    QVERIFY(b.readOk());
    // The net id of 7 comes from readBody, so the fresh read was decoded from its own 16 bytes
    // alone.
    QCOMPARE(shown(b.win.w<QWidget>("Config_Vask_SBox_NetId")), QStringLiteral("7"));
}

QTEST_MAIN(TestConfig)
#include "test_config.moc"
