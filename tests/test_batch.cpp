// Batch addressing as a bench user runs it: one module after another is identified and given
// the form's parameters as a slave with the next address.

#include "configbench.h"
#include "hexbytes.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Master role (byte 11 = 01) and device address FF, so the batch's own two bytes stand out.
const QByteArray readBody = hexBytes("070202c80403ff000100070102010001");
const QByteArray identify = hexBytes("c1f1");

QByteArray batchFrame(quint8 address, quint8 role = 0)
{
    QByteArray frame = hexBytes("c000") + readBody;
    frame[8] = char(address);
    frame[13] = char(role);
    return frame;
}

// The user's path to a batch: open, read a module successfully, set the addresses and interval.
bool prepare(ConfigBench &b, int start, int end, int intervalMs = 500)
{
    if (b.module)
        b.module->setParams(readBody);
    else
        b.answerOnce(hexBytes("c1f0"), readBody);
    if (!b.open() || !b.readOk())
        return false;
    b.spinBox("Config_Vask_SBox_StartId")->setValue(start);
    b.spinBox("Config_Vask_SBox_EndId")->setValue(end);
    b.spinBox("Config_Vask_SBox_Time")->setValue(intervalMs);
    b.line.clearReceived();
    return true;
}

} // namespace

class TestBatch : public QObject
{
    Q_OBJECT

private slots:
    void consecutiveAddresses_data();
    void consecutiveAddresses();
    void identificationMustMatch_data();
    void identificationMustMatch();
    void unacknowledgedWriteIsRetried();
    void stopEndsTheQueries();
    void intervalAppliesAtTheNextTick_data();
    void intervalAppliesAtTheNextTick();
    void pendingCommandTakesTheNextFrame();
    void unacknowledgedWriteOutlivesAStop_data();
    void unacknowledgedWriteOutlivesAStop();
    void enteringTheConfigurationPageEndsTheBatch();
};

void TestBatch::consecutiveAddresses_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("fiddle");
    QTest::addColumn<QList<int>>("given");
    QTest::addColumn<QList<int>>("startIdShown");

    QTest::newRow("3 to 5") << 3 << 5 << false << QList<int>{3, 4, 5} << QList<int>{4, 5};
    QTest::newRow("3 to 5, spin boxes changed meanwhile") << 3 << 5 << true << QList<int>{3, 4, 5} << QList<int>{4, 5};
    QTest::newRow("1 to 1") << 1 << 1 << false << QList<int>{1} << QList<int>{};
    QTest::newRow("254 to 255") << 254 << 255 << false << QList<int>{254, 255} << QList<int>{255};
    QTest::newRow("10 to 5") << 10 << 5 << false << QList<int>{10} << QList<int>{};
}

void TestBatch::consecutiveAddresses()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(bool, fiddle);
    QFETCH(QList<int>, given);
    QFETCH(QList<int>, startIdShown);

    ConfigBench b;
    QVERIFY(prepare(b, start, end));
    QCOMPARE(b.text("Config_Vask_RButt_Master"), QStringLiteral("主设备"));
    QVERIFY(b.win.w<QAbstractButton>("Config_Vask_RButt_Master")->isChecked());
    b.module->startBatch(given.size(), 20, 100);

    QVERIFY(b.win.click("Config_Vask_Butt_AutoConfig"));
    QCOMPARE(b.text("Config_Vask_Butt_AutoConfig"), QStringLiteral("停止配置"));
    for (const char *name : {"Config_Vask_UartGBox", "Config_Vask_Rf_GBox", "Config_Vask_Sys_GBox"})
        QVERIFY2(!b.enabled(name), name);
    QVERIFY(b.enabled("Config_Vask_AtuoNet_GBox"));
    if (fiddle) {
        b.spinBox("Config_Vask_SBox_StartId")->setValue(9);
        b.spinBox("Config_Vask_SBox_EndId")->setValue(1);
    }
    QSignalSpy shownIds(b.spinBox("Config_Vask_SBox_StartId"), qOverload<int>(&QSpinBox::valueChanged));

    QVERIFY(b.awaitBatchStatus(QStringLiteral("所有设备配置完成！"), 1500 + 800 * given.size()));
    QVERIFY(rig::spinUntil([&] { return b.module->modulesLeft() == 0; }, 5000));
    QList<QByteArray> expected;
    for (int address : given)
        expected << batchFrame(quint8(address)).mid(2);
    QCOMPARE(b.module->batchWrites(), expected);
    QList<int> ids;
    for (const QList<QVariant> &args : shownIds)
        ids << args.first().toInt();
    QCOMPARE(ids, startIdShown);
    QCOMPARE(b.text("Config_Vask_Butt_AutoConfig"), QStringLiteral("自动配置"));
    for (const char *name : {"Config_Vask_UartGBox", "Config_Vask_Rf_GBox", "Config_Vask_Sys_GBox"})
        QVERIFY2(b.enabled(name), name);

    const int queries = b.count(identify);
    QCOMPARE(queries, b.module->count(SimModule::Identify));
    rig::spin(700);
    QCOMPARE(b.count(identify), queries);
    QCOMPARE(b.batchStatus(), QStringLiteral("所有设备配置完成！"));
}

void TestBatch::identificationMustMatch_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("17 bytes") << QByteArray("Brisvane-K20_V2.0");
    QTest::newRow("one byte changed") << QByteArray("Brisvane-K20_V2.1\n");
    QTest::newRow("19 bytes") << QByteArray("Brisvane-K20_V2.0\n\n");
}

void TestBatch::identificationMustMatch()
{
    QFETCH(QByteArray, reply);
    ConfigBench b(false);
    QVERIFY(prepare(b, 7, 8));
    b.answerOnce(identify, reply);
    QVERIFY(b.win.click("Config_Vask_Butt_AutoConfig"));
    QVERIFY(rig::spinUntil([&] { return b.count(identify) == 1; }, 5000));
    QCOMPARE(b.batchStatus(), QStringLiteral("连接设备..."));
    rig::spin(80);
    b.answerOnce(identify, SimModule::identity());
    QVERIFY(b.awaitSent(0, 2 + 2 + 18, 5000));
    QCOMPARE(b.line.received().toHex(' '), (identify + identify + batchFrame(7)).toHex(' '));
}

void TestBatch::unacknowledgedWriteIsRetried()
{
    ConfigBench b(false);
    QVERIFY(prepare(b, 3, 4));
    b.answerOnce(identify, SimModule::identity());
    QVERIFY(b.win.click("Config_Vask_Butt_AutoConfig"));
    QVERIFY(b.awaitSent(0, 2 + 18));
    b.line.write("OK!"); // no line feed: not an acknowledgement
    rig::spin(80);
    QCOMPARE(b.spinBox("Config_Vask_SBox_StartId")->value(), 3);
    QCOMPARE(b.batchStatus(), QStringLiteral("连接设备..."));

    b.answerOnce(identify, SimModule::identity());
    QVERIFY(b.awaitSent(0, 2 * (2 + 18), 5000));
    const QByteArray once = identify + batchFrame(3);
    QCOMPARE(b.line.received().toHex(' '), (once + once).toHex(' '));
    b.line.write(SimModule::ack());
    QVERIFY(b.awaitBatchStatus(QStringLiteral("成功，请插入新设备！"), 5000));
    QCOMPARE(b.spinBox("Config_Vask_SBox_StartId")->value(), 4);
}

void TestBatch::stopEndsTheQueries()
{
    ConfigBench b(false);
    QVERIFY(prepare(b, 1, 5));
    QVERIFY(b.win.click("Config_Vask_Butt_AutoConfig"));
    QVERIFY(b.awaitBatchStatus(QStringLiteral("连接设备..."), 5000));
    QVERIFY(b.win.click("Config_Vask_Butt_AutoConfig"));
    QCOMPARE(b.text("Config_Vask_Butt_AutoConfig"), QStringLiteral("自动配置"));
    for (const char *name :
         {"Config_Vask_UartGBox", "Config_Vask_Rf_GBox", "Config_Vask_Sys_GBox", "Config_Vask_AtuoNet_GBox"})
        QVERIFY2(b.enabled(name), name);
    rig::spin(700);
    QCOMPARE(b.line.received().toHex(' '), identify.toHex(' '));
    QCOMPARE(b.batchStatus(), QStringLiteral("连接设备..."));
    // Frames that come now belong to nobody.
    b.line.write(SimModule::identity());
    rig::spin(80);
    QCOMPARE(b.line.received().toHex(' '), identify.toHex(' '));
}

void TestBatch::intervalAppliesAtTheNextTick_data()
{
    QTest::addColumn<int>("firstMs");
    QTest::addColumn<int>("secondMs");
    // A longer interval set later must hold from the next tick on (not ignored), a shorter one
    // not before it (the running wait is not cut short): each shows as a query that came too soon.
    QTest::newRow("500, then 1000") << 500 << 1000;
    QTest::newRow("1000, then 500") << 1000 << 500;
}

void TestBatch::intervalAppliesAtTheNextTick()
{
    QFETCH(int, firstMs);
    QFETCH(int, secondMs);
    ConfigBench b(false);
    QVERIFY(prepare(b, 1, 5, firstMs));
    const qint64 clickedAt = PtyLine::nowMs();
    QVERIFY(b.win.click("Config_Vask_Butt_AutoConfig"));
    QVERIFY(rig::spinUntil([&] { return b.count(identify) == 1; }, 5000));
    // The running interval was read at the first tick; this one counts from the second.
    b.spinBox("Config_Vask_SBox_Time")->setValue(secondMs);
    QVERIFY(rig::spinUntil([&] { return b.count(identify) == 3; }, 3000));
    QCOMPARE(b.line.received().toHex(' '), identify.repeated(3).toHex(' '));
    // A query can only be late: each wait is at least its interval less what a coarse timer may
    // fire early (5 %), after the first tick 10 ms from the click; the clock reads whole ms.
    const qint64 second = b.line.arrivalOf(2) - clickedAt;
    const qint64 third = b.line.arrivalOf(4) - clickedAt;
    const qint64 secondFloor = 9 + firstMs * 19 / 20 - 1;
    const qint64 thirdFloor = secondFloor + secondMs * 19 / 20;
    QVERIFY2(second >= secondFloor, qPrintable(QString("%1 < %2").arg(second).arg(secondFloor)));
    QVERIFY2(third >= thirdFloor, qPrintable(QString("%1 < %2").arg(third).arg(thirdFloor)));
}

// A write pressed during a batch takes the next frame as its reply, and it rebuilt the block
// from the form, role included, for the batch writes that follow.
void TestBatch::pendingCommandTakesTheNextFrame()
{
    ConfigBench b(false);
    QVERIFY(prepare(b, 6, 7));
    QVERIFY(b.win.click("Config_Vask_Butt_AutoConfig"));
    QVERIFY(rig::spinUntil([&] { return b.count(identify) == 1; }, 5000));
    b.line.clearReceived();
    QVERIFY(b.win.click("Config_Butt_WriteParam"));
    QVERIFY(b.awaitSent(0, 18));
    QCOMPARE(b.line.received().toHex(' '), (hexBytes("c000") + readBody).toHex(' '));
    b.line.write(SimModule::identity());
    rig::spin(80);
    QCOMPARE(b.line.received().size(), 18); // taken by the write: no batch frame
    QCOMPARE(b.status(), QStringLiteral("写入设备参数..."));

    b.answerOnce(identify, SimModule::identity());
    QVERIFY(b.awaitSent(18, 2 + 18, 5000));
    QCOMPARE(b.line.received().mid(18).toHex(' '), (identify + batchFrame(6, 1)).toHex(' '));
}

void TestBatch::unacknowledgedWriteOutlivesAStop_data()
{
    QTest::addColumn<bool>("ackFirst");
    QTest::newRow("first frame an acknowledgement") << true;
    QTest::newRow("first frame an identification") << false;
}

void TestBatch::unacknowledgedWriteOutlivesAStop()
{
    QFETCH(bool, ackFirst);
    ConfigBench b(false);
    QVERIFY(prepare(b, 3, 5));
    b.answerOnce(identify, SimModule::identity());
    QVERIFY(b.win.click("Config_Vask_Butt_AutoConfig"));
    QVERIFY(b.awaitSent(0, 2 + 18));
    QVERIFY(b.win.click("Config_Vask_Butt_AutoConfig")); // stopped before the acknowledgement
    rig::spin(50);
    b.line.clearReceived();

    b.answerOnce(identify, ackFirst ? SimModule::ack() : SimModule::identity());
    QVERIFY(b.win.click("Config_Vask_Butt_AutoConfig"));
    QVERIFY(rig::spinUntil([&] { return b.count(identify) == 1; }, 5000));
    rig::spin(80);
    if (ackFirst) {
        // Counted for the old write: address 3 goes to no module.
        QCOMPARE(b.batchStatus(), QStringLiteral("成功，请插入新设备！"));
        QCOMPARE(b.spinBox("Config_Vask_SBox_StartId")->value(), 4);
        QCOMPARE(b.line.received().toHex(' '), identify.toHex(' '));
        return;
    }
    QCOMPARE(b.line.received().toHex(' '), identify.toHex(' ')); // dropped as the old write's answer
    b.answerOnce(identify, SimModule::identity());
    QVERIFY(b.awaitSent(0, 2 + 2 + 18, 5000));
    QCOMPARE(b.line.received().toHex(' '), (identify + identify + batchFrame(3)).toHex(' '));
}

void TestBatch::enteringTheConfigurationPageEndsTheBatch()
{
    ConfigBench b(false);
    QVERIFY(prepare(b, 1, 5));
    QVERIFY(b.win.click("Config_Vask_Butt_AutoConfig"));
    QVERIFY(b.awaitBatchStatus(QStringLiteral("连接设备..."), 5000));
    // Closed by its button first: closing leaves the batch running, and the reopened port below
    // is then a fresh one whatever the page switch does with it.
    b.win.click("Config_Butt_OpenSerial");
    QVERIFY(rig::spinUntil([&] { return b.line.hungUp(); }, 5000));
    QVERIFY(b.win.selectPage(1));
    QVERIFY(b.win.selectPage(0));
    QCOMPARE(b.text("Config_Vask_Butt_AutoConfig"), QStringLiteral("自动配置"));
    QCOMPARE(b.batchStatus(), QStringLiteral("连接设备..."));
    QCOMPARE(b.text("Config_Butt_OpenSerial"), QStringLiteral("打开串口"));
    QVERIFY(!b.enabled("Config_Vask_AtuoNet_GBox"));

    // Open again: a batch still ticking would show up on the line now.
    b.line.clearReceived();
    QVERIFY(b.open());
    rig::spin(700);
    QCOMPARE(b.line.received().toHex(' '), QByteArray());
}

QTEST_MAIN(TestBatch)
#include "test_batch.moc"
