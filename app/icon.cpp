#include "icon.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QString>
#include <QStringList>

void installApplicationIcon()
{
    // The resources live in a static library, whose registration object the linker would
    // otherwise drop. The macro declares an extern function, so it must stay at global scope.
    Q_INIT_RESOURCE(mirta);

    // Every size is handed over so Qt picks an exact match instead of scaling one image.
    // All entries are PNG, which QtGui decodes without an image-format plugin.
    const QDir dir(QStringLiteral(":/icons"));
    QIcon icon;
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    for (const QString &name : names)
        icon.addFile(dir.filePath(name));
    QApplication::setWindowIcon(icon);
}
