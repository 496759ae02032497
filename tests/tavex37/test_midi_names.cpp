/*
 * Checks the name lookups for MIDI controllers and notes against fixed strings: names_data() calls
 * the lookups itself while it builds the rows, so names() only has to compare two finished
 * strings.
 */
#include "lib/core/midi/midi_names.h"

#include <QTest>

// The names shown beside controller and note numbers, at the edges of their tables.
class TestMidiNames : public QObject
{
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("controller 64") << midinames::controllerName(64) << QStringLiteral("Sustain Pedal On/Off");
        QTest::newRow("controller 7") << midinames::controllerName(7) << QStringLiteral("Channel Volume MSB");
        // The expected text has no blank before MSB, unlike that of controller 13, so a tidied-up
        // table entry fails here.
        QTest::newRow("controller 12, no blank") << midinames::controllerName(12)
                                                 << QStringLiteral("Effect Control 1MSB");
        QTest::newRow("controller 13") << midinames::controllerName(13) << QStringLiteral("Effect Control 2 MSB");
        QTest::newRow("controller 119") << midinames::controllerName(119) << QStringLiteral("Undefined");
        QTest::newRow("controller 127") << midinames::controllerName(127) << QStringLiteral("Poly Mode On");
        // Numbers outside 0 to 127 give an empty string, on either side of the table.
        QTest::newRow("controller -1") << midinames::controllerName(-1) << QString();
        QTest::newRow("controller 128") << midinames::controllerName(128) << QString();
        // The octave is the number divided by 12, less one: 61 / 12 is 5 with remainder 1, so C#
        // in octave 4, and note 11 falls in octave -1.
        QTest::newRow("note 61") << midinames::noteName(61) << QStringLiteral("C# (4)");
        QTest::newRow("note 11") << midinames::noteName(11) << QStringLiteral("B (-1)");
        QTest::newRow("note 128") << midinames::noteName(128) << QString();
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(name, expected);
    }
};

QTEST_MAIN(TestMidiNames)
#include "test_midi_names.moc"
