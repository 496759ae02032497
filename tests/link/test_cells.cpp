/*
 * Checks the cells that hold one number of a device image together with its address and bounds.
 * Each test decodes bytes into a cell, compares the value, and compares the bytes the cell gives
 * back. Between them they fix three rules: 16-bit values have the low byte first, decoding past
 * the image throws, and a value set later is cut to the cell's width when written.
 */
#include "lib/core/data/addr_base_data.h"

#include <QTest>

// Lets QVariant hold Bytes, which the test table needs for its columns and QFETCH.
Q_DECLARE_METATYPE(Bytes)

class TestCells : public QObject
{
    Q_OBJECT

private slots:
    void unsigned16_data()
    {
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<Bytes>("written");
        QTest::newRow("34 12") << Bytes{0x34, 0x12} << qint64(0x1234) << Bytes{0x34, 0x12};
        // The bytes give 0x1FFFF, or 131071, which is held at the upper bound 65535.
        QTest::newRow("three bytes clamp") << Bytes{0xFF, 0xFF, 0x01} << qint64(65535) << Bytes{0xFF, 0xFF};
        // Extra bytes alone do not clamp; the value decides.
        QTest::newRow("third byte zero") << Bytes{0x01, 0x02, 0x00} << qint64(0x0201) << Bytes{0x01, 0x02};
        // A short input counts as the low byte, and two bytes are still written.
        QTest::newRow("one byte") << Bytes{0x7F} << qint64(0x7F) << Bytes{0x7F, 0x00};
        QTest::newRow("none") << Bytes{} << qint64(0) << Bytes{0x00, 0x00};
        // Twelve bytes are 96 bits, more than a 64-bit value holds, so the sum must not wrap
        // before it is clamped.
        QTest::newRow("twelve bytes") << Bytes(12, 0x80) << qint64(65535) << Bytes{0xFF, 0xFF};
    }
    void unsigned16()
    {
        QFETCH(Bytes, bytes);
        QFETCH(qint64, value);
        QFETCH(Bytes, written);
        const AddrUnsigned16Data cell(bytes, 0x40);
        QCOMPARE(cell.data, value);
        QCOMPARE(cell.addr, qint64(0x40));
        QCOMPARE(cell.minVal, qint64(0));
        QCOMPARE(cell.maxVal, qint64(65535));
        QCOMPARE(cell.getDataList(), written);
    }

    void signed8_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<qint64>("value");
        // 0xF4 is 244, and 244 - 256 gives -12.
        QTest::newRow("F4") << 0xF4 << qint64(-12);
        QTest::newRow("FF") << 0xFF << qint64(-1);
        QTest::newRow("80") << 0x80 << qint64(-128);
        QTest::newRow("7F") << 0x7F << qint64(127);
        QTest::newRow("00") << 0x00 << qint64(0);
    }
    void signed8()
    {
        QFETCH(int, byte);
        QFETCH(qint64, value);
        // The leading zero byte puts the cell at address 1, so a decoder that ignored the address
        // would fail.
        const Bytes image{0x00, static_cast<std::uint8_t>(byte)};
        const AddrSigned8Data cell = AddrSigned8Data::fromImage(image, 1);
        QCOMPARE(cell.data, value);
        QCOMPARE(cell.addr, qint64(1));
        QCOMPARE(cell.minVal, qint64(-128));
        QCOMPARE(cell.maxVal, qint64(127));
        QCOMPARE(cell.bytes(), Bytes{static_cast<std::uint8_t>(byte)});
    }

    void writtenBytesAreMaskedNotClamped()
    {
        AddrUnsigned8Data u;
        u.data = 300;
        QCOMPARE(u.data, qint64(300));
        // 300 is 0x12C, and its low byte is 0x2C.
        QCOMPARE(u.bytes(), Bytes{0x2C});
        AddrSigned8Data s;
        s.data = -1;
        QCOMPARE(s.bytes(), Bytes{0xFF});
        AddrUnsigned16Data w(Bytes{0, 0}, 0);
        w.data = 0x12345;
        // The outer brackets keep the macro from splitting the list at its comma.
        QCOMPARE(w.getDataList(), (Bytes{0x45, 0x23}));
    }

    void unsigned8FromImageKeepsModelBounds()
    {
        const Bytes image{1, 2, 13};
        const auto mode = AddrUnsigned8Data::fromImage(image, 2, 0, 12);
        QCOMPARE(mode.data, qint64(13)); // out of bounds is held, not clamped
        QCOMPARE(mode.maxVal, qint64(12));
        QCOMPARE(AddrUnsigned8Data(), AddrUnsigned8Data(0, 0, 0, 255));
    }

    void decodingPastTheEndThrows()
    {
        const Bytes image(4, 0);
        QVERIFY_THROWS_EXCEPTION(CellRangeError, AddrUnsigned8Data::fromImage(image, 4));
        QVERIFY_THROWS_EXCEPTION(CellRangeError, AddrUnsigned8Data::fromImage(image, -1));
        QVERIFY_THROWS_EXCEPTION(CellRangeError, AddrSigned8Data::fromImage(image, 100));
        // Two bytes from address 3 would need a fifth byte; address 2 is the last that fits in
        // four.
        QVERIFY_THROWS_EXCEPTION(CellRangeError, AddrUnsigned16Data::fromImage(image, 3));
        QCOMPARE(AddrUnsigned16Data::fromImage(image, 2).addr, qint64(2));
    }
};

QTEST_APPLESS_MAIN(TestCells)
#include "test_cells.moc"
