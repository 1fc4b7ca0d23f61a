#ifndef HEXBYTES_H
#define HEXBYTES_H

#include <QByteArray>

// Bytes on the line are written as hex text in the tests, the way a protocol table lists them;
// blanks between pairs are allowed for reading.
inline QByteArray hexBytes(const char *text)
{
    return QByteArray::fromHex(text);
}

#endif // HEXBYTES_H
