/*
 * Checks that installApplicationIcon gives the application an icon built from the sixteen
 * compiled-in :/icons resources, with at least eight sizes from 16×16 up to 256×256, and that a
 * new Dialog window shows an icon with those same sizes.
 */
#include "dialog.h"
#include "icon.h"

#include <QApplication>
#include <QIcon>
#include <QtTest>

class TestIcon : public QObject
{
    Q_OBJECT

private slots:
    // The images come from compiled-in PNGs, so the icon needs no image-format plugin.
    void windowShowsTheApplicationIcon()
    {
        installApplicationIcon();
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        QCOMPARE(QDir(QStringLiteral(":/icons")).entryList().size(), 16);
        QVERIFY(icon.availableSizes().size() >= 8);
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
        QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
        Dialog w;
        QVERIFY(!w.windowIcon().isNull());
        QCOMPARE(w.windowIcon().availableSizes(), icon.availableSizes());
    }
};

QTEST_MAIN(TestIcon)
#include "test_icon.moc"
