/*
 * Checks a built window against tables of expected widgets and layouts. Each form row's widget is
 * looked up by object name below root and compared on its class, the parent shown to the user, the
 * layout that holds it, its geometry and style sheet, its shown text, combo items, spin range,
 * checked state and splitter orientation. Each layout row is compared on its class, spacing, the
 * widget that holds it, its margins and the order of its items. The helpers at the end turn combo
 * boxes, child widgets and layout items into name lists that can be compared with the tables.
 */
#include "formrows.h"

#include "fixture.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QLayout>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QtTest>

namespace {

// A tab page's real parent is the tab widget's internal stack, which is recognised by its object
// name; the tab widget is returned in its place, so a table can name what the user sees.
QWidget *shownParent(QWidget *widget)
{
    QWidget *parent = widget->parentWidget();
    if (parent && parent->objectName() == QLatin1String("qt_tabwidget_stackedwidget")
        && qobject_cast<QTabWidget *>(parent->parentWidget()))
        return parent->parentWidget();
    return parent;
}

// A tab page shows its tab's title and a combo box shows its current item; every other widget
// falls back to the fixture's caption.
QString shownText(QWidget *widget, QWidget *parent)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(parent))
        return tabs->tabText(tabs->indexOf(widget));
    if (auto *box = qobject_cast<QComboBox *>(widget))
        return box->currentText();
    return WindowFixture::captionOf(widget);
}

void checkLayoutRow(QWidget *root, const LayoutRow &row)
{
    const QByteArray name = row.name.toUtf8();
    auto *layout = root->findChild<QLayout *>(row.name);
    QVERIFY2(layout, name);
    QCOMPARE(QString::fromLatin1(layout->metaObject()->className()), row.cls);
    // Every layout in the tables is expected to have a spacing of 6.
    QCOMPARE(layout->spacing(), 6);
    // An empty holder marks a nested layout, so its QObject parent must itself be a layout.
    if (row.holder.isEmpty()) {
        QVERIFY2(qobject_cast<QLayout *>(layout->parent()), name);
    } else {
        QVERIFY2(layout->parentWidget(), name);
        QCOMPARE(layout->parentWidget()->objectName(), row.holder);
        // The holder must carry this layout as its own layout, not merely be its parent.
        QCOMPARE(layout->parentWidget()->layout(), layout);
    }
    QCOMPARE(layout->contentsMargins(), QMargins(row.margin, row.margin, row.margin, row.margin));
    QCOMPARE(itemNames(layout), row.items);
    auto *box = qobject_cast<QBoxLayout *>(layout);
    // Every item must keep the default alignment, and box layout items must keep a stretch of 0.
    for (int i = 0; i < layout->count(); ++i) {
        QCOMPARE(layout->itemAt(i)->alignment(), Qt::Alignment());
        if (box)
            QCOMPARE(box->stretch(i), 0);
    }
}

} // namespace

void checkFormRow(QWidget *root, const FormRow &row, const QStringList &verticalSplitters)
{
    const QByteArray name = row.name.toUtf8();
    auto *widget = root->findChild<QWidget *>(row.name);
    QVERIFY2(widget, name);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), row.cls);
    QWidget *parent = shownParent(widget);
    QCOMPARE(parent ? parent->objectName() : QString(), row.parent);
    // A non-empty name requires that layout to hold the widget directly; "" requires the parent
    // widget's layout not to hold it; unset skips the check.
    if (row.layout && !row.layout->isEmpty()) {
        auto *layout = root->findChild<QLayout *>(*row.layout);
        QVERIFY2(layout && layout->indexOf(widget) >= 0, name);
    } else if (row.layout) {
        QLayout *own = widget->parentWidget()->layout();
        QVERIFY2(!own || own->indexOf(widget) < 0, name);
    }
    if (!row.geometry.isNull())
        QCOMPARE(widget->geometry(), row.geometry);
    QCOMPARE(widget->styleSheet(), row.style);
    QCOMPARE(shownText(widget, parent), row.text);

    if (auto *box = qobject_cast<QComboBox *>(widget)) {
        QCOMPARE(itemTexts(box), row.items);
        QVERIFY2(!box->isEditable(), name);
    } else {
        // Rows for widgets other than combo boxes must leave items empty.
        QVERIFY2(row.items.isEmpty(), name);
    }
    if (auto *spin = qobject_cast<QSpinBox *>(widget); spin && row.spin) {
        QCOMPARE(spin->minimum(), row.spin->min);
        QCOMPARE(spin->maximum(), row.spin->max);
        QCOMPARE(spin->singleStep(), row.spin->step);
        QCOMPARE(spin->value(), row.spin->value);
    } else {
        // Fails only when the row gives a spin range for a widget that is not a spin box; a spin
        // box without a range passes.
        QVERIFY2(spin || !row.spin, name);
    }
    // Every button, of any kind, must start unchecked.
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QVERIFY2(!button->isChecked(), name);
    if (auto *splitter = qobject_cast<QSplitter *>(widget))
        QCOMPARE(splitter->orientation(), verticalSplitters.contains(row.name) ? Qt::Vertical : Qt::Horizontal);
    // a splitter's children are its parts, in the order they were added
    if (auto *holder = qobject_cast<QSplitter *>(widget->parentWidget()))
        QVERIFY2(holder->indexOf(widget) >= 0, name);
}

void checkFormRows(QWidget *root, const QList<FormRow> &rows, const QStringList &verticalSplitters)
{
    for (const FormRow &row : rows) {
        checkFormRow(root, row, verticalSplitters);
        // A failed QVERIFY or QCOMPARE returns only from checkFormRow, so the loop reads the
        // failure flag itself, names the row and stops.
        if (QTest::currentTestFailed()) {
            qWarning("in the row of \"%s\"", qPrintable(row.name));
            return;
        }
    }
}

void checkLayoutRows(QWidget *root, const QList<LayoutRow> &rows)
{
    for (const LayoutRow &row : rows) {
        checkLayoutRow(root, row);
        if (QTest::currentTestFailed()) {
            qWarning("in the row of layout \"%s\"", qPrintable(row.name));
            return;
        }
    }
}

QStringList itemTexts(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

QStringList childWidgetNames(const QWidget *parent)
{
    QStringList names;
    // A splitter's parts are listed in the splitter's own order, not in the order of its child
    // list.
    if (auto *splitter = qobject_cast<const QSplitter *>(parent)) {
        for (int i = 0; i < splitter->count(); ++i)
            names << splitter->widget(i)->objectName();
        return names;
    }
    // children() also holds layouts and other objects, so only widgets are kept.
    for (QObject *child : parent->children())
        if (child->isWidgetType())
            names << child->objectName();
    return names;
}

QStringList itemNames(const QLayout *layout)
{
    QStringList names;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget())
            names << item->widget()->objectName();
        else if (item->layout())
            names << item->layout()->objectName();
        else
            names << QStringLiteral("<spacer>");
    }
    return names;
}
