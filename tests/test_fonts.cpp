#include "fixture.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QSet>
#include <QTabWidget>
#include <QTextLayout>
#include <QtTest>

// The form's texts are Chinese. A machine without a CJK font draws each of them as boxes, and
// nothing else goes wrong: the window works, counts and sends, so only a check of the fonts
// themselves notices a lost install step.
class TestFonts : public QObject
{
    Q_OBJECT

private:
    // Every text the window puts on screen, with the font it is drawn in.
    static QList<QPair<QFont, QString>> shownTexts(QWidget *window)
    {
        QList<QPair<QFont, QString>> texts{{window->font(), window->windowTitle()}};
        for (QWidget *w : window->findChildren<QWidget *>()) {
            texts.append({w->font(), WindowFixture::captionOf(w)});
            if (auto *tabs = qobject_cast<QTabWidget *>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    texts.append({tabs->tabBar()->font(), tabs->tabText(i)});
            if (auto *box = qobject_cast<QComboBox *>(w))
                for (int i = 0; i < box->count(); ++i)
                    texts.append({box->font(), box->itemText(i)});
        }
        return texts;
    }

    // True when Qt draws the character with a real glyph in this font or one it falls back to;
    // glyph 0 is the box a font draws for what it does not have.
    static bool hasGlyph(const QFont &font, uint ucs4)
    {
        QTextLayout layout(QString::fromUcs4(&ucs4, 1), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.isEmpty())
            return false;
        for (const QGlyphRun &run : runs)
            for (quint32 glyph : run.glyphIndexes())
                if (glyph == 0)
                    return false;
        return true;
    }

private slots:
    void fontDatabaseHasSimplifiedChinese()
    {
        const QStringList families = QFontDatabase().families(QFontDatabase::SimplifiedChinese);
        QVERIFY2(!families.isEmpty(), "no font for Simplified Chinese: tools/deps.sh must install one");
    }

    // A font that claims Chinese but lacks some of the form's characters still leaves boxes.
    void everyCharacterOfTheWindowHasAGlyph()
    {
        WindowFixture fixture;
        int han = 0;
        QSet<QString> checked;
        QStringList missing;
        for (const auto &shown : shownTexts(fixture.dialog())) {
            for (uint c : shown.second.toUcs4()) {
                if (c < 0x80 || QChar::script(c) == QChar::Script_Common)
                    continue;
                const QString key = shown.first.key() + QString::fromUcs4(&c, 1);
                if (checked.contains(key))
                    continue;
                checked.insert(key);
                han += QChar::script(c) == QChar::Script_Han;
                if (!hasGlyph(shown.first, c))
                    missing.append(QString::fromUcs4(&c, 1));
            }
        }
        // Without Chinese texts on the form there would be nothing here to check.
        QVERIFY(han > 50);
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("%1 characters drawn as boxes, e.g. %2")
                                .arg(missing.size())
                                .arg(QStringList(missing.mid(0, 10)).join(QLatin1Char(' ')))));
    }
};

QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
