// Shows the window, switches through its three pages as a user would and grabs each one.
#include "dialog.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Screenshots go to the directory given as the first argument, or to the current directory
    // when none is given.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Set before Dialog is constructed, so the window lists these two fixed port names.
    Dialog::setPortNameSource([] { return QStringList{QStringLiteral("ttyUSB0"), QStringLiteral("ttyUSB1")}; });
    Dialog w;
    w.show();
    auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("MainTabWigdet"));
    int page = 0;
    QTimer timer;
    // Each tick saves the page currently shown and then switches to the next tab. After the last
    // tab has been saved, it quits instead.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        w.grab().save(QDir(dir).filePath(QStringLiteral("page%1.png").arg(page)));
        if (++page == tabs->count()) {
            app.quit();
            return;
        }
        tabs->setCurrentIndex(page);
    });
    // Half a second between grabs lets each page paint before it is captured.
    timer.start(500);
    return app.exec();
}
