// The slave page as built by the form: every widget and layout where the user and the code
// expect it, and the state the page starts in before anything touches it.

#include "fixture.h"

#include <QCheckBox>
#include <QComboBox>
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

const QString White = QStringLiteral("background-color: rgb(255, 255, 255);");
const QString FormPlaceholder = QStringLiteral(" COM X \uff1a");

struct WidgetRow {
    QString cls;
    QString name;
    QString parent;
    QRect geometry; // null where the form leaves placement to a layout or splitter
    bool white;
    QString text; // text, or title of a group box
    QStringList items;
};

struct LayoutRow {
    QString cls;
    QString name;
    QString holder;      // the widget carrying it, empty for a nested layout
    QStringList items;   // object names of its items, in order
};

// Creation order, as the page is built.
QList<WidgetRow> pageWidgets()
{
    QList<WidgetRow> rows = {
        {"QGroupBox", "groupBox_8", "Slaver", {0, 0, 391, 131}, false, "串口区", {}},
        {"QWidget", "layoutWidget9", "groupBox_8", {15, 25, 361, 27}, false, {}, {}},
        {"QLabel", "label_85", "layoutWidget9", {}, false, "串口列表：", {}},
        {"QLineEdit", "Slaver_LEdit_ComList", "layoutWidget9", {}, true, {}, {}},
        {"QPushButton", "Slaver_Butt_Refresh", "layoutWidget9", {}, false, "刷新", {}},
        {"QPushButton", "Slaver_Butt_OpenAll", "layoutWidget9", {}, false, "打开串口", {}},
        {"QWidget", "layoutWidget10", "groupBox_8", {270, 64, 111, 50}, false, {}, {}},
        {"QLabel", "label_90", "layoutWidget10", {}, false, "打开成功：", {}},
        {"QLabel", "label_91", "layoutWidget10", {}, false, "打开失败：", {}},
        {"QLineEdit", "Slaver_LEdit_OkNum", "layoutWidget10", {}, true, {}, {}},
        {"QLineEdit", "Slaver_LEdit_ErrorNum", "layoutWidget10", {}, true, {}, {}},
        {"QSplitter", "splitter_83", "groupBox_8", {140, 65, 121, 48}, false, {}, {}},
        {"QWidget", "layoutWidget11", "splitter_83", {}, false, {}, {}},
        {"QLabel", "label_87", "layoutWidget11", {}, false, "数据位：", {}},
        {"QLabel", "label_89", "layoutWidget11", {}, false, "停止位：", {}},
        {"QWidget", "layoutWidget12", "splitter_83", {}, false, {}, {}},
        {"QComboBox", "Slaver_CBox_Data", "layoutWidget12", {}, false, {}, {"7Bit", "8Bit"}},
        {"QComboBox", "Slaver_CBox_Stop", "layoutWidget12", {}, false, {}, {"1Bit", "1.5Bit", "2Bit"}},
        {"QSplitter", "splitter_84", "groupBox_8", {15, 64, 121, 48}, false, {}, {}},
        {"QWidget", "layoutWidget13", "splitter_84", {}, false, {}, {}},
        {"QLabel", "label_86", "layoutWidget13", {}, false, "波特率：", {}},
        {"QLabel", "label_88", "layoutWidget13", {}, false, "校验位：", {}},
        {"QWidget", "layoutWidget14", "splitter_84", {}, false, {}, {}},
        {"QComboBox", "Slaver_CBox_Baud", "layoutWidget14", {}, false, {},
         {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}},
        {"QComboBox", "Slaver_CBox_Parity", "layoutWidget14", {}, false, {}, {"None", "Even", "Odd"}},
        {"QGroupBox", "groupBox_9", "Slaver", {0, 120, 401, 361}, false, "接收区", {}},
        {"QTextEdit", "Slaver_TEdit_Rx", "groupBox_9", {10, 20, 381, 181}, true, {}, {}},
        {"QWidget", "layoutWidget15", "groupBox_9", {10, 210, 381, 141}, false, {}, {}},
    };
    for (int k = 1; k <= 15; ++k) {
        rows.append({"QLabel", QString("Slaver_Lab_Rx%1").arg(k), "layoutWidget15", {}, false, FormPlaceholder, {}});
        rows.append({"QLineEdit", QString("Slaver_LEdit_Rx%1").arg(k), "layoutWidget15", {}, true, {}, {}});
    }
    rows.append({"QGroupBox", "groupBox_10", "Slaver", {400, 0, 411, 481}, false, "发送区", {}});
    rows.append({"QWidget", "layoutWidget16", "groupBox_10", {10, 20, 391, 391}, false, {}, {}});
    for (int k = 1; k <= 15; ++k) {
        rows.append({"QLabel", QString("Slaver_Lab_Tx%1").arg(k), "layoutWidget16", {}, false, FormPlaceholder, {}});
        rows.append({"QLineEdit", QString("Slaver_LEdit_Tx%1").arg(k), "layoutWidget16", {}, true, {}, {}});
    }
    rows += QList<WidgetRow>{
        {"QPushButton", "Slaver_Butt_Tx", "groupBox_10", {160, 440, 61, 31}, false, "发送", {}},
        {"QWidget", "layoutWidget17", "groupBox_10", {230, 450, 181, 20}, false, {}, {}},
        {"QCheckBox", "Slaver_Check_OnTime", "layoutWidget17", {}, false, "定时", {}},
        {"QCheckBox", "Slaver_Check_HexT", "layoutWidget17", {}, false, "Hex发送", {}},
        {"QCheckBox", "Slaver_Check_HexR", "layoutWidget17", {}, false, "Hex显示", {}},
        {"QWidget", "layoutWidget18", "groupBox_10", {12, 420, 144, 51}, false, {}, {}},
        {"QLabel", "label_95", "layoutWidget18", {}, false, "定时发送：", {}},
        {"QSpinBox", "Slaver_SBox_TxTime", "layoutWidget18", {}, false, {}, {}},
        {"QLabel", "label_96", "layoutWidget18", {}, false, "发送次数：", {}},
        {"QSpinBox", "Slaver_SBox_TxNum", "layoutWidget18", {}, false, {}, {}},
        {"QWidget", "layoutWidget19", "groupBox_10", {227, 420, 171, 25}, false, {}, {}},
        {"QPushButton", "Slaver_Butt_ClearRx", "layoutWidget19", {}, false, "清除接收", {}},
        {"QPushButton", "Slaver_Butt_ClearCounter", "layoutWidget19", {}, false, "清除计数", {}},
    };
    return rows;
}

QList<LayoutRow> pageLayouts()
{
    const QStringList rxRowLayouts = {"horizontalLayout_47", "horizontalLayout_48", "horizontalLayout_49",
                                      "horizontalLayout_50", "horizontalLayout_51", "horizontalLayout_52",
                                      "horizontalLayout_53", "horizontalLayout_54", "horizontalLayout_55",
                                      "horizontalLayout_56", "horizontalLayout_57", "horizontalLayout_58",
                                      "horizontalLayout_59", "horizontalLayout_60", "horizontalLayout_61"};
    const QStringList txRowLayouts = {"horizontalLayout_29", "horizontalLayout_30", "horizontalLayout_31",
                                      "horizontalLayout_35", "horizontalLayout_36", "horizontalLayout_37",
                                      "horizontalLayout_38", "horizontalLayout_39", "horizontalLayout_40",
                                      "horizontalLayout_41", "horizontalLayout_42", "horizontalLayout_43",
                                      "horizontalLayout_44", "horizontalLayout_45", "horizontalLayout_46"};
    QList<LayoutRow> rows = {
        {"QHBoxLayout", "horizontalLayout_21", "layoutWidget9",
         {"label_85", "Slaver_LEdit_ComList", "horizontalLayout_25"}},
        {"QHBoxLayout", "horizontalLayout_25", "", {"Slaver_Butt_Refresh", "Slaver_Butt_OpenAll"}},
        {"QHBoxLayout", "horizontalLayout_11", "layoutWidget10", {"verticalLayout_19", "verticalLayout_20"}},
        {"QVBoxLayout", "verticalLayout_19", "", {"label_90", "label_91"}},
        {"QVBoxLayout", "verticalLayout_20", "", {"Slaver_LEdit_OkNum", "Slaver_LEdit_ErrorNum"}},
        {"QVBoxLayout", "verticalLayout_18", "layoutWidget11", {"label_87", "label_89"}},
        {"QVBoxLayout", "verticalLayout_9", "layoutWidget12", {"Slaver_CBox_Data", "Slaver_CBox_Stop"}},
        {"QVBoxLayout", "verticalLayout_17", "layoutWidget13", {"label_86", "label_88"}},
        {"QVBoxLayout", "verticalLayout_8", "layoutWidget14", {"Slaver_CBox_Baud", "Slaver_CBox_Parity"}},
        {"QHBoxLayout", "horizontalLayout_62", "layoutWidget15",
         {"verticalLayout_12", "verticalLayout_13", "verticalLayout_14"}},
        {"QVBoxLayout", "verticalLayout_10", "layoutWidget16", txRowLayouts},
        {"QHBoxLayout", "horizontalLayout_34", "layoutWidget17",
         {"Slaver_Check_OnTime", "Slaver_Check_HexT", "Slaver_Check_HexR"}},
        {"QVBoxLayout", "verticalLayout_11", "layoutWidget18", {"horizontalLayout_12", "horizontalLayout_13"}},
        {"QHBoxLayout", "horizontalLayout_12", "", {"label_95", "Slaver_SBox_TxTime"}},
        {"QHBoxLayout", "horizontalLayout_13", "", {"label_96", "Slaver_SBox_TxNum"}},
        {"QHBoxLayout", "horizontalLayout_16", "layoutWidget19", {"Slaver_Butt_ClearRx", "Slaver_Butt_ClearCounter"}},
    };
    const QStringList columns = {"verticalLayout_12", "verticalLayout_13", "verticalLayout_14"};
    for (int c = 0; c < 3; ++c)
        rows.append({"QVBoxLayout", columns[c], "", rxRowLayouts.mid(5 * c, 5)});
    for (int k = 1; k <= 15; ++k) {
        rows.append({"QHBoxLayout", rxRowLayouts[k - 1], "",
                     {QString("Slaver_Lab_Rx%1").arg(k), QString("Slaver_LEdit_Rx%1").arg(k)}});
        rows.append({"QHBoxLayout", txRowLayouts[k - 1], "",
                     {QString("Slaver_Lab_Tx%1").arg(k), QString("Slaver_LEdit_Tx%1").arg(k)}});
    }
    return rows;
}

QString itemName(QLayoutItem *item)
{
    if (item->widget())
        return item->widget()->objectName();
    if (item->layout())
        return item->layout()->objectName();
    return QStringLiteral("<spacer>");
}

} // namespace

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
    QCOMPARE(tabs->indexOf(page), 2);
    QCOMPARE(tabs->tabText(2), QStringLiteral("多对一从"));
    QVERIFY(page->layout() == nullptr);

    const QList<WidgetRow> rows = pageWidgets();
    // Nothing on the page that the table does not name (the inner parts of the widgets and the
    // splitters' handles aside).
    QStringList containers = {"Slaver"};
    QStringList named;
    for (const WidgetRow &row : rows) {
        named << row.name;
        if (row.cls == "QGroupBox" || row.cls == "QSplitter" || row.cls == "QWidget")
            containers << row.name;
    }
    QStringList found;
    for (QWidget *w : page->findChildren<QWidget *>())
        if (containers.contains(w->parentWidget()->objectName()) && !qobject_cast<QSplitterHandle *>(w))
            found << w->objectName();
    QCOMPARE(found.size(), named.size());
    for (const QString &name : named)
        QVERIFY2(found.contains(name), qPrintable(name));
    for (const WidgetRow &row : rows) {
        QWidget *w = page->findChild<QWidget *>(row.name);
        QVERIFY2(w, qPrintable(row.name));
        QCOMPARE(QString(w->metaObject()->className()), row.cls);
        QVERIFY2(w->parentWidget() && w->parentWidget()->objectName() == row.parent, qPrintable(row.name));
        if (!row.geometry.isNull())
            QCOMPARE(w->geometry(), row.geometry);
        QCOMPARE(w->styleSheet(), row.white ? White : QString());
        QCOMPARE(WindowFixture::captionOf(w), row.text);
        if (auto *box = qobject_cast<QComboBox *>(w)) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            QCOMPARE(items, row.items);
            QCOMPARE(box->currentIndex(), 0);
        } else {
            QVERIFY(row.items.isEmpty());
        }
    }
}

void TestSlaveForm::everyLayoutHoldsItsItems()
{
    WindowFixture f;
    QWidget *page = f.w<QWidget>("Slaver");
    QVERIFY(page);
    const QList<LayoutRow> rows = pageLayouts();
    int ours = 0;
    for (QLayout *layout : page->findChildren<QLayout *>())
        ours += layout->objectName().isEmpty() ? 0 : 1;
    QCOMPARE(ours, rows.size());
    for (const LayoutRow &row : rows) {
        QLayout *layout = page->findChild<QLayout *>(row.name);
        QVERIFY2(layout, qPrintable(row.name));
        QCOMPARE(QString(layout->metaObject()->className()), row.cls);
        QCOMPARE(layout->spacing(), 6);
        QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
        if (row.holder.isEmpty()) {
            QVERIFY2(qobject_cast<QLayout *>(layout->parent()), qPrintable(row.name));
        } else {
            QVERIFY(layout->parentWidget());
            QCOMPARE(layout->parentWidget()->objectName(), row.holder);
            QCOMPARE(layout->parentWidget()->layout(), layout);
        }
        QStringList items;
        for (int i = 0; i < layout->count(); ++i)
            items << itemName(layout->itemAt(i));
        QCOMPARE(items, row.items);
        for (int i = 0; i < layout->count(); ++i)
            QCOMPARE(layout->itemAt(i)->alignment(), Qt::Alignment());
    }
}

void TestSlaveForm::splittersAndStacking()
{
    WindowFixture f;
    const struct {
        const char *splitter;
        QStringList holders;
    } splitters[] = {{"splitter_83", {"layoutWidget11", "layoutWidget12"}},
                     {"splitter_84", {"layoutWidget13", "layoutWidget14"}}};
    for (const auto &s : splitters) {
        auto *splitter = f.w<QSplitter>(s.splitter);
        QVERIFY(splitter);
        QCOMPARE(splitter->orientation(), Qt::Horizontal);
        QCOMPARE(splitter->count(), 2);
        QCOMPARE(splitter->widget(0)->objectName(), s.holders[0]);
        QCOMPARE(splitter->widget(1)->objectName(), s.holders[1]);
    }
    // Later siblings lie above earlier ones where the group boxes overlap.
    QWidget *page = f.w<QWidget>("Slaver");
    QVERIFY(page);
    QStringList boxes;
    for (QObject *child : page->children())
        if (child->isWidgetType())
            boxes << child->objectName();
    QCOMPARE(boxes, (QStringList{"groupBox_8", "groupBox_9", "groupBox_10"}));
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
        if (line->objectName().startsWith("qt_"))
            continue; // a spin box's own editor
        QVERIFY2(line->text().isEmpty(), qPrintable(line->objectName()));
        QVERIFY2(!line->isReadOnly(), qPrintable(line->objectName()));
    }
    QVERIFY(f.text("Slaver_TEdit_Rx").isEmpty());
    QCOMPARE(f.text("Slaver_CBox_Baud"), QStringLiteral("1200"));
    QCOMPARE(f.text("Slaver_CBox_Data"), QStringLiteral("7Bit"));
    QCOMPARE(f.text("Slaver_CBox_Parity"), QStringLiteral("None"));
    QCOMPARE(f.text("Slaver_CBox_Stop"), QStringLiteral("1Bit"));

    // Entering sets baud rate and data bits, keeps parity and stop bits, and rewrites the labels
    // with the page's own placeholder, one blank wider than the form's.
    QVERIFY(f.choose("Slaver_CBox_Parity", "Odd"));
    QVERIFY(f.choose("Slaver_CBox_Stop", "2Bit"));
    QVERIFY(f.selectPage(2));
    QCOMPARE(f.text("Slaver_CBox_Baud"), QStringLiteral("9600"));
    QCOMPARE(f.text("Slaver_CBox_Data"), QStringLiteral("8Bit"));
    QCOMPARE(f.text("Slaver_CBox_Parity"), QStringLiteral("Odd"));
    QCOMPARE(f.text("Slaver_CBox_Stop"), QStringLiteral("2Bit"));
    QCOMPARE(f.text("Slaver_LEdit_ComList"), QStringLiteral("pts/91,pts/92,"));
    for (int k = 1; k <= 15; ++k) {
        for (const char *kind : {"Rx", "Tx"}) {
            const QByteArray name = QString("Slaver_Lab_%1%2").arg(kind).arg(k).toLatin1();
            QCOMPARE(f.text(name.constData()), QStringLiteral("  COM X \uff1a"));
        }
    }
}

void TestSlaveForm::tabOrderIsCreationOrder()
{
    WindowFixture f;
    QStringList expected;
    for (const WidgetRow &row : pageWidgets()) {
        QWidget *w = f.w<QWidget>(row.name.toLatin1().constData());
        QVERIFY(w);
        if (w->focusPolicy() & Qt::TabFocus)
            expected << row.name;
    }
    QVERIFY(expected.contains("Slaver_LEdit_ComList"));
    QVERIFY(expected.contains("Slaver_Butt_ClearCounter"));

    QStringList chain;
    QWidget *page = f.w<QWidget>("Slaver");
    QWidget *start = f.dialog();
    for (QWidget *w = start->nextInFocusChain(); w != start; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && expected.contains(w->objectName()))
            chain << w->objectName();
    QCOMPARE(chain, expected);
}

QTEST_MAIN(TestSlaveForm)
#include "test_slaveform.moc"
