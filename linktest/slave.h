#ifndef SLAVE_H
#define SLAVE_H

#include <QString>

// What a row label of the slave page shows before its port opens, and after it closes.
QString slaverPortPlaceholder();

// The row label of an opened slave port. Names of four and five characters are padded so that
// the common COMn and COMnn names line up at eight characters; longer or shorter names keep
// their own width.
QString slaverPortLabel(const QString &name);

#endif // SLAVE_H
