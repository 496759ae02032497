/*
 * Table-driven check of reading typed hex text into bytes and writing it back. sysexTextRows fills
 * the table from a test's data function, and checkSysexText tests the current row from the test
 * function. The expected text is upper case with a blank after each byte, the last included.
 */
#pragma once

#include "lib/core/bytes.h"
#include "lib/core/midi/sysex_text.h"

#include <QString>
#include <QTest>

// What a SysEx field makes of typed text: the bytes kept within a limit, and how it shows them again.
inline void sysexTextRows()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("five bytes") << "F0 00 20 7F F7" << 64 << Bytes{0xF0, 0x00, 0x20, 0x7F, 0xF7} << "F0 00 20 7F F7 ";
    QTest::newRow("lower case") << "f0 7e 7f 06 01 f7" << 16 << Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}
                                << "F0 7E 7F 06 01 F7 ";
    QTest::newRow("no blanks") << "F07E7F" << 16 << Bytes{0xF0, 0x7E, 0x7F} << "F0 7E 7F ";
    QTest::newRow("comma") << "F0,7E" << 16 << Bytes{0xF0, 0x7E} << "F0 7E ";
    QTest::newRow("other characters skipped") << "f0-00,20" << 64 << Bytes{0xF0, 0x00, 0x20} << "F0 00 20 ";
    // Blanks go before digits are paired: "F 0 0" becomes "F00", which gives F0 and a 0 without a
    // partner.
    QTest::newRow("blanks removed, odd digit dropped") << "F 0 0" << 64 << Bytes{0xF0} << "F0 ";
    QTest::newRow("lone last digit") << "F0 0" << 16 << Bytes{0xF0} << "F0 ";
    QTest::newRow("empty") << "" << 16 << Bytes{} << "";
    QTest::newRow("no digits") << "xyz" << 64 << Bytes{} << "";
    QTest::newRow("40 bytes into 32") << QStringLiteral("1A ").repeated(40) << 32 << Bytes(32, 0x1A)
                                      << QStringLiteral("1A ").repeated(32);
    // The limit counts bytes, not characters: 34 digits make 17 bytes, of which the first 16 stay.
    QTest::newRow("17 bytes into 16") << QStringLiteral("7F").repeated(17) << 16 << Bytes(16, 0x7F)
                                      << QStringLiteral("7F ").repeated(16);
    QTest::newRow("limit") << QStringLiteral("AB").repeated(65) << 64 << Bytes(64, 0xAB)
                           << QStringLiteral("AB ").repeated(64);
}
inline void checkSysexText()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(Bytes, bytes);
    QFETCH(QString, shown);
    const Bytes parsed = sysextext::toBytes(text, std::size_t(limit));
    QVERIFY(parsed == bytes);
    // Formats the parsed bytes, not the expected ones, so the row covers the round trip.
    QCOMPARE(sysextext::toText(parsed, parsed.size()), shown);
}
