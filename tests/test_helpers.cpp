/*
 * Checks the static helpers of Dialog and the serial setting tables through QtTest data tables:
 * hex text is parsed into bytes and bytes are printed as hex, counts are printed and shown in a
 * line edit, and the baud, data-bit, parity and stop-bit tables are compared with QSerialPort
 * values. Each _data function supplies the rows that its same-named test reads with QFETCH, and
 * each row runs as its own case.
 */
#include "dialog.h"
#include "helpers.h"

#include <QLineEdit>
#include <QSerialPort>
#include <QtTest>

class TestHelpers : public QObject
{
    Q_OBJECT

private slots:
    void hexTextToBytes_data();
    void hexTextToBytes();
    void hexTextNeverReadsPastItsText();
    void bytesToHexText_data();
    void bytesToHexText();
    void numberToText_data();
    void numberToText();
    void showNumberSetsMaximumLength();
    void settingTables();
};

void TestHelpers::hexTextToBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("pairs with blanks") << "01 02 0A ff" << QByteArray::fromHex("01020aff");
    QTest::newRow("pairs without blanks") << "0102" << QByteArray::fromHex("0102");
    QTest::newRow("two leading blanks") << "  7e" << QByteArray::fromHex("7e");
    // Digits are taken two at a time: "123" gives 0x12, and the 3 has no partner, so it is dropped
    // without error.
    QTest::newRow("last lone digit dropped") << "123" << QByteArray::fromHex("12");
    QTest::newRow("lone digit after blank") << "12 3" << QByteArray::fromHex("12");
    // A blank is skipped only between pairs; here it splits "1" from "2", the pair is left
    // incomplete and nothing at all is kept.
    QTest::newRow("blank inside a pair") << "1 2" << QByteArray();
    // Parsing stops at the first pair that is not hex and keeps what came before it: "12zz34"
    // yields only 0x12, and the 34 is never read.
    QTest::newRow("bad pair ends it") << "12zz34" << QByteArray::fromHex("12");
    QTest::newRow("line break ends it") << "12\n34" << QByteArray::fromHex("12");
    // Only the space character is skipped; a leading tab stops parsing at once, so the whole text
    // yields nothing.
    QTest::newRow("tab is no blank") << "\t12" << QByteArray();
    QTest::newRow("g is no digit") << "1g" << QByteArray();
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("only blanks") << "   " << QByteArray();
    QTest::newRow("upper and lower case") << "aB Cd" << QByteArray::fromHex("abcd");
    // Full-width digits are not taken as hex digits, even though Unicode counts them as digits.
    QTest::newRow("full-width digit") << QString::fromUtf8("１２") << QByteArray();
    QTest::newRow("all values") << "00 7f 80 FF" << QByteArray::fromHex("007f80ff");
}

void TestHelpers::hexTextToBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Dialog::HexTextToBytes(text), bytes);
}

// A text that ends right after the first digit of a pair, cut out of a larger buffer, must not
// pick up the character behind it.
void TestHelpers::hexTextNeverReadsPastItsText()
{
    const QString whole = QStringLiteral("12345");
    // fromRawData gives a QString of length 3 over the buffer "12345" without copying, so '4' sits
    // right behind the text's end; a parser that completed the lone "3" by looking one character
    // further would read "34".
    const QString cut = QString::fromRawData(whole.constData(), 3);
    QCOMPARE(Dialog::HexTextToBytes(cut), QByteArray::fromHex("12"));
}

void TestHelpers::bytesToHexText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Every byte becomes two lowercase digits followed by a space, the last byte included.
    QTest::newRow("three bytes") << QByteArray::fromHex("01abff") << "01 ab ff ";
    QTest::newRow("zero byte") << QByteArray(1, '\0') << "00 ";
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("sixteen bytes") << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")
                                   << "00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f ";
}

void TestHelpers::bytesToHexText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Dialog::BytesToHexText(bytes), text);
    // The trailing space makes the length exactly three characters per byte: 16 bytes give 48
    // characters, and an empty array gives 0.
    QCOMPARE(Dialog::BytesToHexText(bytes).size(), bytes.size() * 3);
}

void TestHelpers::numberToText_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0";
    QTest::newRow("9") << qint64(9) << "9";
    QTest::newRow("10") << qint64(10) << "10";
    QTest::newRow("99999999") << qint64(99999999) << "99999999";
    // Only the last eight decimal digits are shown, without leading zeros: 100000000 leaves
    // "00000000" and shows "0", and 100000005 shows "5".
    QTest::newRow("100000000") << qint64(100000000) << "0";
    QTest::newRow("100000005") << qint64(100000005) << "5";
    QTest::newRow("123456789") << qint64(123456789) << "23456789";
    QTest::newRow("2147483647") << qint64(2147483647) << "47483647";
    // Unsigned counts of 2^31 and more arrive as they are: they keep counting in the display.
    QTest::newRow("2^31") << qint64(2147483648LL) << "47483648";
    QTest::newRow("2^32-1") << qint64(4294967295LL) << "94967295";
}

void TestHelpers::numberToText()
{
    QFETCH(qint64, value);
    QFETCH(QString, text);
    // The value passes through quint32 into qint32, so 2147483648 arrives as a negative number;
    // the expected texts require the unsigned count, 2147483648 mod 10^8 = 47483648.
    QCOMPARE(Dialog::NumberToText(qint32(quint32(value))), text);
}

void TestHelpers::showNumberSetsMaximumLength()
{
    QLineEdit edit;
    // ShowNumber sets the text and makes the maximum length equal to that text's length.
    Dialog::ShowNumber(&edit, 1234);
    QCOMPARE(edit.text(), QStringLiteral("1234"));
    QCOMPARE(edit.maxLength(), 4);
    Dialog::ShowNumber(&edit, 7);
    QCOMPARE(edit.text(), QStringLiteral("7"));
    QCOMPARE(edit.maxLength(), 1);
    Dialog::ShowNumber(&edit, 12345); // longer than the old maximum: not cut short
    QCOMPARE(edit.text(), QStringLiteral("12345"));
    QCOMPARE(edit.maxLength(), 5);

    // The same text under another maximum (a reset sets the text alone) still gets its maximum.
    QLineEdit reset;
    reset.setText(QStringLiteral("0"));
    Dialog::ShowNumber(&reset, 0);
    QCOMPARE(reset.text(), QStringLiteral("0"));
    QCOMPARE(reset.maxLength(), 1);
}

void TestHelpers::settingTables()
{
    // Index i of the baud combo selects BaudTable[i], so the table must hold these eight rates in
    // exactly this order.
    const qint32 bauds[8] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(BaudTable[i], bauds[i]);
    QCOMPARE(DataBitsTable[0], qint32(QSerialPort::Data7));
    QCOMPARE(DataBitsTable[1], qint32(QSerialPort::Data8));
    QCOMPARE(ParityTable[0], qint32(QSerialPort::NoParity));
    QCOMPARE(ParityTable[1], qint32(QSerialPort::EvenParity));
    QCOMPARE(ParityTable[2], qint32(QSerialPort::OddParity));
    // The slave items "1Bit", "1.5Bit", "2Bit" stand in table order.
    QCOMPARE(StopBitsTable[0], qint32(QSerialPort::OneStop));
    QCOMPARE(StopBitsTable[1], qint32(QSerialPort::OneAndHalfStop));
    QCOMPARE(StopBitsTable[2], qint32(QSerialPort::TwoStop));
    // The master items "1", "2", "1.5" each select what their text names.
    QCOMPARE(StopBitsTable[masterStopBitsTableIndex(0)], qint32(QSerialPort::OneStop));
    QCOMPARE(StopBitsTable[masterStopBitsTableIndex(1)], qint32(QSerialPort::TwoStop));
    QCOMPARE(StopBitsTable[masterStopBitsTableIndex(2)], qint32(QSerialPort::OneAndHalfStop));
}

QTEST_MAIN(TestHelpers)
#include "test_helpers.moc"
