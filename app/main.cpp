/*
 * Starts the application, installs its icon, then shows the one window.
 */
#include "dialog.h"
#include "icon.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication a(argc, argv);
    installApplicationIcon();
    Dialog w;
    w.show();
    return a.exec();
}
