// The window as it opens and the configuration page as the form builds it: every widget where
// the user expects it, with its texts, items and limits, and the window ending cleanly.

#include "config_bench.h"
#include "fixture.h"
#include "ptyline.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QtTest>

namespace {

const char *const grey = "background-color: rgb(244, 244, 244);";

struct FormRow {
    const char *name;
    const char *cls;
    const char *parent;
    QRect geometry;           // null: placed by its layout or splitter
    const char *text;         // label/button text, group-box title or tab title; nullptr: none
    QStringList items;
    int min, max, step, value; // spin boxes only (min > max: not a spin box)
    const char *styleSheet;
};

QRect r(int x, int y, int w, int h)
{
    return QRect(x, y, w, h);
}

constexpr int NS = 1, NX = 0; // "no spin": min > max

const QList<FormRow> &formRows()
{
    static const QList<FormRow> rows = {
        {"RF_Reset", "QWidget", "MainTabWigdet", {}, "模块配置", {}, NS, NX, 0, 0, ""},
        {"ConfigTabWigdet", "QTabWidget", "RF_Reset", r(160, 80, 661, 401), nullptr, {}, NS, NX, 0, 0, ""},
        {"MTO_Net", "QWidget", "ConfigTabWigdet", {}, "  Vask ", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_UartGBox", "QGroupBox", "MTO_Net", r(11, 10, 163, 141), "串口参数", {}, NS, NX, 0, 0, ""},
        {"splitter_2", "QSplitter", "Config_Vask_UartGBox", {}, nullptr, {}, NS, NX, 0, 0, ""},
        {"layoutWidget", "QWidget", "splitter_2", {}, nullptr, {}, NS, NX, 0, 0, ""},
        {"label_4", "QLabel", "layoutWidget", {}, " 波 特 率 ：", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_CBox_BaudRate", "QComboBox", "layoutWidget", {}, nullptr,
         {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}, NS, NX, 0, 0, ""},
        {"layoutWidget1", "QWidget", "splitter_2", {}, nullptr, {}, NS, NX, 0, 0, ""},
        {"label_5", "QLabel", "layoutWidget1", {}, " 校 验 位 ：", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_CBox_Parity", "QComboBox", "layoutWidget1", {}, nullptr, {"None", "Even", "Odd"}, NS, NX, 0, 0,
         ""},
        {"layoutWidget_2", "QWidget", "splitter_2", {}, nullptr, {}, NS, NX, 0, 0, ""},
        {"label_6", "QLabel", "layoutWidget_2", {}, " 停 止 位 ：", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_CBox_StopBit", "QComboBox", "layoutWidget_2", {}, nullptr, {"1 位", "2 位", "1.5位"}, NS, NX, 0,
         0, ""},
        {"Config_Vask_Rf_GBox", "QGroupBox", "MTO_Net", r(179, 10, 161, 141), "无线参数", {}, NS, NX, 0, 0, ""},
        {"splitter_3", "QSplitter", "Config_Vask_Rf_GBox", r(11, 23, 141, 111), nullptr, {}, NS, NX, 0, 0, ""},
        {"layoutWidget2", "QWidget", "splitter_3", {}, nullptr, {}, NS, NX, 0, 0, ""},
        {"label_7", "QLabel", "layoutWidget2", {}, " 信    道：", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_SBox_Channel", "QSpinBox", "layoutWidget2", {}, nullptr, {}, 0, 255, 1, 0, ""},
        {"layoutWidget_4", "QWidget", "splitter_3", {}, nullptr, {}, NS, NX, 0, 0, ""},
        {"label_8", "QLabel", "layoutWidget_4", {}, " 空    速：", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_CBox_AirSpeed", "QComboBox", "layoutWidget_4", {}, nullptr, {"1K", "5K", "10K", "20K", "40K"},
         NS, NX, 0, 0, ""},
        {"layoutWidget_5", "QWidget", "splitter_3", {}, nullptr, {}, NS, NX, 0, 0, ""},
        {"label_9", "QLabel", "layoutWidget_5", {}, " 功    率：", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_CBox_PowerLevel", "QComboBox", "layoutWidget_5", {}, nullptr, {"11dB", "14dB", "17dB", "20dB"},
         NS, NX, 0, 0, ""},
        {"Config_Vask_Sys_GBox", "QGroupBox", "MTO_Net", r(11, 160, 331, 211), "系统参数", {}, NS, NX, 0, 0, ""},
        {"layoutWidget3", "QWidget", "Config_Vask_Sys_GBox", r(10, 22, 311, 181), nullptr, {}, NS, NX, 0, 0, ""},
        {"Config_Vask_RButt_Master", "QRadioButton", "layoutWidget3", {}, "主设备", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_RButt_Slaver", "QRadioButton", "layoutWidget3", {}, "从设备", {}, NS, NX, 0, 0, ""},
        {"label_10", "QLabel", "layoutWidget3", {}, "组    号 ：", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_SBox_NetId", "QSpinBox", "layoutWidget3", {}, nullptr, {}, 0, 255, 1, 0, ""},
        {"label_11", "QLabel", "layoutWidget3", {}, "设备地址 ：", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_SBox_DeviceId", "QSpinBox", "layoutWidget3", {}, nullptr, {}, 1, 255, 1, 1, ""},
        {"label_12", "QLabel", "layoutWidget3", {}, "唤醒时间 ：", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_SBox_WakeTime", "QSpinBox", "layoutWidget3", {}, nullptr, {}, 0, 255, 1, 0, ""},
        {"label_16", "QLabel", "layoutWidget3", {}, "系统性能 ：", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_CBox_SystemLevel", "QComboBox", "layoutWidget3", {}, nullptr,
         {" 平衡模式", " 性能优先", " 功耗优先"}, NS, NX, 0, 0, ""},
        {"Config_Vask_MasterAddr", "QCheckBox", "layoutWidget3", {}, "使能主机地址输出", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_SlaverAddr", "QCheckBox", "layoutWidget3", {}, "使能从机地址输出", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_MasterTrans", "QCheckBox", "layoutWidget3", {}, "使能主机下发功能", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_Aux", "QCheckBox", "layoutWidget3", {}, "使能 AUX输出功能", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_FlishPacket", "QCheckBox", "layoutWidget3", {}, "使能整包数据输出", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_AtuoNet_GBox", "QGroupBox", "MTO_Net", r(350, 10, 301, 141), "组网配置", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_Butt_AutoConfig", "QPushButton", "Config_Vask_AtuoNet_GBox", r(200, 80, 75, 41), "自动配置", {},
         NS, NX, 0, 0, grey},
        {"Config_Vask_Lab_AutoStatus", "QLabel", "Config_Vask_AtuoNet_GBox", r(180, 30, 121, 31), " 自动配置未启动！",
         {}, NS, NX, 0, 0, ""},
        {"splitter_4", "QSplitter", "Config_Vask_AtuoNet_GBox", r(11, 21, 161, 111), nullptr, {}, NS, NX, 0, 0, ""},
        {"layoutWidget4", "QWidget", "splitter_4", {}, nullptr, {}, NS, NX, 0, 0, ""},
        {"label_17", "QLabel", "layoutWidget4", {}, "起 始 地 址 ：", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_SBox_StartId", "QSpinBox", "layoutWidget4", {}, nullptr, {}, 1, 255, 1, 1, ""},
        {"layoutWidget5", "QWidget", "splitter_4", {}, nullptr, {}, NS, NX, 0, 0, ""},
        {"label_18", "QLabel", "layoutWidget5", {}, "结 束 地 址 ：", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_SBox_EndId", "QSpinBox", "layoutWidget5", {}, nullptr, {}, 1, 255, 1, 1, ""},
        {"layoutWidget6", "QWidget", "splitter_4", {}, nullptr, {}, NS, NX, 0, 0, ""},
        {"label_19", "QLabel", "layoutWidget6", {}, "配 置 间 隔 ：", {}, NS, NX, 0, 0, ""},
        {"Config_Vask_SBox_Time", "QSpinBox", "layoutWidget6", {}, nullptr, {}, 0, 10000, 500, 2000, ""},
        {"groupBox_6", "QGroupBox", "MTO_Net", r(350, 160, 301, 211), "设备介绍", {}, NS, NX, 0, 0, grey},
        {"Harnoth", "QWidget", "ConfigTabWigdet", {}, "Harnoth", {}, NS, NX, 0, 0, ""},
        {"groupBox", "QGroupBox", "RF_Reset", r(0, 100, 161, 381), "公司简介：", {}, NS, NX, 0, 0, grey},
        {"Config_Lab_SerialStatus", "QLabel", "RF_Reset", r(30, 50, 91, 21), "未打开任何串口！", {}, NS, NX, 0, 0, ""},
        {"splitter_6", "QSplitter", "RF_Reset", r(0, 20, 141, 20), nullptr, {}, NS, NX, 0, 0, ""},
        {"label_2", "QLabel", "splitter_6", {}, " 串 口 号 ：", {}, NS, NX, 0, 0, ""},
        {"Config_CBox_SerialCom", "QComboBox", "splitter_6", {}, nullptr, {}, NS, NX, 0, 0, ""},
        {"splitter_5", "QSplitter", "RF_Reset", r(160, 10, 375, 41), nullptr, {}, NS, NX, 0, 0, ""},
        {"Config_Butt_OpenSerial", "QPushButton", "splitter_5", {}, "打开串口", {}, NS, NX, 0, 0,
         "background-color: rgb(185, 185, 185);"},
        {"splitter", "QSplitter", "splitter_5", {}, nullptr, {}, NS, NX, 0, 0, ""},
        {"Config_Butt_ReadParam", "QPushButton", "splitter", {}, "读取参数", {}, NS, NX, 0, 0, grey},
        {"Config_Butt_WriteParam", "QPushButton", "splitter", {}, "写入参数", {}, NS, NX, 0, 0, grey},
        {"Config_Butt_RecoverParam", "QPushButton", "splitter", {}, "恢复参数", {}, NS, NX, 0, 0, grey},
        {"Config_Butt_ResetDevice", "QPushButton", "splitter", {}, "设备复位", {}, NS, NX, 0, 0, grey},
    };
    return rows;
}

// Tab pages live in the tab widget's stack; the user knows them by their tab widget.
QString parentName(QWidget *widget)
{
    QWidget *parent = widget->parentWidget();
    if (parent && qobject_cast<QTabWidget *>(parent->parentWidget()) && parent->objectName() == "qt_tabwidget_stackedwidget")
        parent = parent->parentWidget();
    return parent ? parent->objectName() : QString();
}

QString titleOrText(QWidget *widget, const QString &parent, QWidget *parentWidget)
{
    if (auto *box = qobject_cast<QGroupBox *>(widget))
        return box->title();
    if (qobject_cast<QAbstractSpinBox *>(widget))
        return QString();
    if (auto *tabs = qobject_cast<QTabWidget *>(parentWidget); tabs && parent == tabs->objectName())
        return tabs->tabText(tabs->indexOf(widget));
    const QVariant text = widget->property("text");
    return text.isValid() ? text.toString() : QString();
}

// A splitter's order is its own widget order; its child list is reshuffled by its handles.
QStringList childWidgetNames(QObject *parent)
{
    QStringList names;
    if (auto *splitter = qobject_cast<QSplitter *>(parent)) {
        for (int i = 0; i < splitter->count(); ++i)
            names << splitter->widget(i)->objectName();
        return names;
    }
    for (QObject *child : parent->children())
        if (child->isWidgetType() && !child->objectName().startsWith("qt_"))
            names << child->objectName();
    return names;
}

} // namespace

class TestConfigForm : public QObject
{
    Q_OBJECT

private slots:
    void windowStartsOnTheConfigurationPage();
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

void TestConfigForm::windowStartsOnTheConfigurationPage()
{
    WindowFixture win;
    Dialog *d = win.dialog();
    QCOMPARE(d->windowTitle(), QStringLiteral("Mirta参数配置及测试软件_V1.2"));
    const Qt::WindowFlags flags = d->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    QCOMPARE(d->size(), QSize(817, 582));
    QCOMPARE(d->minimumSize(), QSize(817, 582));
    QCOMPARE(d->maximumSize(), QSize(817, 582));
    QCOMPARE(d->styleSheet(), QString());

    auto *mainTabs = win.w<QTabWidget>("MainTabWigdet");
    auto *configTabs = win.w<QTabWidget>("ConfigTabWigdet");
    QVERIFY(mainTabs && configTabs);
    QCOMPARE(mainTabs->tabText(mainTabs->currentIndex()), QStringLiteral("模块配置"));
    QCOMPARE(configTabs->tabText(configTabs->currentIndex()), QStringLiteral("  Vask "));
    QCOMPARE(configTabs->count(), 2);

    for (const char *name : {"Config_Vask_UartGBox", "Config_Vask_Rf_GBox", "Config_Vask_Sys_GBox",
                             "Config_Vask_AtuoNet_GBox", "Config_Butt_ReadParam", "Config_Butt_WriteParam",
                             "Config_Butt_RecoverParam", "Config_Butt_ResetDevice", "Config_Vask_Butt_AutoConfig"})
        QVERIFY2(!win.w<QWidget>(name)->isEnabled(), name);
    for (const char *name : {"Config_Butt_OpenSerial", "Config_CBox_SerialCom", "Config_Lab_SerialStatus", "groupBox_6"})
        QVERIFY2(win.w<QWidget>(name)->isEnabled(), name);
    // Set only by the constructor's own call, not by a page change.
    QCOMPARE(win.text("Config_Butt_OpenSerial"), QStringLiteral("打开串口"));
}

void TestConfigForm::formMatchesTheTable_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < formRows().size(); ++i)
        QTest::newRow(formRows()[i].name) << i;
}

void TestConfigForm::formMatchesTheTable()
{
    QFETCH(int, row);
    const FormRow &e = formRows()[row];
    WindowFixture win;
    auto *widget = win.dialog()->findChild<QWidget *>(QString::fromLatin1(e.name));
    QVERIFY2(widget, e.name);
    QCOMPARE(widget->metaObject()->className(), e.cls);
    QCOMPARE(parentName(widget), QString::fromLatin1(e.parent));
    if (!e.geometry.isNull())
        QCOMPARE(widget->geometry(), e.geometry);
    QCOMPARE(widget->styleSheet(), QString::fromUtf8(e.styleSheet));
    QWidget *owner = win.dialog()->findChild<QWidget *>(QString::fromLatin1(e.parent));
    QCOMPARE(titleOrText(widget, QString::fromLatin1(e.parent), owner), e.text ? QString::fromUtf8(e.text) : QString());

    if (auto *box = qobject_cast<QComboBox *>(widget)) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        QCOMPARE(items, e.items);
        QCOMPARE(box->currentIndex(), e.items.isEmpty() ? -1 : 0);
        QVERIFY(!box->isEditable());
    }
    if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
        QCOMPARE(spin->minimum(), e.min);
        QCOMPARE(spin->maximum(), e.max);
        QCOMPARE(spin->singleStep(), e.step);
        QCOMPARE(spin->value(), e.value);
    } else {
        QVERIFY(e.min > e.max);
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QVERIFY(!button->isChecked());
    if (auto *splitter = qobject_cast<QSplitter *>(widget)) {
        const bool vertical = QByteArray(e.name) == "splitter_2" || QByteArray(e.name) == "splitter_3"
            || QByteArray(e.name) == "splitter_4";
        QCOMPARE(splitter->orientation(), vertical ? Qt::Vertical : Qt::Horizontal);
    }
}

void TestConfigForm::childrenInCreationAndRaiseOrder()
{
    WindowFixture win;
    auto children = [&](const char *name) {
        QObject *o = win.dialog()->findChild<QObject *>(QString::fromLatin1(name));
        return o ? childWidgetNames(o) : QStringList{"<missing>"};
    };
    QCOMPARE(children("RF_Reset"),
             (QStringList{"ConfigTabWigdet", "groupBox", "Config_Lab_SerialStatus", "splitter_6", "splitter_5"}));
    QCOMPARE(children("MTO_Net"), (QStringList{"Config_Vask_UartGBox", "Config_Vask_Rf_GBox", "Config_Vask_Sys_GBox",
                                               "Config_Vask_AtuoNet_GBox", "groupBox_6"}));
    QCOMPARE(children("splitter_2"), (QStringList{"layoutWidget", "layoutWidget1", "layoutWidget_2"}));
    QCOMPARE(children("splitter_3"), (QStringList{"layoutWidget2", "layoutWidget_4", "layoutWidget_5"}));
    QCOMPARE(children("splitter_4"), (QStringList{"layoutWidget4", "layoutWidget5", "layoutWidget6"}));
    QCOMPARE(children("layoutWidget3"),
             (QStringList{"Config_Vask_RButt_Master", "Config_Vask_RButt_Slaver", "label_10", "Config_Vask_SBox_NetId",
                          "label_11", "Config_Vask_SBox_DeviceId", "label_12", "Config_Vask_SBox_WakeTime", "label_16",
                          "Config_Vask_CBox_SystemLevel", "Config_Vask_MasterAddr", "Config_Vask_SlaverAddr",
                          "Config_Vask_MasterTrans", "Config_Vask_Aux", "Config_Vask_FlishPacket"}));
    QCOMPARE(children("splitter_5"), (QStringList{"Config_Butt_OpenSerial", "splitter"}));
    QCOMPARE(children("splitter"), (QStringList{"Config_Butt_ReadParam", "Config_Butt_WriteParam",
                                                "Config_Butt_RecoverParam", "Config_Butt_ResetDevice"}));
    QCOMPARE(children("splitter_6"), (QStringList{"label_2", "Config_CBox_SerialCom"}));
    // Built as button, label, splitter and then raised so that the label lies on top.
    QCOMPARE(children("Config_Vask_AtuoNet_GBox"),
             (QStringList{"splitter_4", "Config_Vask_Butt_AutoConfig", "Config_Vask_Lab_AutoStatus"}));
}

void TestConfigForm::layoutsOfRowsAndGroups()
{
    WindowFixture win;
    struct L {
        const char *holder;
        const char *layout;
        const char *cls;
        int margin;
        QStringList widgets; // in layout order; nested layouts shown as their names
    };
    const QList<L> layouts = {
        {"Config_Vask_UartGBox", "verticalLayout_3", "QVBoxLayout", 11, {"splitter_2"}},
        {"layoutWidget", "horizontalLayout", "QHBoxLayout", 0, {"label_4", "Config_Vask_CBox_BaudRate"}},
        {"layoutWidget1", "horizontalLayout_2", "QHBoxLayout", 0, {"label_5", "Config_Vask_CBox_Parity"}},
        {"layoutWidget_2", "horizontalLayout_3", "QHBoxLayout", 0, {"label_6", "Config_Vask_CBox_StopBit"}},
        {"layoutWidget2", "horizontalLayout_4", "QHBoxLayout", 0, {"label_7", "Config_Vask_SBox_Channel"}},
        {"layoutWidget_4", "horizontalLayout_5", "QHBoxLayout", 0, {"label_8", "Config_Vask_CBox_AirSpeed"}},
        {"layoutWidget_5", "horizontalLayout_6", "QHBoxLayout", 0, {"label_9", "Config_Vask_CBox_PowerLevel"}},
        {"layoutWidget3", "horizontalLayout_15", "QHBoxLayout", 0, {"verticalLayout_5", "verticalLayout_6"}},
        {"layoutWidget4", "horizontalLayout_17", "QHBoxLayout", 0, {"label_17", "Config_Vask_SBox_StartId"}},
        {"layoutWidget5", "horizontalLayout_18", "QHBoxLayout", 0, {"label_18", "Config_Vask_SBox_EndId"}},
        {"layoutWidget6", "horizontalLayout_19", "QHBoxLayout", 0, {"label_19", "Config_Vask_SBox_Time"}},
    };
    auto itemNames = [](QLayout *layout) {
        QStringList names;
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            names << (item->widget() ? item->widget()->objectName() : item->layout()->objectName());
        }
        return names;
    };
    for (const L &l : layouts) {
        QWidget *holder = win.w<QWidget>(l.holder);
        QVERIFY2(holder && holder->layout(), l.holder);
        QLayout *layout = holder->layout();
        QCOMPARE(layout->objectName(), QString::fromLatin1(l.layout));
        QCOMPARE(layout->metaObject()->className(), l.cls);
        QCOMPARE(layout->spacing(), 6);
        QCOMPARE(layout->contentsMargins(), QMargins(l.margin, l.margin, l.margin, l.margin));
        QCOMPARE(itemNames(layout), l.widgets);
    }
    for (const char *name : {"Config_Vask_Rf_GBox", "Config_Vask_Sys_GBox", "Config_Vask_AtuoNet_GBox"})
        QVERIFY2(!win.w<QWidget>(name)->layout(), name);

    QLayout *outer = win.w<QWidget>("layoutWidget3")->layout();
    QLayout *left = outer->itemAt(0)->layout();
    QLayout *right = outer->itemAt(1)->layout();
    QCOMPARE(left->metaObject()->className(), "QVBoxLayout");
    QCOMPARE(right->metaObject()->className(), "QVBoxLayout");
    QCOMPARE(itemNames(left), (QStringList{"horizontalLayout_10", "horizontalLayout_7", "horizontalLayout_8",
                                           "horizontalLayout_9", "horizontalLayout_14"}));
    QCOMPARE(itemNames(right), (QStringList{"Config_Vask_MasterAddr", "Config_Vask_SlaverAddr",
                                            "Config_Vask_MasterTrans", "Config_Vask_Aux", "Config_Vask_FlishPacket"}));
    QCOMPARE(itemNames(left->itemAt(0)->layout()), (QStringList{"Config_Vask_RButt_Master", "Config_Vask_RButt_Slaver"}));
    QCOMPARE(itemNames(left->itemAt(4)->layout()), (QStringList{"label_16", "Config_Vask_CBox_SystemLevel"}));
    for (QLayout *nested : {left, right, left->itemAt(0)->layout(), left->itemAt(1)->layout()}) {
        QCOMPARE(nested->spacing(), 6);
        QCOMPARE(nested->contentsMargins(), QMargins(0, 0, 0, 0));
    }
}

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

void TestConfigForm::portList_data()
{
    QTest::addColumn<QStringList>("ports");
    QTest::newRow("COM1 and COM3") << QStringList{"COM1", "COM3"};
    QTest::newRow("no port") << QStringList{};
}

void TestConfigForm::portList()
{
    QFETCH(QStringList, ports);
    WindowFixture win(ports);
    auto *box = win.w<QComboBox>("Config_CBox_SerialCom");
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    QCOMPARE(items, ports);
    QCOMPARE(box->currentText(), ports.isEmpty() ? QString() : ports.first());
    QCOMPARE(win.text("Config_Lab_SerialStatus"), QStringLiteral("未打开任何串口！"));
}

void TestConfigForm::windowEndsTheEventLoop_data()
{
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("Esc") << true;
    QTest::newRow("close button") << false;
}

void TestConfigForm::windowEndsTheEventLoop()
{
    QFETCH(bool, byEsc);
    PtyLine line;
    auto win = std::make_unique<WindowFixture>(QStringList{line.portName()});
    Dialog *d = win->dialog();
    win->click("Config_Butt_OpenSerial");
    QVERIFY(rig::spinUntil([&] { return line.peerOpened(); }, 2000));

    QTimer::singleShot(50, d, [d, byEsc] {
        if (byEsc)
            QTest::keyClick(d, Qt::Key_Escape);
        else
            d->close();
    });
    // A loop that does not end by itself would hang the test; 99 tells that case apart.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { qApp->exit(99); });
    guard.start(5000);
    const int result = qApp->exec();
    guard.stop();
    QCOMPARE(result, 0);
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Rejected));

    QVERIFY(!line.hungUp()); // hiding the window leaves the port as it was
    win.reset();
    QVERIFY(rig::spinUntil([&] { return line.hungUp(); }, 2000));
}

QTEST_MAIN(TestConfigForm)
#include "test_configform.moc"
