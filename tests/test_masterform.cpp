// The master page as built by the form: every widget where it belongs, with its texts, items,
// ranges and styles, and the state a user finds before the page is first shown.

#include "fixture.h"
#include "formrows.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

namespace {

const QString white = QStringLiteral("background-color: rgb(255, 255, 255);");

// Expected widgets of the Master page. Judging by the data, each row gives the object name, class,
// parent, geometry, text, style sheet, combo items, a SpinRange and the enclosing layout. Combo
// rows put the selected item in the text column, such as "9600" for the baud box.
QList<FormRow> pageRows()
{
    // A null QRect, used for every widget placed by a splitter or a layout rather than by fixed
    // geometry.
    const QRect none;
    // Empty item list for every row that is not a combo box with listed items.
    const QStringList noItems;
    QList<FormRow> rows = {
        {"groupBox_2", "QGroupBox", "Master", QRect(310, 10, 501, 461), "计数区", "", noItems, {}, ""},
        {"splitter_81", "QSplitter", "groupBox_2", QRect(0, 20, 501, 441), "", "", noItems, {}, ""},
        {"groupBox_3", "QGroupBox", "Master", QRect(0, 11, 161, 151), "串口区", "", noItems, {}, ""},
        {"splitter_12", "QSplitter", "groupBox_3", none, "", "", noItems, {}, "verticalLayout"},
        {"splitter_7", "QSplitter", "splitter_12", none, "", "", noItems, {}, ""},
        {"label_3", "QLabel", "splitter_7", none, " 串 口 号：", "", noItems, {}, ""},
        {"Master_CBox_SerialCom", "QComboBox", "splitter_7", none, "", "", noItems, {}, ""},
        {"splitter_8", "QSplitter", "splitter_12", none, "", "", noItems, {}, ""},
        {"label_13", "QLabel", "splitter_8", none, " 波 特 率：", "", noItems, {}, ""},
        {"Master_CBox_BaudRate",
         "QComboBox",
         "splitter_8",
         none,
         "9600",
         "",
         {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"},
         {},
         ""},
        {"splitter_9", "QSplitter", "splitter_12", none, "", "", noItems, {}, ""},
        {"label_14", "QLabel", "splitter_9", none, " 校 验 位：", "", noItems, {}, ""},
        {"Master_CBox_Parity", "QComboBox", "splitter_9", none, "None", "", {"None", "Even", "Odd"}, {}, ""},
        {"splitter_10", "QSplitter", "splitter_12", none, "", "", noItems, {}, ""},
        {"label_15", "QLabel", "splitter_10", none, " 数 据 位：", "", noItems, {}, ""},
        {"Master_CBox_DataBit", "QComboBox", "splitter_10", none, "8", "", {"7", "8"}, {}, ""},
        {"splitter_11", "QSplitter", "splitter_12", none, "", "", noItems, {}, ""},
        {"label_20", "QLabel", "splitter_11", none, " 停 止 位：", "", noItems, {}, ""},
        {"Master_CBox_StopBit", "QComboBox", "splitter_11", none, "1", "", {"1", "2", "1.5"}, {}, ""},
        {"groupBox_4", "QGroupBox", "Master", QRect(160, 10, 151, 151), "解析区", "", noItems, {}, ""},
        {"label_149", "QLabel", "groupBox_4", none, " 设备组号：", "", noItems, {}, "horizontalLayout_63"},
        {"Master_SBox_NetId", "QSpinBox", "groupBox_4", none, "", white, noItems, SpinRange{0, 255, 1, 0},
         "horizontalLayout_63"},
        {"splitter_154", "QSplitter", "groupBox_4", none, "", "", noItems, {}, "verticalLayout_2"},
        {"label_150", "QLabel", "splitter_154", none, " 从机个数：", "", noItems, {}, ""},
        {"Master_LEdit_SlaverNum", "QLineEdit", "splitter_154", none, "", white, noItems, {}, ""},
        {"splitter_155", "QSplitter", "groupBox_4", none, "", "", noItems, {}, "verticalLayout_2"},
        {"label_151", "QLabel", "splitter_155", none, " 接收最多：", "", noItems, {}, ""},
        {"Master_LEdit_RxMax", "QLineEdit", "splitter_155", none, "", white, noItems, {}, ""},
        {"splitter_156", "QSplitter", "groupBox_4", none, "", "", noItems, {}, "verticalLayout_2"},
        {"label_152", "QLabel", "splitter_156", none, " 接收最少：", "", noItems, {}, ""},
        {"Master_LEdit_RxMin", "QLineEdit", "splitter_156", none, "", white, noItems, {}, ""},
        {"splitter_157", "QSplitter", "groupBox_4", none, "", "", noItems, {}, "verticalLayout_2"},
        {"label_153", "QLabel", "splitter_157", none, " 最大差值：", "", noItems, {}, ""},
        {"Master_LEdit_RxLost", "QLineEdit", "splitter_157", none, "", white, noItems, {}, ""},
        {"groupBox_5",
         "QGroupBox",
         "Master",
         QRect(0, 210, 311, 141),
         "接收区(HEX)",
         "background-color: rgb(239, 239, 239);",
         noItems,
         {},
         ""},
        {"Master_TEdit_Rx", "QTextEdit", "groupBox_5", none, "", white, noItems, {}, "verticalLayout_4"},
        {"groupBox_7",
         "QGroupBox",
         "Master",
         QRect(0, 350, 311, 131),
         "发送区",
         "background-color: rgb(238, 238, 238);",
         noItems,
         {},
         ""},
        {"Master_TEdit_Tx", "QTextEdit", "groupBox_7", QRect(10, 20, 241, 41), "", white, noItems, {}, ""},
        {"Master_Butt_Tx", "QPushButton", "groupBox_7", QRect(250, 70, 61, 51), "发送", "", noItems, {}, ""},
        {"layoutWidget7", "QWidget", "groupBox_7", QRect(10, 70, 231, 51), "", "", noItems, {}, ""},
        {"label_21", "QLabel", "layoutWidget7", none, "起始地址：", "", noItems, {}, "horizontalLayout_65"},
        {"Master_SBox_StartId", "QSpinBox", "layoutWidget7", none, "", "", noItems, SpinRange{0, 255, 1, 1},
         "horizontalLayout_65"},
        {"label_124", "QLabel", "layoutWidget7", none, "结束地址：", "", noItems, {}, "horizontalLayout_65"},
        {"Master_SBox_EndId", "QSpinBox", "layoutWidget7", none, "", "", noItems, SpinRange{0, 255, 1, 1},
         "horizontalLayout_65"},
        {"label_154", "QLabel", "layoutWidget7", none, "定时发送：", "", noItems, {}, "horizontalLayout_64"},
        {"Master_SBox_Time", "QSpinBox", "layoutWidget7", none, "", "", noItems, SpinRange{0, 3600000, 200, 1000},
         "horizontalLayout_64"},
        {"Master_Check_Addr", "QCheckBox", "layoutWidget7", none, "添加地址", "", noItems, {}, "horizontalLayout_64"},
        {"layoutWidget8", "QWidget", "groupBox_7", QRect(260, 20, 49, 41), "", "", noItems, {}, ""},
        {"Master_Check_Hex", "QCheckBox", "layoutWidget8", none, "Hex", "", noItems, {}, "verticalLayout_16"},
        {"Master_Check_Ontime", "QCheckBox", "layoutWidget8", none, "定时", "", noItems, {}, "verticalLayout_16"},
        {"splitter_82", "QSplitter", "Master", QRect(10, 170, 291, 31), "", "", noItems, {}, ""},
        {"Master_Butt_OpenSerial", "QPushButton", "splitter_82", none, "打开串口", "", noItems, {}, ""},
        {"Master_Butt_SysCmd", "QPushButton", "splitter_82", none, "同步命令", "", noItems, {}, ""},
        {"Master_Butt_ClearData", "QPushButton", "splitter_82", none, "清除数据", "", noItems, {}, ""},
        {"Master_Butt_ClearCounter", "QPushButton", "splitter_82", none, "清除计数", "", noItems, {}, ""},
    };
    return rows;
}

// Expected counting-area label for slave n. arg(n, 2) right-aligns n in a field two wide with a
// space, so n = 9 gives " 从机 9：" and n = 10 gives " 从机10：". Every label is six characters long.
QString rowLabelText(int n)
{
    return QStringLiteral(" 从机%1：").arg(n, 2);
}

} // namespace

// Checks the Master tab as the form builds it: its place and title, each widget and layout, the
// 64-row counting grid, the values in place before the page is shown, and the tab order.
class TestMasterForm : public QObject
{
    Q_OBJECT

private slots:
    void pageSitsSecondWithItsTitle();
    void everyWidgetOfThePage();
    void layoutsCarryTheirItemsAndSpacing();
    void countingAreaRowsColumnsAndLabels();
    void startStateBeforeThePageIsShown();
    void tabOrderIsCreationOrder();
};

// The Master page is the second tab. It has no style sheet and no layout, so its six top-level
// areas rely on the fixed QRects in pageRows.
void TestMasterForm::pageSitsSecondWithItsTitle()
{
    WindowFixture f;
    auto *tabs = f.w<QTabWidget>("MainTabWigdet");
    auto *page = f.w<QWidget>("Master");
    QVERIFY(tabs && page);
    // Index 1 is the second tab, after the configuration page at index 0.
    QCOMPARE(tabs->indexOf(page), 1);
    QCOMPARE(tabs->tabText(1), QStringLiteral("多对一主"));
    QCOMPARE(page->styleSheet(), QString());
    // Without a page layout, moving or resizing a top-level area means changing its QRect in
    // pageRows as well.
    QVERIFY(!page->layout());
    QCOMPARE(childWidgetNames(page),
             QStringList({"groupBox_2", "groupBox_3", "groupBox_4", "groupBox_5", "groupBox_7", "splitter_82"}));
}

void TestMasterForm::everyWidgetOfThePage()
{
    WindowFixture f;
    QWidget *page = f.w<QWidget>("Master");
    QVERIFY(page);
    // Compares every row of pageRows against the live widgets under the page.
    checkFormRows(page, pageRows(), {"splitter_12"});
    // A QVERIFY failing inside checkFormRows only returns from that helper, so this check stops
    // the test before it looks up splitters that may be missing.
    if (QTest::currentTestFailed())
        return;

    // order inside the splitters of the serial rows, the analysis rows and the button row
    const QList<QPair<const char *, QStringList>> order = {
        {"splitter_12", {"splitter_7", "splitter_8", "splitter_9", "splitter_10", "splitter_11"}},
        {"splitter_8", {"label_13", "Master_CBox_BaudRate"}},
        {"splitter_157", {"label_153", "Master_LEdit_RxLost"}},
        {"splitter_82",
         {"Master_Butt_OpenSerial", "Master_Butt_SysCmd", "Master_Butt_ClearData", "Master_Butt_ClearCounter"}},
    };
    // Child order inside a splitter is its visual order. This pins the five serial rows, one
    // label-before-field pair of each kind, and the four buttons left to right.
    for (const auto &entry : order) {
        auto *splitter = f.w<QSplitter>(entry.first);
        QVERIFY(splitter);
        QCOMPARE(childWidgetNames(splitter), entry.second);
    }
}

void TestMasterForm::layoutsCarryTheirItemsAndSpacing()
{
    WindowFixture f;
    // Each row gives the layout name, class, owning widget, a number compared by checkLayoutRows,
    // and the items in order. Nested layouts have no owner: verticalLayout_2 sits inside
    // verticalLayout_15, and horizontalLayout_63 sits inside verticalLayout_2.
    const QList<LayoutRow> rows = {
        {"verticalLayout", "QVBoxLayout", "groupBox_3", 11, {"splitter_12"}},
        {"verticalLayout_15", "QVBoxLayout", "groupBox_4", 11, {"verticalLayout_2"}},
        {"verticalLayout_2",
         "QVBoxLayout",
         "",
         0,
         {"horizontalLayout_63", "splitter_154", "splitter_155", "splitter_156", "splitter_157"}},
        {"horizontalLayout_63", "QHBoxLayout", "", 0, {"label_149", "Master_SBox_NetId"}},
        {"verticalLayout_4", "QVBoxLayout", "groupBox_5", 11, {"Master_TEdit_Rx"}},
        {"verticalLayout_7", "QVBoxLayout", "layoutWidget7", 0, {"horizontalLayout_65", "horizontalLayout_64"}},
        {"horizontalLayout_65",
         "QHBoxLayout",
         "",
         0,
         {"label_21", "Master_SBox_StartId", "label_124", "Master_SBox_EndId"}},
        {"horizontalLayout_64", "QHBoxLayout", "", 0, {"label_154", "Master_SBox_Time", "Master_Check_Addr"}},
        {"verticalLayout_16", "QVBoxLayout", "layoutWidget8", 0, {"Master_Check_Hex", "Master_Check_Ontime"}},
    };
    QWidget *page = f.w<QWidget>("Master");
    QVERIFY(page);
    checkLayoutRows(page, rows);
}

// splitter_81 holds four vertical column splitters of 16 rows each. Each row is a horizontal
// splitter with one label and one line edit, which gives 64 slave rows numbered column by column.
void TestMasterForm::countingAreaRowsColumnsAndLabels()
{
    WindowFixture f;
    auto *area = f.w<QSplitter>("splitter_81");
    QVERIFY(area);
    QCOMPARE(area->orientation(), Qt::Horizontal);
    // The column splitters take the names splitter_29, 30, 47 and 64, so the row splitters skip
    // those numbers.
    const char *columns[4] = {"splitter_29", "splitter_30", "splitter_47", "splitter_64"};
    // Row splitter name is splitter_(n + offset[column]). Column 0 covers n = 1..16 as
    // splitter_13..28. Column 1 covers n = 17..32 as splitter_31..46. Column 2 covers 48..63 and
    // column 3 covers 65..80, which steps around each column's own name.
    const int offset[4] = {12, 14, 15, 16};
    QCOMPARE(area->count(), 4);
    for (int c = 0; c < 4; ++c) {
        auto *column = qobject_cast<QSplitter *>(area->widget(c));
        QVERIFY(column);
        QCOMPARE(column->objectName(), QString::fromLatin1(columns[c]));
        QCOMPARE(column->orientation(), Qt::Vertical);
        QCOMPARE(column->count(), 16);
    }
    for (int n = 1; n <= 64; ++n) {
        // Slave n sits in column (n-1)/16 at row (n-1)%16. For example, n = 16 is column 0, row
        // 15, and n = 17 is column 1, row 0.
        const int c = (n - 1) / 16;
        auto *column = qobject_cast<QSplitter *>(area->widget(c));
        auto *row = qobject_cast<QSplitter *>(column->widget((n - 1) % 16));
        QVERIFY(row);
        QCOMPARE(row->objectName(), QStringLiteral("splitter_%1").arg(n + offset[c]));
        QCOMPARE(row->orientation(), Qt::Horizontal);
        QCOMPARE(row->count(), 2);
        auto *label = qobject_cast<QLabel *>(row->widget(0));
        auto *edit = qobject_cast<QLineEdit *>(row->widget(1));
        QVERIFY(label && edit);
        // Only the first label has its own name. The rest are label_(n+20), so slave 2 is label_22
        // and slave 64 is label_84.
        QCOMPARE(label->objectName(),
                 n == 1 ? QStringLiteral("Master_Lab_S1") : QStringLiteral("label_%1").arg(n + 20));
        QCOMPARE(label->text(), rowLabelText(n));
        // The two-wide field keeps every label the same length, so the columns line up.
        QCOMPARE(label->text().size(), 6);
        QCOMPARE(edit->objectName(), QStringLiteral("Master_LEdit_S%1").arg(n));
        QCOMPARE(edit->styleSheet(), white);
        QCOMPARE(edit->text(), QString());
        QVERIFY(!edit->isReadOnly());
        // 32767 is QLineEdit's default maximum length, meaning the form sets no limit on these
        // fields.
        QCOMPARE(edit->maxLength(), 32767);
        QVERIFY(!edit->validator());
    }
    // Spot checks by name cover the last one-digit slave, the first two-digit slave and the final
    // slave.
    QCOMPARE(f.w<QLabel>("label_29")->text(), QStringLiteral(" 从机 9："));
    QCOMPARE(f.w<QLabel>("label_30")->text(), QStringLiteral(" 从机10："));
    QCOMPARE(f.w<QLabel>("label_84")->text(), QStringLiteral(" 从机64："));
}

// The window starts on the configuration tab and is given one port name. The master port box must
// still be empty, and the other boxes must hold their form defaults.
void TestMasterForm::startStateBeforeThePageIsShown()
{
    // The fixture is given the single port name "ttyNone0".
    WindowFixture f({"ttyNone0"});
    auto *tabs = f.w<QTabWidget>("MainTabWigdet");
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(f.w<QComboBox>("Master_CBox_SerialCom")->count(), 0);
    // Index 3 of the baud list is "9600". Data bit index 1 is "8", and parity and stop bit index 0
    // are "None" and "1", matching the text column of pageRows.
    QCOMPARE(f.w<QComboBox>("Master_CBox_BaudRate")->currentIndex(), 3);
    QCOMPARE(f.w<QComboBox>("Master_CBox_DataBit")->currentIndex(), 1);
    QCOMPARE(f.w<QComboBox>("Master_CBox_Parity")->currentIndex(), 0);
    QCOMPARE(f.w<QComboBox>("Master_CBox_StopBit")->currentIndex(), 0);
    for (const char *name : {"Master_Check_Addr", "Master_Check_Hex", "Master_Check_Ontime"})
        QCOMPARE(f.w<QCheckBox>(name)->checkState(), Qt::Unchecked);
    for (const char *name : {"Master_TEdit_Rx", "Master_TEdit_Tx"})
        QVERIFY(!f.w<QTextEdit>(name)->isReadOnly());
    for (const char *name : {"Master_SBox_NetId", "Master_SBox_StartId", "Master_SBox_EndId", "Master_SBox_Time"})
        QVERIFY(!f.w<QAbstractSpinBox>(name)->isReadOnly());
    // findChildren searches recursively, so it also returns the line edit inside each spin box.
    const auto all = f.w<QWidget>("Master")->findChildren<QWidget *>();
    for (QWidget *w : all) {
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        auto *line = qobject_cast<QLineEdit *>(w);
        // A spin box's inner line edit shows its number and is never empty, so only standalone
        // line edits must start empty and writable.
        if (line && !qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            QVERIFY2(!line->isReadOnly() && line->text().isEmpty(), qPrintable(w->objectName()));
    }
    // Spin boxes step as the form says: the period by 200, the addresses down to 0
    auto *time = f.w<QSpinBox>("Master_SBox_Time");
    // The period starts at 1000 and steps by 200, so one step up gives 1200.
    time->stepBy(1);
    QCOMPARE(time->value(), 1200);
    // At the maximum of 3600000, a further step leaves the value unchanged because the spin box
    // does not wrap.
    time->setValue(3600000);
    time->stepBy(1);
    QCOMPARE(time->value(), 3600000);
    auto *start = f.w<QSpinBox>("Master_SBox_StartId");
    // StartId starts at 1, so one step down reaches the minimum of 0.
    start->stepBy(-1);
    QCOMPARE(start->value(), 0);
}

// Walks the dialog's whole focus chain once and keeps the Master widgets that take Tab focus. The
// 64 counting fields must come first, followed by the remaining controls in the listed order.
void TestMasterForm::tabOrderIsCreationOrder()
{
    WindowFixture f;
    QWidget *page = f.w<QWidget>("Master");
    QStringList order;
    // The walk starts and ends at the dialog itself, so each widget in the chain is visited once.
    QWidget *w = f.dialog();
    do {
        w = w->nextInFocusChain();
        // a spin box's own editor follows it in the chain; the spin box stands for both
        const bool editorPart = qobject_cast<QAbstractSpinBox *>(w->parentWidget());
        // Widgets with no Tab focus, such as labels, splitters and group boxes, are left out of
        // the order.
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !editorPart)
            order << w->objectName();
    } while (w != f.dialog());
    // The counting fields run S1 to S64 in number order, which crosses the four columns one after
    // another.
    QStringList expected;
    for (int n = 1; n <= 64; ++n)
        expected << QStringLiteral("Master_LEdit_S%1").arg(n);
    expected << "Master_CBox_SerialCom"
             << "Master_CBox_BaudRate"
             << "Master_CBox_Parity"
             << "Master_CBox_DataBit"
             << "Master_CBox_StopBit"
             << "Master_SBox_NetId"
             << "Master_LEdit_SlaverNum"
             << "Master_LEdit_RxMax"
             << "Master_LEdit_RxMin"
             << "Master_LEdit_RxLost"
             << "Master_TEdit_Rx"
             << "Master_TEdit_Tx"
             << "Master_Butt_Tx"
             << "Master_SBox_StartId"
             << "Master_SBox_EndId"
             << "Master_SBox_Time"
             << "Master_Check_Addr"
             << "Master_Check_Hex"
             << "Master_Check_Ontime"
             << "Master_Butt_OpenSerial"
             << "Master_Butt_SysCmd"
             << "Master_Butt_ClearData"
             << "Master_Butt_ClearCounter";
    // A widget inserted anywhere in the page shifts this list, so a new control needs its place
    // added here.
    QCOMPARE(order, expected);
}

// QTEST_MAIN creates the application object and runs the private slots as test functions in the
// order they are declared.
QTEST_MAIN(TestMasterForm)
#include "test_masterform.moc"
