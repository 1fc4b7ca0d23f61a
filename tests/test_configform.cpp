// The window as it opens and the configuration page as the form builds it: every widget where
// the user expects it, with its texts, items and limits, and the window ending cleanly.

#include "fixture.h"
#include "formrows.h"
#include "ptyline.h"

#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Style sheet shared by several table rows, the four parameter buttons, the auto-configure button
// and two group boxes, as the style each of those widgets is expected to carry; the open button
// uses a darker grey of its own.
const char *const grey = "background-color: rgb(244, 244, 244);";

// Shorthand so each table row stays short: r(160, 80, 661, 401) is the rectangle at x 160, y 80
// that is 661 wide and 401 high.
QRect r(int x, int y, int w, int h)
{
    return QRect(x, y, w, h);
}

// Built once, on the first call, as a function-local static and returned by reference, so
// formMatchesTheTable_data and formMatchesTheTable index the very same list and a row number from
// one means the same widget in the other.
const QList<FormRow> &formRows()
{
    // Each row gives object name, class name and parent's name, then optionally geometry, caption,
    // style sheet, combo items and a SpinRange; an empty {} stands for a geometry the row does not
    // give. A parent is always listed before its children, and a combo box's caption is its first
    // item.
    static const QList<FormRow> rows = {
        {"RF_Reset", "QWidget", "MainTabWigdet", {}, "模块配置"},
        {"ConfigTabWigdet", "QTabWidget", "RF_Reset", r(160, 80, 661, 401)},
        {"MTO_Net", "QWidget", "ConfigTabWigdet", {}, "  Vask "},
        {"Config_Vask_UartGBox", "QGroupBox", "MTO_Net", r(11, 10, 163, 141), "串口参数"},
        {"splitter_2", "QSplitter", "Config_Vask_UartGBox"},
        {"layoutWidget", "QWidget", "splitter_2"},
        {"label_4", "QLabel", "layoutWidget", {}, " 波 特 率 ："},
        {"Config_Vask_CBox_BaudRate",
         "QComboBox",
         "layoutWidget",
         {},
         "1200",
         "",
         {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}},
        {"layoutWidget1", "QWidget", "splitter_2"},
        {"label_5", "QLabel", "layoutWidget1", {}, " 校 验 位 ："},
        {"Config_Vask_CBox_Parity", "QComboBox", "layoutWidget1", {}, "None", "", {"None", "Even", "Odd"}},
        {"layoutWidget_2", "QWidget", "splitter_2"},
        {"label_6", "QLabel", "layoutWidget_2", {}, " 停 止 位 ："},
        {"Config_Vask_CBox_StopBit", "QComboBox", "layoutWidget_2", {}, "1 位", "", {"1 位", "2 位", "1.5位"}},
        {"Config_Vask_Rf_GBox", "QGroupBox", "MTO_Net", r(179, 10, 161, 141), "无线参数"},
        {"splitter_3", "QSplitter", "Config_Vask_Rf_GBox", r(11, 23, 141, 111)},
        {"layoutWidget2", "QWidget", "splitter_3"},
        {"label_7", "QLabel", "layoutWidget2", {}, " 信    道："},
        {"Config_Vask_SBox_Channel", "QSpinBox", "layoutWidget2", {}, "", "", {}, SpinRange{0, 255, 1, 0}},
        {"layoutWidget_4", "QWidget", "splitter_3"},
        {"label_8", "QLabel", "layoutWidget_4", {}, " 空    速："},
        {"Config_Vask_CBox_AirSpeed", "QComboBox", "layoutWidget_4", {}, "1K", "", {"1K", "5K", "10K", "20K", "40K"}},
        {"layoutWidget_5", "QWidget", "splitter_3"},
        {"label_9", "QLabel", "layoutWidget_5", {}, " 功    率："},
        {"Config_Vask_CBox_PowerLevel", "QComboBox", "layoutWidget_5", {}, "11dB", "", {"11dB", "14dB", "17dB", "20dB"}},
        {"Config_Vask_Sys_GBox", "QGroupBox", "MTO_Net", r(11, 160, 331, 211), "系统参数"},
        {"layoutWidget3", "QWidget", "Config_Vask_Sys_GBox", r(10, 22, 311, 181)},
        {"Config_Vask_RButt_Master", "QRadioButton", "layoutWidget3", {}, "主设备"},
        {"Config_Vask_RButt_Slaver", "QRadioButton", "layoutWidget3", {}, "从设备"},
        {"label_10", "QLabel", "layoutWidget3", {}, "组    号 ："},
        {"Config_Vask_SBox_NetId", "QSpinBox", "layoutWidget3", {}, "", "", {}, SpinRange{0, 255, 1, 0}},
        {"label_11", "QLabel", "layoutWidget3", {}, "设备地址 ："},
        {"Config_Vask_SBox_DeviceId", "QSpinBox", "layoutWidget3", {}, "", "", {}, SpinRange{1, 255, 1, 1}},
        {"label_12", "QLabel", "layoutWidget3", {}, "唤醒时间 ："},
        {"Config_Vask_SBox_WakeTime", "QSpinBox", "layoutWidget3", {}, "", "", {}, SpinRange{0, 255, 1, 0}},
        {"label_16", "QLabel", "layoutWidget3", {}, "系统性能 ："},
        {"Config_Vask_CBox_SystemLevel",
         "QComboBox",
         "layoutWidget3",
         {},
         " 平衡模式",
         "",
         {" 平衡模式", " 性能优先", " 功耗优先"}},
        {"Config_Vask_MasterAddr", "QCheckBox", "layoutWidget3", {}, "使能主机地址输出"},
        {"Config_Vask_SlaverAddr", "QCheckBox", "layoutWidget3", {}, "使能从机地址输出"},
        {"Config_Vask_MasterTrans", "QCheckBox", "layoutWidget3", {}, "使能主机下发功能"},
        {"Config_Vask_Aux", "QCheckBox", "layoutWidget3", {}, "使能 AUX输出功能"},
        {"Config_Vask_FlishPacket", "QCheckBox", "layoutWidget3", {}, "使能整包数据输出"},
        {"Config_Vask_AtuoNet_GBox", "QGroupBox", "MTO_Net", r(350, 10, 301, 141), "组网配置"},
        {"Config_Vask_Butt_AutoConfig", "QPushButton", "Config_Vask_AtuoNet_GBox", r(200, 80, 75, 41), "自动配置",
         grey},
        {"Config_Vask_Lab_AutoStatus", "QLabel", "Config_Vask_AtuoNet_GBox", r(180, 30, 121, 31), " 自动配置未启动！"},
        {"splitter_4", "QSplitter", "Config_Vask_AtuoNet_GBox", r(11, 21, 161, 111)},
        {"layoutWidget4", "QWidget", "splitter_4"},
        {"label_17", "QLabel", "layoutWidget4", {}, "起 始 地 址 ："},
        {"Config_Vask_SBox_StartId", "QSpinBox", "layoutWidget4", {}, "", "", {}, SpinRange{1, 255, 1, 1}},
        {"layoutWidget5", "QWidget", "splitter_4"},
        {"label_18", "QLabel", "layoutWidget5", {}, "结 束 地 址 ："},
        {"Config_Vask_SBox_EndId", "QSpinBox", "layoutWidget5", {}, "", "", {}, SpinRange{1, 255, 1, 1}},
        {"layoutWidget6", "QWidget", "splitter_4"},
        {"label_19", "QLabel", "layoutWidget6", {}, "配 置 间 隔 ："},
        {"Config_Vask_SBox_Time", "QSpinBox", "layoutWidget6", {}, "", "", {}, SpinRange{0, 10000, 500, 2000}},
        {"groupBox_6", "QGroupBox", "MTO_Net", r(350, 160, 301, 211), "设备介绍", grey},
        {"Harnoth", "QWidget", "ConfigTabWigdet", {}, "Harnoth"},
        {"groupBox", "QGroupBox", "RF_Reset", r(0, 100, 161, 381), "公司简介：", grey},
        {"Config_Lab_SerialStatus", "QLabel", "RF_Reset", r(30, 50, 91, 21), "未打开任何串口！"},
        {"splitter_6", "QSplitter", "RF_Reset", r(0, 20, 141, 20)},
        {"label_2", "QLabel", "splitter_6", {}, " 串 口 号 ："},
        {"Config_CBox_SerialCom", "QComboBox", "splitter_6"},
        {"splitter_5", "QSplitter", "RF_Reset", r(160, 10, 375, 41)},
        {"Config_Butt_OpenSerial", "QPushButton", "splitter_5", {}, "打开串口", "background-color: rgb(185, 185, 185);"},
        {"splitter", "QSplitter", "splitter_5"},
        {"Config_Butt_ReadParam", "QPushButton", "splitter", {}, "读取参数", grey},
        {"Config_Butt_WriteParam", "QPushButton", "splitter", {}, "写入参数", grey},
        {"Config_Butt_RecoverParam", "QPushButton", "splitter", {}, "恢复参数", grey},
        {"Config_Butt_ResetDevice", "QPushButton", "splitter", {}, "设备复位", grey},
    };
    // The reference stays valid for the whole run because rows is static.
    return rows;
}

} // namespace

// Every slot builds its own WindowFixture, so nothing one check changes in the window reaches
// another; each _data slot feeds rows to the slot of the same name without the suffix.
class TestConfigForm : public QObject
{
    Q_OBJECT

private slots:
    void windowStartsOnTheConfigurationPage();
    // QtTest runs formMatchesTheTable once for each row added here.
    void formMatchesTheTable_data();
    void formMatchesTheTable();
    void childrenInCreationAndRaiseOrder();
    void layoutsOfRowsAndGroups();
    void roleButtonsExcludeEachOther();
    void portList_data();
    void portList();
    void windowEndsTheEventLoop_data();
    void windowEndsTheEventLoop();
};

// Checks the fresh window: title, title-bar buttons, a fixed size, the pages shown first, and
// which controls start disabled and which enabled.
void TestConfigForm::windowStartsOnTheConfigurationPage()
{
    WindowFixture win;
    Dialog *d = win.dialog();
    QCOMPARE(d->windowTitle(), QStringLiteral("Mirta参数配置及测试软件_V1.2"));
    const Qt::WindowFlags flags = d->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // No maximize button fits the size below, where minimum, maximum and current size are all 817
    // by 582, so the window cannot be resized.
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    QCOMPARE(d->size(), QSize(817, 582));
    QCOMPARE(d->minimumSize(), QSize(817, 582));
    QCOMPARE(d->maximumSize(), QSize(817, 582));
    // The dialog itself has no style sheet; colours come only from the sheets set on single
    // widgets, such as grey.
    QCOMPARE(d->styleSheet(), QString());

    auto *mainTabs = win.w<QTabWidget>("MainTabWigdet");
    auto *configTabs = win.w<QTabWidget>("ConfigTabWigdet");
    // Both lookups are checked before tabText dereferences them.
    QVERIFY(mainTabs && configTabs);
    // The current tab is compared by its text, not by its index.
    QCOMPARE(mainTabs->tabText(mainTabs->currentIndex()), QStringLiteral("模块配置"));
    QCOMPARE(configTabs->tabText(configTabs->currentIndex()), QStringLiteral("  Vask "));
    // Two pages: "  Vask " and "Harnoth", the two rows of the table whose parent is
    // ConfigTabWigdet.
    QCOMPARE(configTabs->count(), 2);

    // The four parameter groups, the device buttons and auto-configure start disabled; QVERIFY2
    // prints the object name of the widget that fails.
    for (const char *name : {"Config_Vask_UartGBox", "Config_Vask_Rf_GBox", "Config_Vask_Sys_GBox",
                             "Config_Vask_AtuoNet_GBox", "Config_Butt_ReadParam", "Config_Butt_WriteParam",
                             "Config_Butt_RecoverParam", "Config_Butt_ResetDevice", "Config_Vask_Butt_AutoConfig"})
        QVERIFY2(!win.w<QWidget>(name)->isEnabled(), name);
    // The port controls, the status label and the device description group start enabled.
    for (const char *name :
         {"Config_Butt_OpenSerial", "Config_CBox_SerialCom", "Config_Lab_SerialStatus", "groupBox_6"})
        QVERIFY2(win.w<QWidget>(name)->isEnabled(), name);
    // Set only by the constructor's own call, not by a page change.
    QCOMPARE(win.text("Config_Butt_OpenSerial"), QStringLiteral("打开串口"));
}

void TestConfigForm::formMatchesTheTable_data()
{
    QTest::addColumn<int>("row");
    // Each row is named after its widget, so a failure reports the widget and not a number;
    // calling formRows() each time only returns the static list.
    for (int i = 0; i < formRows().size(); ++i)
        QTest::newRow(qPrintable(formRows()[i].name)) << i;
}

void TestConfigForm::formMatchesTheTable()
{
    QFETCH(int, row);
    WindowFixture win;
    // A new window per row, so whatever one row's check does to the form cannot spill into the
    // next.
    checkFormRow(win.dialog(), formRows()[row], {"splitter_2", "splitter_3", "splitter_4"});
}

// A widget's child list follows creation order, except that raise() moves a child to the end, so
// the order shows both how the form was built and which widget lies on top.
void TestConfigForm::childrenInCreationAndRaiseOrder()
{
    WindowFixture win;
    // A failed lookup yields "<missing>" rather than a null pointer, so it shows up as a readable
    // mismatch in QCOMPARE.
    auto children = [&](const char *name) {
        QWidget *o = win.dialog()->findChild<QWidget *>(QString::fromLatin1(name));
        return o ? childWidgetNames(o) : QStringList{"<missing>"};
    };
    QCOMPARE(children("RF_Reset"),
             (QStringList{"ConfigTabWigdet", "groupBox", "Config_Lab_SerialStatus", "splitter_6", "splitter_5"}));
    QCOMPARE(children("MTO_Net"),
             (QStringList{"Config_Vask_UartGBox", "Config_Vask_Rf_GBox", "Config_Vask_Sys_GBox",
                          "Config_Vask_AtuoNet_GBox", "groupBox_6"}));
    QCOMPARE(children("splitter_2"), (QStringList{"layoutWidget", "layoutWidget1", "layoutWidget_2"}));
    QCOMPARE(children("splitter_3"), (QStringList{"layoutWidget2", "layoutWidget_4", "layoutWidget_5"}));
    QCOMPARE(children("splitter_4"), (QStringList{"layoutWidget4", "layoutWidget5", "layoutWidget6"}));
    QCOMPARE(children("layoutWidget3"),
             (QStringList{"Config_Vask_RButt_Master", "Config_Vask_RButt_Slaver", "label_10", "Config_Vask_SBox_NetId",
                          "label_11", "Config_Vask_SBox_DeviceId", "label_12", "Config_Vask_SBox_WakeTime", "label_16",
                          "Config_Vask_CBox_SystemLevel", "Config_Vask_MasterAddr", "Config_Vask_SlaverAddr",
                          "Config_Vask_MasterTrans", "Config_Vask_Aux", "Config_Vask_FlishPacket"}));
    // splitter is itself a child of splitter_5 and holds the four parameter buttons.
    QCOMPARE(children("splitter_5"), (QStringList{"Config_Butt_OpenSerial", "splitter"}));
    QCOMPARE(children("splitter"),
             (QStringList{"Config_Butt_ReadParam", "Config_Butt_WriteParam", "Config_Butt_RecoverParam",
                          "Config_Butt_ResetDevice"}));
    QCOMPARE(children("splitter_6"), (QStringList{"label_2", "Config_CBox_SerialCom"}));
    // Built as button, label, splitter and then raised so that the label lies on top.
    QCOMPARE(children("Config_Vask_AtuoNet_GBox"),
             (QStringList{"splitter_4", "Config_Vask_Butt_AutoConfig", "Config_Vask_Lab_AutoStatus"}));
}

// Checks the layouts the table cannot express, then the two nested columns inside layoutWidget3 by
// hand.
void TestConfigForm::layoutsOfRowsAndGroups()
{
    WindowFixture win;
    checkLayoutRows(
        win.dialog(),
        {
            {"verticalLayout_3", "QVBoxLayout", "Config_Vask_UartGBox", 11, {"splitter_2"}},
            {"horizontalLayout", "QHBoxLayout", "layoutWidget", 0, {"label_4", "Config_Vask_CBox_BaudRate"}},
            {"horizontalLayout_2", "QHBoxLayout", "layoutWidget1", 0, {"label_5", "Config_Vask_CBox_Parity"}},
            {"horizontalLayout_3", "QHBoxLayout", "layoutWidget_2", 0, {"label_6", "Config_Vask_CBox_StopBit"}},
            {"horizontalLayout_4", "QHBoxLayout", "layoutWidget2", 0, {"label_7", "Config_Vask_SBox_Channel"}},
            {"horizontalLayout_5", "QHBoxLayout", "layoutWidget_4", 0, {"label_8", "Config_Vask_CBox_AirSpeed"}},
            {"horizontalLayout_6", "QHBoxLayout", "layoutWidget_5", 0, {"label_9", "Config_Vask_CBox_PowerLevel"}},
            {"horizontalLayout_15", "QHBoxLayout", "layoutWidget3", 0, {"verticalLayout_5", "verticalLayout_6"}},
            {"horizontalLayout_17", "QHBoxLayout", "layoutWidget4", 0, {"label_17", "Config_Vask_SBox_StartId"}},
            {"horizontalLayout_18", "QHBoxLayout", "layoutWidget5", 0, {"label_18", "Config_Vask_SBox_EndId"}},
            {"horizontalLayout_19", "QHBoxLayout", "layoutWidget6", 0, {"label_19", "Config_Vask_SBox_Time"}},
        });
    // Stop here if a layout was missing or wrong, because the code below dereferences layout() and
    // itemAt() without checks.
    if (QTest::currentTestFailed())
        return;
    // These three group boxes place their children by fixed geometry (splitter_3, layoutWidget3
    // and splitter_4 carry rectangles in the table), so they must have no layout.
    for (const char *name : {"Config_Vask_Rf_GBox", "Config_Vask_Sys_GBox", "Config_Vask_AtuoNet_GBox"})
        QVERIFY2(!win.w<QWidget>(name)->layout(), name);

    // outer is horizontalLayout_15; its two items are verticalLayout_5 and verticalLayout_6,
    // listed in the table above.
    QLayout *outer = win.w<QWidget>("layoutWidget3")->layout();
    QLayout *left = outer->itemAt(0)->layout();
    QLayout *right = outer->itemAt(1)->layout();
    QCOMPARE(left->metaObject()->className(), "QVBoxLayout");
    QCOMPARE(right->metaObject()->className(), "QVBoxLayout");
    // The left column has five rows: item 0 holds the two role radio buttons and item 4 holds the
    // system-level label and combo box.
    QCOMPARE(itemNames(left),
             (QStringList{"horizontalLayout_10", "horizontalLayout_7", "horizontalLayout_8", "horizontalLayout_9",
                          "horizontalLayout_14"}));
    QCOMPARE(itemNames(right),
             (QStringList{"Config_Vask_MasterAddr", "Config_Vask_SlaverAddr", "Config_Vask_MasterTrans",
                          "Config_Vask_Aux", "Config_Vask_FlishPacket"}));
    QCOMPARE(itemNames(left->itemAt(0)->layout()),
             (QStringList{"Config_Vask_RButt_Master", "Config_Vask_RButt_Slaver"}));
    QCOMPARE(itemNames(left->itemAt(4)->layout()), (QStringList{"label_16", "Config_Vask_CBox_SystemLevel"}));
    // Only the two columns and the first two rows of the left column are held to spacing 6 and
    // zero margins; rows 2 to 4 are not checked.
    for (QLayout *nested : {left, right, left->itemAt(0)->layout(), left->itemAt(1)->layout()}) {
        QCOMPARE(nested->spacing(), 6);
        QCOMPARE(nested->contentsMargins(), QMargins(0, 0, 0, 0));
    }
}

// The two radio buttons share a parent, and Qt makes sibling radio buttons auto-exclusive:
// checking one unchecks the other. Neither starts checked.
void TestConfigForm::roleButtonsExcludeEachOther()
{
    WindowFixture win;
    auto *master = win.w<QRadioButton>("Config_Vask_RButt_Master");
    auto *slave = win.w<QRadioButton>("Config_Vask_RButt_Slaver");
    QVERIFY(!master->isChecked() && !slave->isChecked());
    master->setChecked(true);
    slave->setChecked(true);
    QVERIFY(!master->isChecked());
    master->setChecked(true);
    QVERIFY(!slave->isChecked());
}

// One case with two ports and one with none, which leaves the combo box empty.
void TestConfigForm::portList_data()
{
    QTest::addColumn<QStringList>("ports");
    QTest::newRow("COM1 and COM3") << QStringList{"COM1", "COM3"};
    QTest::newRow("no port") << QStringList{};
}

void TestConfigForm::portList()
{
    QFETCH(QStringList, ports);
    // The fixture is given the port names that the window should list.
    WindowFixture win(ports);
    auto *box = win.w<QComboBox>("Config_CBox_SerialCom");
    QCOMPARE(itemTexts(box), ports);
    // With no items the combo box's current text is an empty string.
    QCOMPARE(box->currentText(), ports.isEmpty() ? QString() : ports.first());
    // Listing ports must not change the status label; only opening one would.
    QCOMPARE(win.text("Config_Lab_SerialStatus"), QStringLiteral("未打开任何串口！"));
}

void TestConfigForm::windowEndsTheEventLoop_data()
{
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("Esc") << true;
    QTest::newRow("close button") << false;
}

// Opens a real port, dismisses the window in one of two ways, and checks that the event loop ends
// with code 0, the dialog is rejected, and the port stays open until the window is destroyed.
void TestConfigForm::windowEndsTheEventLoop()
{
    QFETCH(bool, byEsc);
    // The line's portName is the only port handed to the window, so the open button acts on it.
    PtyLine line;
    // Held in a unique_ptr so the window can be destroyed partway through the test, at win.reset()
    // below.
    auto win = std::make_unique<WindowFixture>(QStringList{line.portName()});
    Dialog *d = win->dialog();
    win->click("Config_Butt_OpenSerial");
    // Waits up to 2000 ms for the open click to reach the other end of the line.
    QVERIFY(rig::spinUntil([&] { return line.peerOpened(); }, 2000));

    // Delayed by 50 ms so that Esc or close arrives only once exec() below is running; d as the
    // context drops the call if the dialog is gone.
    QTimer::singleShot(50, d, [d, byEsc] {
        if (byEsc)
            QTest::keyClick(d, Qt::Key_Escape);
        else
            d->close();
    });
    // A loop that does not end by itself would hang the test; 99 tells that case apart.
    QTimer guard;
    guard.setSingleShot(true);
    // After 5000 ms the guard ends the loop with 99, a code that a normal close never gives.
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { qApp->exit(99); });
    guard.start(5000);
    // Hiding the last visible window quits the application's loop with 0, since Qt quits on last
    // window closed by default.
    const int result = qApp->exec();
    // Stopped so it cannot fire into a later event loop.
    guard.stop();
    QCOMPARE(result, 0);
    QVERIFY(!d->isVisible());
    // Esc on a QDialog calls reject(), and closing it also rejects, so both rows expect Rejected.
    QCOMPARE(d->result(), int(QDialog::Rejected));

    QVERIFY(!line.hungUp()); // hiding the window leaves the port as it was
    // Destroys the fixture and its window; only then must the line see the hang-up.
    win.reset();
    QVERIFY(rig::spinUntil([&] { return line.hungUp(); }, 2000));
}

// QTEST_MAIN creates the QApplication and runs the private slots in order; the .moc include
// supplies the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(TestConfigForm)
#include "test_configform.moc"
