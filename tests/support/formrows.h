#ifndef FORMROWS_H
#define FORMROWS_H

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QLayout;
class QWidget;

// The form checks are tables: one row per widget or layout, every row compared by the same loop,
// so the three pages are held to the same things and a new column reaches all of them.

struct SpinRange {
    int min, max, step, value;
};

// A row names the columns it needs; the ones it leaves out are empty.
struct FormRow {
    QString name;
    QString cls;
    QString parent;      // a tab page's parent is its tab widget, whose stack the user never sees
    QRect geometry = {}; // null where a layout or splitter places it
    QString text = {};   // what it shows: its caption, a group box's or tab's title, a combo box's
                         // current item; empty for the rest
    QString style = {};
    QStringList items = {};             // combo boxes only
    std::optional<SpinRange> spin = {}; // spin boxes only; unset where the page's test checks them apart
    std::optional<QString> layout = {}; // the layout holding it directly, "" for none; unset: not checked
};

struct LayoutRow {
    QString name;
    QString cls;
    QString holder; // the widget carrying it, empty for a layout nested in another
    int margin;
    QStringList items; // widget or layout names, in order
};

// Each row's widget or layout is looked up below root. A failure stops the loop and names the
// row; the caller returns on QTest::currentTestFailed(). Splitters are horizontal but those named.
void checkFormRow(QWidget *root, const FormRow &row, const QStringList &verticalSplitters = {});
void checkFormRows(QWidget *root, const QList<FormRow> &rows, const QStringList &verticalSplitters = {});
void checkLayoutRows(QWidget *root, const QList<LayoutRow> &rows);

QStringList itemTexts(const QComboBox *box);
// In the order the user sees them stacked or lined up: a splitter's parts in its own order (its
// child list is reshuffled by its handles), any other widget's children in creation and raise order.
QStringList childWidgetNames(const QWidget *parent);
// A nested layout stands by its name, a spacer as "<spacer>".
QStringList itemNames(const QLayout *layout);

#endif // FORMROWS_H
