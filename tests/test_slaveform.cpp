// The slave page as built by the form: every widget and layout where the user and the code
// expect it, and the state the page starts in before anything touches it.

#include "fixture.h"
#include "formrows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

namespace {

// Stylesheet text that every QLineEdit row and the receive QTextEdit carry in the table below.
const QString White = QStringLiteral("background-color: rgb(255, 255, 255);");
// Label text as the form builds it. Once the page is entered, startState expects the labels to
// read with one more leading blank than this.
const QString FormPlaceholder = QStringLiteral(" COM X \uff1a");

// Creation order, as the page is built.
QList<FormRow> pageWidgets()
{
    // Rows are positional: name, class, parent name, then optional geometry, text, stylesheet and
    // combo items. Only name and cls are read in this file; the rest goes to checkFormRows.
    QList<FormRow> rows = {
        {"groupBox_8", "QGroupBox", "Slaver", {0, 0, 391, 131}, "串口区"},
        {"layoutWidget9", "QWidget", "groupBox_8", {15, 25, 361, 27}},
        {"label_85", "QLabel", "layoutWidget9", {}, "串口列表："},
        {"Slaver_LEdit_ComList", "QLineEdit", "layoutWidget9", {}, "", White},
        {"Slaver_Butt_Refresh", "QPushButton", "layoutWidget9", {}, "刷新"},
        {"Slaver_Butt_OpenAll", "QPushButton", "layoutWidget9", {}, "打开串口"},
        {"layoutWidget10", "QWidget", "groupBox_8", {270, 64, 111, 50}},
        {"label_90", "QLabel", "layoutWidget10", {}, "打开成功："},
        {"label_91", "QLabel", "layoutWidget10", {}, "打开失败："},
        {"Slaver_LEdit_OkNum", "QLineEdit", "layoutWidget10", {}, "", White},
        {"Slaver_LEdit_ErrorNum", "QLineEdit", "layoutWidget10", {}, "", White},
        {"splitter_83", "QSplitter", "groupBox_8", {140, 65, 121, 48}},
        {"layoutWidget11", "QWidget", "splitter_83"},
        {"label_87", "QLabel", "layoutWidget11", {}, "数据位："},
        {"label_89", "QLabel", "layoutWidget11", {}, "停止位："},
        {"layoutWidget12", "QWidget", "splitter_83"},
        {"Slaver_CBox_Data", "QComboBox", "layoutWidget12", {}, "7Bit", "", {"7Bit", "8Bit"}},
        {"Slaver_CBox_Stop", "QComboBox", "layoutWidget12", {}, "1Bit", "", {"1Bit", "1.5Bit", "2Bit"}},
        {"splitter_84", "QSplitter", "groupBox_8", {15, 64, 121, 48}},
        {"layoutWidget13", "QWidget", "splitter_84"},
        {"label_86", "QLabel", "layoutWidget13", {}, "波特率："},
        {"label_88", "QLabel", "layoutWidget13", {}, "校验位："},
        {"layoutWidget14", "QWidget", "splitter_84"},
        {"Slaver_CBox_Baud",
         "QComboBox",
         "layoutWidget14",
         {},
         "1200",
         "",
         {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}},
        {"Slaver_CBox_Parity", "QComboBox", "layoutWidget14", {}, "None", "", {"None", "Even", "Odd"}},
        {"groupBox_9", "QGroupBox", "Slaver", {0, 120, 401, 361}, "接收区"},
        {"Slaver_TEdit_Rx", "QTextEdit", "groupBox_9", {10, 20, 381, 181}, "", White},
        {"layoutWidget15", "QWidget", "groupBox_9", {10, 210, 381, 141}},
    };
    // Each label is appended right before its edit, k from 1 to 15. The creation order therefore
    // interleaves as Lab_Rx1, LEdit_Rx1, Lab_Rx2, and tabOrderIsCreationOrder relies on that
    // order.
    for (int k = 1; k <= 15; ++k) {
        rows.append({QString("Slaver_Lab_Rx%1").arg(k), "QLabel", "layoutWidget15", {}, FormPlaceholder});
        rows.append({QString("Slaver_LEdit_Rx%1").arg(k), "QLineEdit", "layoutWidget15", {}, "", White});
    }
    // The send group box begins at x = 400, and the receive box spans x 0 to 401, so the two
    // overlap by one pixel column.
    rows.append({"groupBox_10", "QGroupBox", "Slaver", {400, 0, 411, 481}, "发送区"});
    rows.append({"layoutWidget16", "QWidget", "groupBox_10", {10, 20, 391, 391}});
    for (int k = 1; k <= 15; ++k) {
        rows.append({QString("Slaver_Lab_Tx%1").arg(k), "QLabel", "layoutWidget16", {}, FormPlaceholder});
        rows.append({QString("Slaver_LEdit_Tx%1").arg(k), "QLineEdit", "layoutWidget16", {}, "", White});
    }
    // The closing block holds the send controls. Its last row, Slaver_Butt_ClearCounter, is the
    // last focusable widget that tabOrderIsCreationOrder expects.
    rows += QList<FormRow>{
        {"Slaver_Butt_Tx", "QPushButton", "groupBox_10", {160, 440, 61, 31}, "发送"},
        {"layoutWidget17", "QWidget", "groupBox_10", {230, 450, 181, 20}},
        {"Slaver_Check_OnTime", "QCheckBox", "layoutWidget17", {}, "定时"},
        {"Slaver_Check_HexT", "QCheckBox", "layoutWidget17", {}, "Hex发送"},
        {"Slaver_Check_HexR", "QCheckBox", "layoutWidget17", {}, "Hex显示"},
        {"layoutWidget18", "QWidget", "groupBox_10", {12, 420, 144, 51}},
        {"label_95", "QLabel", "layoutWidget18", {}, "定时发送："},
        {"Slaver_SBox_TxTime", "QSpinBox", "layoutWidget18"},
        {"label_96", "QLabel", "layoutWidget18", {}, "发送次数："},
        {"Slaver_SBox_TxNum", "QSpinBox", "layoutWidget18"},
        {"layoutWidget19", "QWidget", "groupBox_10", {227, 420, 171, 25}},
        {"Slaver_Butt_ClearRx", "QPushButton", "layoutWidget19", {}, "清除接收"},
        {"Slaver_Butt_ClearCounter", "QPushButton", "layoutWidget19", {}, "清除计数"},
    };
    return rows;
}

QList<LayoutRow> pageLayouts()
{
    // Fifteen row layouts, one per receive pair. Entry k-1 holds pair k; for example,
    // horizontalLayout_47 holds Rx1.
    const QStringList rxRowLayouts = {"horizontalLayout_47", "horizontalLayout_48", "horizontalLayout_49",
                                      "horizontalLayout_50", "horizontalLayout_51", "horizontalLayout_52",
                                      "horizontalLayout_53", "horizontalLayout_54", "horizontalLayout_55",
                                      "horizontalLayout_56", "horizontalLayout_57", "horizontalLayout_58",
                                      "horizontalLayout_59", "horizontalLayout_60", "horizontalLayout_61"};
    // The send row names are not consecutive: 29 to 31 are followed by 35 to 46. Entry k-1 still
    // holds pair k, so horizontalLayout_35 holds Tx4.
    const QStringList txRowLayouts = {"horizontalLayout_29", "horizontalLayout_30", "horizontalLayout_31",
                                      "horizontalLayout_35", "horizontalLayout_36", "horizontalLayout_37",
                                      "horizontalLayout_38", "horizontalLayout_39", "horizontalLayout_40",
                                      "horizontalLayout_41", "horizontalLayout_42", "horizontalLayout_43",
                                      "horizontalLayout_44", "horizontalLayout_45", "horizontalLayout_46"};
    // Rows are positional: name, class, holding widget, an int, and item names in order. An empty
    // holder marks a layout nested inside another layout, such as horizontalLayout_25 inside
    // horizontalLayout_21.
    QList<LayoutRow> rows = {
        {"horizontalLayout_21",
         "QHBoxLayout",
         "layoutWidget9",
         0,
         {"label_85", "Slaver_LEdit_ComList", "horizontalLayout_25"}},
        {"horizontalLayout_25", "QHBoxLayout", "", 0, {"Slaver_Butt_Refresh", "Slaver_Butt_OpenAll"}},
        {"horizontalLayout_11", "QHBoxLayout", "layoutWidget10", 0, {"verticalLayout_19", "verticalLayout_20"}},
        {"verticalLayout_19", "QVBoxLayout", "", 0, {"label_90", "label_91"}},
        {"verticalLayout_20", "QVBoxLayout", "", 0, {"Slaver_LEdit_OkNum", "Slaver_LEdit_ErrorNum"}},
        {"verticalLayout_18", "QVBoxLayout", "layoutWidget11", 0, {"label_87", "label_89"}},
        {"verticalLayout_9", "QVBoxLayout", "layoutWidget12", 0, {"Slaver_CBox_Data", "Slaver_CBox_Stop"}},
        {"verticalLayout_17", "QVBoxLayout", "layoutWidget13", 0, {"label_86", "label_88"}},
        {"verticalLayout_8", "QVBoxLayout", "layoutWidget14", 0, {"Slaver_CBox_Baud", "Slaver_CBox_Parity"}},
        {"horizontalLayout_62",
         "QHBoxLayout",
         "layoutWidget15",
         0,
         {"verticalLayout_12", "verticalLayout_13", "verticalLayout_14"}},
        {"verticalLayout_10", "QVBoxLayout", "layoutWidget16", 0, txRowLayouts},
        {"horizontalLayout_34",
         "QHBoxLayout",
         "layoutWidget17",
         0,
         {"Slaver_Check_OnTime", "Slaver_Check_HexT", "Slaver_Check_HexR"}},
        {"verticalLayout_11", "QVBoxLayout", "layoutWidget18", 0, {"horizontalLayout_12", "horizontalLayout_13"}},
        {"horizontalLayout_12", "QHBoxLayout", "", 0, {"label_95", "Slaver_SBox_TxTime"}},
        {"horizontalLayout_13", "QHBoxLayout", "", 0, {"label_96", "Slaver_SBox_TxNum"}},
        {"horizontalLayout_16", "QHBoxLayout", "layoutWidget19", 0, {"Slaver_Butt_ClearRx", "Slaver_Butt_ClearCounter"}},
    };
    // The receive pairs are split into three columns of five. Column c takes rxRowLayouts.mid(5 *
    // c, 5), so verticalLayout_13 gets horizontalLayout_52 to horizontalLayout_56.
    const QStringList columns = {"verticalLayout_12", "verticalLayout_13", "verticalLayout_14"};
    for (int c = 0; c < 3; ++c)
        rows.append({columns[c], "QVBoxLayout", "", 0, rxRowLayouts.mid(5 * c, 5)});
    // One loop fills both the receive and the send row layout for each k, each holding its label
    // and then its edit.
    for (int k = 1; k <= 15; ++k) {
        rows.append({rxRowLayouts[k - 1],
                     "QHBoxLayout",
                     "",
                     0,
                     {QString("Slaver_Lab_Rx%1").arg(k), QString("Slaver_LEdit_Rx%1").arg(k)}});
        rows.append({txRowLayouts[k - 1],
                     "QHBoxLayout",
                     "",
                     0,
                     {QString("Slaver_Lab_Tx%1").arg(k), QString("Slaver_LEdit_Tx%1").arg(k)}});
    }
    return rows;
}

} // namespace

// Each slot builds its own WindowFixture, so no test depends on state left by another.
class TestSlaveForm : public QObject
{
    Q_OBJECT

private slots:
    void everyWidgetInPlace();
    void everyLayoutHoldsItsItems();
    void splittersAndStacking();
    void spinBoxes();
    void startState();
    void tabOrderIsCreationOrder();
};

void TestSlaveForm::everyWidgetInPlace()
{
    WindowFixture f;
    QWidget *page = f.w<QWidget>("Slaver");
    QVERIFY(page);
    auto *tabs = f.w<QTabWidget>("MainTabWigdet");
    QVERIFY(tabs);
    // The slave page must be the third tab, at index 2. startState enters it through
    // selectPage(2).
    QCOMPARE(tabs->indexOf(page), 2);
    QCOMPARE(tabs->tabText(2), QStringLiteral("多对一从"));
    // The page has no top-level layout, so its group boxes are placed only by the geometry in the
    // table.
    QVERIFY(page->layout() == nullptr);

    const QList<FormRow> rows = pageWidgets();
    // Nothing on the page that the table does not name (the inner parts of the widgets and the
    // splitters' handles aside).
    QStringList containers = {"Slaver"};
    QStringList named;
    for (const FormRow &row : rows) {
        named << row.name;
        // Plain QWidget rows are the layoutWidget holders. Widgets whose direct children the table
        // lists count as containers, so the internals of line edits, combo boxes and spin boxes
        // are never collected.
        if (row.cls == "QGroupBox" || row.cls == "QSplitter" || row.cls == "QWidget")
            containers << row.name;
    }
    QStringList found;
    // findChildren searches recursively, which is why the parent filter on the next line is
    // needed.
    for (QWidget *w : page->findChildren<QWidget *>())
        if (containers.contains(w->parentWidget()->objectName()) && !qobject_cast<QSplitterHandle *>(w))
            found << w->objectName();
    // Equal counts plus every named widget being present means the page has neither extra nor
    // missing children, given that the table names are unique.
    QCOMPARE(found.size(), named.size());
    for (const QString &name : named)
        QVERIFY2(found.contains(name), qPrintable(name));
    checkFormRows(page, rows);
}

void TestSlaveForm::everyLayoutHoldsItsItems()
{
    WindowFixture f;
    QWidget *page = f.w<QWidget>("Slaver");
    QVERIFY(page);
    const QList<LayoutRow> rows = pageLayouts();
    int ours = 0;
    // Only named layouts are counted, so unnamed layouts inside Qt's own widgets are ignored. Any
    // extra named layout on the page makes the count differ from the table.
    for (QLayout *layout : page->findChildren<QLayout *>())
        ours += layout->objectName().isEmpty() ? 0 : 1;
    QCOMPARE(ours, rows.size());
    checkLayoutRows(page, rows);
}

void TestSlaveForm::splittersAndStacking()
{
    WindowFixture f;
    // Each splitter must hold exactly its two layout holders, in this order.
    const struct {
        const char *splitter;
        QStringList holders;
    } splitters[] = {{"splitter_83", {"layoutWidget11", "layoutWidget12"}},
                     {"splitter_84", {"layoutWidget13", "layoutWidget14"}}};
    for (const auto &s : splitters) {
        auto *splitter = f.w<QSplitter>(s.splitter);
        QVERIFY(splitter);
        QCOMPARE(splitter->orientation(), Qt::Horizontal);
        QCOMPARE(childWidgetNames(splitter), s.holders);
    }
    // Later siblings lie above earlier ones where the group boxes overlap.
    QWidget *page = f.w<QWidget>("Slaver");
    QVERIFY(page);
    // Child order decides stacking. groupBox_9 starts at y = 120 while groupBox_8 reaches y = 131,
    // so groupBox_9 covers that strip. groupBox_10 likewise covers the shared pixel column at x =
    // 400.
    QCOMPARE(childWidgetNames(page), (QStringList{"groupBox_8", "groupBox_9", "groupBox_10"}));
}

void TestSlaveForm::spinBoxes()
{
    WindowFixture f;
    const struct {
        const char *name;
        int step;
    } boxes[] = {{"Slaver_SBox_TxTime", 100}, {"Slaver_SBox_TxNum", 1}};
    for (const auto &b : boxes) {
        auto *box = f.w<QSpinBox>(b.name);
        QVERIFY(box);
        QCOMPARE(box->minimum(), 0);
        QCOMPARE(box->maximum(), 10000000);
        QCOMPARE(box->singleStep(), b.step);
        QCOMPARE(box->value(), 0);
    }
}

void TestSlaveForm::startState()
{
    WindowFixture f({QStringLiteral("pts/91"), QStringLiteral("pts/92")});
    QWidget *page = f.w<QWidget>("Slaver");
    QVERIFY(page);
    for (QCheckBox *check : page->findChildren<QCheckBox *>())
        QVERIFY2(!check->isChecked(), qPrintable(check->objectName()));
    for (QLineEdit *line : page->findChildren<QLineEdit *>()) {
        // Spin boxes own line edits whose names start with qt_. Without this skip, their text
        // would fail the emptiness check.
        if (line->objectName().startsWith("qt_"))
            continue; // a spin box's own editor
        // Every other line edit must start empty and editable, including the OK and error
        // counters.
        QVERIFY2(line->text().isEmpty(), qPrintable(line->objectName()));
        QVERIFY2(!line->isReadOnly(), qPrintable(line->objectName()));
    }
    QVERIFY(f.text("Slaver_TEdit_Rx").isEmpty());
    // These checks cover the state before the page has been entered: the first item of each combo
    // box.
    QCOMPARE(f.text("Slaver_CBox_Baud"), QStringLiteral("1200"));
    QCOMPARE(f.text("Slaver_CBox_Data"), QStringLiteral("7Bit"));
    QCOMPARE(f.text("Slaver_CBox_Parity"), QStringLiteral("None"));
    QCOMPARE(f.text("Slaver_CBox_Stop"), QStringLiteral("1Bit"));

    // Entering sets baud rate and data bits, keeps parity and stop bits, and rewrites the labels
    // with the page's own placeholder, one blank wider than the form's.
    QVERIFY(f.choose("Slaver_CBox_Parity", "Odd"));
    // Parity and stop bits are changed before entering the page, so the later checks prove that
    // entering keeps them. Baud and data bits are left at their first items, so the checks prove
    // that entering replaces them.
    QVERIFY(f.choose("Slaver_CBox_Stop", "2Bit"));
    QVERIFY(f.selectPage(2));
    QCOMPARE(f.text("Slaver_CBox_Baud"), QStringLiteral("9600"));
    QCOMPARE(f.text("Slaver_CBox_Data"), QStringLiteral("8Bit"));
    QCOMPARE(f.text("Slaver_CBox_Parity"), QStringLiteral("Odd"));
    QCOMPARE(f.text("Slaver_CBox_Stop"), QStringLiteral("2Bit"));
    // Each port name is followed by a comma, including the last one.
    QCOMPARE(f.text("Slaver_LEdit_ComList"), QStringLiteral("pts/91,pts/92,"));
    for (int k = 1; k <= 15; ++k) {
        for (const char *kind : {"Rx", "Tx"}) {
            const QByteArray name = QString("Slaver_Lab_%1%2").arg(kind).arg(k).toLatin1();
            // Two leading blanks, against one in FormPlaceholder. All 30 labels, receive and send,
            // get the same text.
            QCOMPARE(f.text(name.constData()), QStringLiteral("  COM X \uff1a"));
        }
    }
}

void TestSlaveForm::tabOrderIsCreationOrder()
{
    WindowFixture f;
    QStringList expected;
    // The expected tab order is the table's creation order, keeping only widgets whose focus
    // policy includes tab focus. Labels and holder widgets drop out this way.
    for (const FormRow &row : pageWidgets()) {
        QWidget *w = f.w<QWidget>(row.name.toLatin1().constData());
        QVERIFY(w);
        if (w->focusPolicy() & Qt::TabFocus)
            expected << row.name;
    }
    // These guard against a focus-policy filter that silently leaves nothing to compare. They
    // check the first and last focusable widgets of the table.
    QVERIFY(expected.contains("Slaver_LEdit_ComList"));
    QVERIFY(expected.contains("Slaver_Butt_ClearCounter"));

    QStringList chain;
    QWidget *page = f.w<QWidget>("Slaver");
    QWidget *start = f.dialog();
    // Walks the whole focus chain once, starting and ending at the dialog. It keeps only widgets
    // on this page that are in the expected list, so the comparison checks their relative order.
    for (QWidget *w = start->nextInFocusChain(); w != start; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && expected.contains(w->objectName()))
            chain << w->objectName();
    QCOMPARE(chain, expected);
}

QTEST_MAIN(TestSlaveForm)
#include "test_slaveform.moc"
