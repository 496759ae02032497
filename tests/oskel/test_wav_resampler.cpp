/*
 * Checks the conversion of a WAV file's bytes into a fixed-length 16-bit mono response. The files
 * are built in memory with wavtest's helpers, and a conversion has one of three outcomes: a
 * response with known samples, an empty result for a refused file, or a thrown WavError. Qt Test
 * feeds the rows of each _data slot to the slot named without that suffix. The last two slots call
 * the reading and resampling steps directly.
 */
#include "lib/core/devices/oskel/wav_resampler.h"
#include "wav_builder.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace wavtest;

Q_DECLARE_METATYPE(Bytes)

namespace {

// Goes through uint16 to int16 so that the top bit becomes the sign: bytes 0x01, 0x80 give -32767.
int irSample(const Bytes &ir, int i)
{
    return std::int16_t(std::uint16_t(ir[std::size_t(2 * i)] | (ir[std::size_t(2 * i + 1)] << 8)));
}

// A mono file of exactly 3072 frames keeps its frames in place, so a sample's conversion shows alone.
Bytes exactLength(int format, int bits, const Bytes &first)
{
    Bytes data = first;
    data.resize(std::size_t(oskel::kIrSamples * bits / 8), bits == 8 ? 128 : 0);
    return wav(format, 1, bits, data);
}

} // namespace

class TestWavResampler : public QObject
{
    Q_OBJECT

private slots:
    void conversion_data()
    {
        QTest::addColumn<Bytes>("file");
        QTest::addColumn<QList<int>>("expected"); // the first samples of the response

        // A sample is divided by 32768, multiplied by 32767 and rounded: 32767 gives 32766.00003,
        // so 32766, and 16384 gives 16383.5, which rounds away from zero to 16384.
        QTest::newRow("16-bit scaled by 32767/32768")
            << exactLength(1, 16, pcm16({32767, -32768, 16384, 1, 0})) << QList<int>{32766, -32767, 16384, 1, 0};
        // Unsigned bytes are centred on 128: 255 gives 127/128 of 32767, about 32511.
        QTest::newRow("8-bit") << exactLength(1, 8, {0, 128, 255}) << QList<int>{-32767, 0, 32511};
        QTest::newRow("8-bit float tag") << exactLength(3, 8, {0, 128, 255}) << QList<int>{-32767, 0, 32511};
        QTest::newRow("24-bit") << exactLength(1, 24, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80})
                                << QList<int>{32767, -32767};
        QTest::newRow("32-bit int") << exactLength(1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0x80}) << QList<int>{16384, -32767};
        // The limit applies after scaling: clamping -1.5 to -1.0 first would give -32767, not
        // -32768.
        QTest::newRow("32-bit float clamps")
            << exactLength(3, 32, float32({1.5f, -1.5f, 0.25f})) << QList<int>{32767, -32768, 8192};
        // The second frame averages 0.5 and 0.25 to 0.375, and 0.375 * 32767 rounds to 12288.
        Bytes stereo = float32({0.5f, -0.5f, 0.5f, 0.25f});
        stereo.resize(std::size_t(oskel::kIrSamples * 8), 0);
        QTest::newRow("stereo averaged") << wav(3, 2, 32, stereo) << QList<int>{0, 12288};
        QTest::newRow("one frame fills") << wav(1, 1, 16, pcm16({1000})) << QList<int>{1000, 1000, 1000};
        // A partial frame at the end is ignored.
        QTest::newRow("partial frame") << wav(1, 2, 16, pcm16({1000, 1000, 5})) << QList<int>{1000, 1000};
        // An odd chunk of another name is skipped with its pad byte; fmt may come again and wins.
        QTest::newRow("odd chunk, second fmt")
            << riff(cat(cat(cat(fmt(1, 1, 8), chunk("LIST", {1, 2, 3})), fmt(1, 1, 16)), chunk("data", pcm16({-32768}))))
            << QList<int>{-32767, -32767};
    }
    void conversion()
    {
        QFETCH(Bytes, file);
        QFETCH(QList<int>, expected);
        const auto ir = oskel::resampleWavToIr(file);
        QVERIFY(ir);
        // Must come before the loop: a failed QCOMPARE leaves the slot, which keeps irSample
        // within the buffer.
        QCOMPARE(ir->size(), oskel::kIrBytes);
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(irSample(*ir, i), expected[i]);
    }

    void twoFramesGiveARamp()
    {
        const auto ir = oskel::resampleWavToIr(wav(1, 1, 16, pcm16({-16384, 16384})));
        QVERIFY(ir);
        // Takes both ends and the two middle points, where the ramp changes sign: 1535 gives -5
        // and 1536 gives 5.
        for (int i : {0, 1, 1000, 1535, 1536, 3070, 3071}) {
            const double v = -0.5 + 1.0 * i / 3071;
            QCOMPARE(irSample(*ir, i), int(std::round(v * 32767)));
        }
    }

    void refused_data()
    {
        QTest::addColumn<Bytes>("file");
        Bytes notRiff = wav(1, 1, 16, pcm16({1, 2, 3, 4}));
        notRiff[0] = 'X';
        QTest::newRow("not RIFF") << notRiff;
        Bytes notWave = wav(1, 1, 16, pcm16({1, 2, 3, 4}));
        notWave[11] = 'X';
        QTest::newRow("not WAVE") << notWave;
        Bytes short43 = wav(1, 1, 16, pcm16({1, 2}));
        short43.resize(43);
        QTest::newRow("43 bytes") << short43;
        // The headers alone come to 12 + 24 + 8 = 44 bytes, so both chunks are present but hold no
        // frame.
        QTest::newRow("empty data, 44 bytes") << wav(1, 1, 16, {});
        QTest::newRow("data before fmt") << riff(cat(chunk("data", pcm16({1, 2, 3, 4, 5, 6})), fmt(1, 1, 16)));
        QTest::newRow("no data") << riff(cat(fmt(1, 1, 16), chunk("LIST", Bytes(20, 0))));
        QTest::newRow("64-bit float") << wav(3, 1, 64, Bytes(64, 0));
        QTest::newRow("extensible") << wav(0xFFFE, 1, 16, pcm16({1, 2}));
        QTest::newRow("12 bits") << wav(1, 1, 12, pcm16({1, 2}));
        QTest::newRow("no channels") << wav(1, 0, 16, pcm16({1, 2}));
        // A frame takes 2 * 3 = 6 bytes. The pad byte would complete it, but the declared size
        // stays 5.
        QTest::newRow("shorter than a frame") << wav(1, 2, 24, {1, 2, 3, 4, 5});
        // fmt's fields lie past the end.
        QTest::newRow("truncated fmt") << riff(cat(chunk("LIST", Bytes(16, 0)), Bytes{'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0}));
        // A size near 4 GiB steps past the end rather than wrapping back into the file.
        QTest::newRow("huge chunk size")
            << riff(cat(cat(chunk("JUNK", {}, 0xFFFFFFF4), fmt(1, 1, 16)), chunk("data", pcm16({1, 2}))));
    }
    void refused()
    {
        QFETCH(Bytes, file);
        QVERIFY(!oskel::resampleWavToIr(file));
    }

    void failures_data()
    {
        QTest::addColumn<Bytes>("file");
        Bytes longer = wav(1, 1, 16, pcm16({1, 2, 3, 4}));
        // Offset 40 is the low byte of the data size, after 12 bytes of RIFF header, 24 of fmt and
        // 4 of id. The 2 missing bytes are a whole frame, so this throws.
        longer[40] = 10; // data size 10, 8 bytes held
        QTest::newRow("declared past the end") << longer;
        Bytes huge = wav(1, 2, 32, Bytes(8, 0));
        for (int k = 40; k < 44; ++k)
            huge[std::size_t(k)] = 0xFF;
        QTest::newRow("declared 4 GiB") << huge;
        QTest::newRow("NaN") << wav(3, 1, 32, float32({0.5f, std::numeric_limits<float>::quiet_NaN()}));
        QTest::newRow("infinity") << wav(3, 2, 32, float32({0.5f, -std::numeric_limits<float>::infinity()}));
    }
    void failures()
    {
        QFETCH(Bytes, file);
        QVERIFY_THROWS_EXCEPTION(oskel::WavError, oskel::resampleWavToIr(file));
    }

    void readerValues()
    {
        const auto values = oskel::_readWavMonoFloat(wav(1, 1, 24, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80}));
        QVERIFY(values);
        QCOMPARE(*values, (std::vector<double>{8388607.0 / 8388608.0, -1.0}));
        // A declared size whose excess is less than a frame holds no sample outside the file.
        Bytes partial = wav(1, 1, 16, pcm16({7, 9}));
        // Declares 5 bytes where 4 are held; 5 / 2 still gives two whole frames.
        partial[40] = 5;
        QCOMPARE(oskel::_readWavMonoFloat(partial)->size(), std::size_t(2));
    }

    void resample()
    {
        // The values in this slot are exact in binary, since comparing vectors of double demands
        // equality.
        QCOMPARE(oskel::_linearResample({0.25}, 4), (std::vector<double>{0.25, 0.25, 0.25, 0.25}));
        QCOMPARE(oskel::_linearResample({0.25, 1}, 1), (std::vector<double>{0.25}));
        QCOMPARE(oskel::_linearResample({0, 1}, 5), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
        // Squeezed: first to first, last to last.
        const auto squeezed = oskel::_linearResample({0, 1, 2, 3, 4, 5, 6}, 3);
        QCOMPARE(squeezed, (std::vector<double>{0, 3, 6}));
        QVERIFY(oskel::_linearResample({}, 3).empty());
    }
};

// The class is defined in this .cpp, so its moc output is included here.
QTEST_GUILESS_MAIN(TestWavResampler)
#include "test_wav_resampler.moc"
