// Which ports a page switch closes: the configuration and master ports belong to their pages,
// the slave ports stay open (and keep counting) until the slave page is entered again.
#include "fixture.h"
#include "ptyline.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
bool openOnPage(WindowFixture &win, int page, PtyLine &line)
{
    win.selectPage(page);
    if (page == 2) {
        win.setText("Slaver_LEdit_ComList", line.shortName() + QLatin1Char(','));
        win.click("Slaver_Butt_OpenAll");
    } else {
        const char *box = page == 0 ? "Config_CBox_SerialCom" : "Master_CBox_SerialCom";
        const char *button = page == 0 ? "Config_Butt_OpenSerial" : "Master_Butt_OpenSerial";
        QComboBox *combo = win.w<QComboBox>(box);
        combo->setCurrentIndex(combo->findText(line.portName()));
        win.click(button);
    }
    return rig::spinUntil([&] { return line.peerOpened(); }, 3000);
}
} // namespace

class TestPages : public QObject
{
    Q_OBJECT

private slots:
    void switchClosesTheOtherPagesPort_data();
    void switchClosesTheOtherPagesPort();
    void slavePortsStayOpenOnTheOtherPages();
    void otherIndexesDoNothing();
};

void TestPages::switchClosesTheOtherPagesPort_data()
{
    QTest::addColumn<int>("openedOn");
    QTest::addColumn<int>("entered");
    QTest::newRow("configuration port, master entered") << 0 << 1;
    QTest::newRow("configuration port, slave entered") << 0 << 2;
    QTest::newRow("master port, configuration entered") << 1 << 0;
    QTest::newRow("master port, slave entered") << 1 << 2;
}

void TestPages::switchClosesTheOtherPagesPort()
{
    QFETCH(int, openedOn);
    QFETCH(int, entered);
    PtyLine line;
    WindowFixture win(QStringList{line.portName()});
    QVERIFY(openOnPage(win, openedOn, line));
    QVERIFY(!line.hungUp());

    win.selectPage(entered);
    QVERIFY(rig::spinUntil([&] { return line.hungUp(); }, 3000));
    QCOMPARE(line.hangUpCount(), 1);
}

void TestPages::slavePortsStayOpenOnTheOtherPages()
{
    PtyLine line;
    WindowFixture win(QStringList{line.portName()});
    QVERIFY(openOnPage(win, 2, line));
    QCOMPARE(win.text("Slaver_LEdit_OkNum"), QStringLiteral("1"));

    for (int page : {0, 1}) {
        win.selectPage(page);
        line.write("ab");
        const QString expected = QString::number(page + 1);
        QVERIFY(rig::spinUntil([&] { return win.text("Slaver_LEdit_Rx1") == expected; }, 3000));
        QVERIFY(!line.hungUp());
    }
    win.selectPage(2);
    QVERIFY(rig::spinUntil([&] { return line.hungUp(); }, 3000));
}

// The tab widget reports -1 when its last page goes; no page of this window can go, but the
// slot must take any index the signal can carry without touching a page.
void TestPages::otherIndexesDoNothing()
{
    PtyLine line;
    WindowFixture win(QStringList{line.portName()});
    QVERIFY(openOnPage(win, 0, line));
    QVERIFY(QMetaObject::invokeMethod(win.dialog(), "on_MainTabWigdet_currentChanged", Q_ARG(int, -1)));
    QVERIFY(QMetaObject::invokeMethod(win.dialog(), "on_MainTabWigdet_currentChanged", Q_ARG(int, 3)));
    rig::spin(100);
    QVERIFY(!line.hungUp());
    QCOMPARE(win.text("Config_Butt_OpenSerial"), QStringLiteral("关闭串口"));
}

QTEST_MAIN(TestPages)
#include "test_pages.moc"
