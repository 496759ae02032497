/*
 * Checks the MIDI monitor, the number field and the SysEx field of the kit, by what they show and
 * by what they report. The monitor's byte scan is tested as a plain function on rows of bytes and
 * expected lines, and the widget separately for its look and its batching. The field tests put the
 * widget into a window with a second box, because leaving a field commits it and focus moves only
 * in an active window. They then act as a user would, by keys, clicks and focus changes, and
 * compare the text together with the signals received. Much of this guards one rule: a field
 * reports a value only when the user changed it.
 */
#include "lib/core/midi/midi_classifier.h"
#include "lib/core/midi/sysex_text.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "tests/support/sysex_text_cases.h"
#include "tests/support/test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using midimonitor::Entry;

namespace {

// Makes an expected monitor line. The colour is written as alpha, red, green, blue, so 0xFFFF0000
// is opaque red.
Entry line(const char *text, QRgb color)
{
    return {QString::fromLatin1(text), color};
}

// The colour of the SysEx lines expected in the rows below.
constexpr QRgb kSysex = 0xFF70FF70;

// A focusable window holding a widget and a second box that focus can pass to.
struct FocusWindow {
    // Held by value, so the tested widget, which becomes its child, is deleted with it. That is
    // why the tests create their fields with new and never delete them.
    QWidget window;
    // Initialised after the window, whose address it takes as parent; the two members must stay in
    // this order.
    QLineEdit *other = new QLineEdit(&window);

    explicit FocusWindow(QWidget *widget)
    {
        auto *layout = new QVBoxLayout(&window);
        widget->setParent(&window);
        layout->addWidget(widget);
        layout->addWidget(other);
        window.setGeometry(100, 100, 360, 200);
    }
    // Returns false if the window does not become active in time. The tests stop there, since no
    // box would report having the focus.
    bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

// The width of 120 and the height of 212 are compared again in padMonitorLook and must be changed
// together with it. No waiting text is set, and that test expects an empty one.
kit::MidiMonitor::Options padMonitor()
{
    kit::MidiMonitor::Options options;
    options.title = QStringLiteral("Midi Code");
    options.clearText = QStringLiteral("Clear");
    options.clearWidth = 120;
    options.boxHeight = 212;
    options.background = Qt::black;
    return options;
}

} // namespace

class TestKitFields : public QObject
{
    Q_OBJECT

private slots:
    void monitorScan_data()
    {
        QTest::addColumn<Bytes>("piece");
        QTest::addColumn<std::vector<Entry>>("lines");
        QTest::newRow("real-time bytes only") << Bytes{0xF8, 0xFE} << std::vector<Entry>{};
        // The clock byte F8 cuts the note on: the 64 behind it does not complete the message, so
        // no line comes out.
        QTest::newRow("clock inside a note on") << Bytes{0x90, 0x3C, 0xF8, 0x64} << std::vector<Entry>{};
        // The 80 arrives while the note on still lacks its second data byte, so 90 3C is dropped
        // and only the complete note off is listed.
        QTest::newRow("cut note on, then note off")
            << Bytes{0x90, 0x3C, 0x80, 0x3C, 0x00} << std::vector<Entry>{line("Note OFF - 80 3C 00", 0xFFFF0000)};
        // The high nibble C picks the kind and the low nibble 1 is the channel. One data byte
        // completes this kind, so two bytes make a line.
        QTest::newRow("channel in the low nibble")
            << Bytes{0xC1, 0x05} << std::vector<Entry>{line("Program Change - C1 05", 0xFF00FFFF)};
        // A2 takes two data bytes and D3 only one, so the five bytes split into 3 and 2 and give
        // two lines in the order they came.
        QTest::newRow("aftertouch kinds")
            << Bytes{0xA2, 0x3C, 0x10, 0xD3, 0x20}
            << std::vector<Entry>{line("Poly Aftertouch - A2 3C 10", 0xFF0F0FFF),
                                  line("Channel Aftertouch - D3 20", 0xFFFF00FF)};
        QTest::newRow("sysex without an end") << Bytes{0xF0, 0x01, 0x02} << std::vector<Entry>{};
        QTest::newRow("sysex end alone") << Bytes{0x03, 0xF7} << std::vector<Entry>{};
        QTest::newRow("empty sysex") << Bytes{0xF0, 0xF7} << std::vector<Entry>{line("SysEx - F0 F7", kSysex)};
        // The 90 drops the open SysEx and is itself the start of a message, so the note is not
        // lost with it.
        QTest::newRow("status byte cuts a sysex")
            << Bytes{0xF0, 0x01, 0x90, 0x3C, 0x64} << std::vector<Entry>{line("Note ON - 90 3C 64", 0xFF00FF00)};
        // The bytes after F8 do not resume the SysEx: 02 has no status before it and F7 has no
        // beginning.
        QTest::newRow("real-time byte cuts a sysex") << Bytes{0xF0, 0x01, 0xF8, 0x02, 0xF7} << std::vector<Entry>{};
        // 00 32 01 unpacks to 00 59: the device protocol's head, hidden whoever sent it.
        QTest::newRow("device packet head") << Bytes{0xF0, 0x00, 0x32, 0x01, 0xF7} << std::vector<Entry>{};
        // At seven bits a byte, low bits first, 00 32 gives 0x1900. A third byte of 01 adds 0x4000
        // and makes 0x5900, the hidden head; 03 adds 0xC000 and makes 0xD900, so this one is
        // listed.
        QTest::newRow("same maker, other low bits")
            << Bytes{0xF0, 0x00, 0x32, 0x03, 0xF7} << std::vector<Entry>{line("SysEx - F0 00 32 03 F7", kSysex)};
        // F7 closes the SysEx and the scan goes on behind it, so one piece can give several lines.
        QTest::newRow("sysex then a message")
            << Bytes{0xF0, 0x7E, 0xF7, 0xB0, 0x07, 0x64}
            << std::vector<Entry>{line("SysEx - F0 7E F7", kSysex), line("Control/Mode Change - B0 07 64", 0xFFFF00F0)};
    }
    void monitorScan()
    {
        QFETCH(Bytes, piece);
        QFETCH(std::vector<Entry>, lines);
        QVERIFY(midimonitor::classify(piece) == lines);
    }

    // The pad pages' monitor: a 120-wide Clear over a black box of 212 that stays empty without lines.
    void padMonitorLook()
    {
        kit::MidiMonitor monitor(padMonitor());
        monitor.resize(500, 400);
        monitor.show();
        QCOMPARE(monitor.clearButton()->width(), 120);
        // The box is a stack of the waiting label and the list, and shows the list only while the
        // log has lines.
        auto *box = monitor.findChild<QStackedWidget *>(QStringLiteral("monitorBox"));
        QCOMPARE(box->height(), 212);
        auto *waiting = monitor.findChild<QLabel *>(QStringLiteral("monitorWaiting"));
        QVERIFY(waiting->text().isEmpty());
        // Reads a pixel of the drawn box, so the background is checked as painted and not just as
        // an option that was set.
        QCOMPARE(box->grab().toImage().pixelColor(20, 100), QColor(Qt::black));

        // The line is not in the log when the call returns, hence the wait. Clearing takes effect
        // at once and is compared directly.
        monitor.onMidi({0x90, 0x3C, 0x64});
        QTRY_COMPARE(monitor.log()->rowCount(), 1);
        QCOMPARE(box->currentWidget(), monitor.list());
        QTest::mouseClick(monitor.clearButton(), Qt::LeftButton);
        QCOMPARE(monitor.log()->rowCount(), 0);
        QCOMPARE(box->currentWidget(), waiting);
    }

    // A piece without lines schedules nothing; lines arrive together with the next frame.
    void monitorIgnoresEmptyPieces()
    {
        kit::MidiMonitor monitor(padMonitor());
        QSignalSpy rows(monitor.log(), &QAbstractItemModel::rowsInserted);
        monitor.onMidi({0xF8, 0xFE, 0x40});
        // Long enough for a scheduled update to have run, so a count of zero means that nothing
        // was inserted, not that it is still to come.
        QTest::qWait(150);
        QCOMPARE(rows.count(), 0);
        // The log holds 200 lines, so of the 250 notes the first 50 drop out and the oldest one
        // left is i = 50, which is 0x32. The remainder keeps the key below 128, where it is a data
        // byte.
        for (int i = 0; i < 250; ++i)
            monitor.onMidi({0x90, std::uint8_t(i % 128), 0x40});
        QTRY_COMPARE(monitor.log()->rowCount(), 200);
        QCOMPARE(monitor.log()->entries().front().text, QStringLiteral("Note ON - 90 32 40")); // line 51
    }

    void sysexConverters_data() { sysexTextRows(); }
    void sysexConverters() { checkSysexText(); }

    // What a field shows and reports for a stored value and one user act.
    void numberFieldCommits_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QString>("act"); // "type:<text>" then Enter, "pass" (focus in and out), "up", "down"
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QList<qint64>>("reports");
        // A number outside the bounds is moved to the nearest one before it is shown and reported:
        // 150 becomes 127.
        QTest::newRow("typed above the bound") << qint64(100) << "type:150" << "127" << QList<qint64>{127};
        QTest::newRow("typed below the bound") << qint64(100) << "type:-5" << "0" << QList<qint64>{0};
        // An empty box is no value: the number shown before returns and nothing is reported.
        QTest::newRow("erased") << qint64(100) << "type:" << "100" << QList<qint64>{};
        QTest::newRow("letter refused") << qint64(100) << "type:x" << "100" << QList<qint64>{};
        // The box shows 127 for a stored 200. Merely passing through must not report 127, or a
        // visit to the field would change the stored value.
        QTest::newRow("stored above, focus passes") << qint64(200) << "pass" << "127" << QList<qint64>{};
        // What was typed is compared with the number shown, not with the stored 200, so entering
        // 127 again is no change.
        QTest::newRow("stored above, Enter unchanged") << qint64(200) << "type:127" << "127" << QList<qint64>{};
        QTest::newRow("stored above, another value") << qint64(200) << "type:126" << "126" << QList<qint64>{126};
        // A step starts from the shown 127 and not from the stored 200, which gives 126.
        QTest::newRow("stored above, down") << qint64(200) << "down" << "126" << QList<qint64>{126};
        QTest::newRow("up at the bound") << qint64(127) << "up" << "127" << QList<qint64>{};
        QTest::newRow("up") << qint64(5) << "up" << "6" << QList<qint64>{6};
    }
    void numberFieldCommits()
    {
        QFETCH(qint64, stored);
        QFETCH(QString, act);
        QFETCH(QString, shown);
        QFETCH(QList<qint64>, reports);
        auto *field = new kit::NumberField(QStringLiteral("Value"), {.sideHint = false});
        FocusWindow window(field);
        QVERIFY(window.showActive());
        field->show(stored, 0, 127);
        QCOMPARE(field->box()->text(), QString::number(std::clamp<qint64>(stored, 0, 127)));
        QList<qint64> got;
        // Connected after the first show, so the list holds only what the user's act brings about.
        connect(field, &kit::NumberField::changed, this, [&got](std::int64_t v) { got << v; });
        if (act.startsWith(QStringLiteral("type:"))) {
            field->box()->setFocus();
            field->box()->selectAll();
            // The selection and Backspace empty the box first; the typed text is what follows the
            // five characters of "type:", which may be nothing.
            QTest::keyClick(field->box(), Qt::Key_Backspace);
            QTest::keyClicks(field->box(), act.mid(5));
            if (act == QStringLiteral("type:x"))
                QVERIFY(field->box()->text().isEmpty());
            window.other->setFocus(); // leaving commits as well: once
            // The text and the reports compared at the end are settled by the loss of focus, so it
            // must have happened by then.
            QTRY_VERIFY(!field->box()->hasFocus());
        } else if (act == QStringLiteral("pass")) {
            field->box()->setFocus();
            QTRY_VERIFY(field->box()->hasFocus());
            window.other->setFocus();
            QTRY_VERIFY(!field->box()->hasFocus());
        } else {
            QTest::mouseClick(act == QStringLiteral("up") ? field->upButton() : field->downButton(), Qt::LeftButton);
        }
        QCOMPARE(field->box()->text(), shown);
        // The whole list is compared, so a value reported twice fails as well as a wrong one.
        QCOMPARE(got, reports);
    }

    // The model's redraw with the same stored value keeps what is being typed; another value replaces it.
    void numberFieldRedraw()
    {
        auto *field = new kit::NumberField(QStringLiteral("Value"), {.sideHint = false});
        FocusWindow window(field);
        QVERIFY(window.showActive());
        field->show(200, 0, 127);
        field->box()->setFocus();
        QTRY_VERIFY(field->box()->hasFocus());
        field->box()->setText(QStringLiteral("12"));
        // The stored 200 is the same as before, although the box shows neither 200 nor 127 by now,
        // so the redraw leaves the typed 12 alone.
        field->show(200, 0, 127);
        QCOMPARE(field->box()->text(), QStringLiteral("12"));
        // A new value replaces the typing even in a focused box: leaving it then commits nothing.
        QList<qint64> got;
        connect(field, &kit::NumberField::changed, this, [&got](std::int64_t v) { got << v; });
        field->show(90, 0, 127);
        QCOMPARE(field->box()->text(), QStringLiteral("90"));
        // The box holds the 90 just shown, so leaving it finds no change by the user and the typed
        // 12 is never reported.
        window.other->setFocus();
        QTRY_VERIFY(!field->box()->hasFocus());
        QCOMPARE(got, QList<qint64>{});
        QCOMPARE(field->box()->text(), QStringLiteral("90"));
    }

    // The equaliser's fields keep their text while focused, whatever the redraw brings.
    void numberFieldKeepingFocusedText()
    {
        auto *field = new kit::NumberField(QStringLiteral("Gain"), {.sideHint = false, .keepsFocusedText = true});
        FocusWindow window(field);
        QVERIFY(window.showActive());
        field->show(5, -120, 120);
        field->box()->setFocus();
        QTRY_VERIFY(field->box()->hasFocus());
        field->box()->setText(QStringLiteral("12"));
        // A new value would replace the typing in an ordinary field; with this option the focus
        // alone decides.
        field->show(7, -120, 120);
        QCOMPARE(field->box()->text(), QStringLiteral("12"));
        window.other->setFocus();
        QTRY_VERIFY(!field->box()->hasFocus());
        // 9 differs from the typed 12 and from the 7 that was held back, so the text proves that
        // redraws get through again once the focus is gone.
        field->show(9, -120, 120);
        QCOMPARE(field->box()->text(), QStringLiteral("9"));
    }

    // A disabled field takes no focus, by click or by Tab; enabled again, it does.
    void disabledNumberFieldTakesNoFocus()
    {
        auto *field = new kit::NumberField(QStringLiteral("Value"), {.sideHint = false, .honoursEnabled = true});
        FocusWindow window(field);
        QVERIFY(window.showActive());
        // The last argument disables the field, which the honoursEnabled option makes it obey.
        field->show(5, 0, 127, {}, {}, false);
        window.other->setFocus();
        QTRY_VERIFY(window.other->hasFocus());
        QTest::mouseClick(field->box(), Qt::LeftButton);
        QVERIFY(!field->box()->hasFocus());
        // The tab order is a ring, so going back from the other box leads towards the field,
        // whichever of the two comes first.
        QTest::keyClick(window.other, Qt::Key_Backtab);
        QVERIFY(!field->box()->hasFocus());
        field->show(5, 0, 127, {}, {}, true);
        QTest::mouseClick(field->box(), Qt::LeftButton);
        QTRY_VERIFY(field->box()->hasFocus());
    }

    void sysexFieldLimitsAndKeys()
    {
        QCOMPARE(kit::SysExField::limitNote(32), QStringLiteral("Up to 32 bytes. Press Enter or ✓ to apply."));
        auto *field = new kit::SysExField({});
        FocusWindow window(field);
        QVERIFY(window.showActive());
        Bytes slot(16, 0);
        slot[0] = 0xF0;
        slot[1] = 0xF7;
        field->show(slot, 40, QStringLiteral("pad-1#0")); // a stored length past the slot shows the slot
        QCOMPARE(field->editor()->toPlainText(), sysextext::toText(slot, 16));
        QSignalSpy submitted(field, &kit::SysExField::submitted);
        // Forty digits are 20 bytes for a slot of 16: the field submits the first 16 and rewrites
        // its text to just those, in pairs with a space behind each.
        field->editor()->setPlainText(QStringLiteral("AB").repeated(20));
        QTest::mouseClick(field->applyButton(), Qt::LeftButton);
        QCOMPARE(submitted.count(), 1);
        QVERIFY(submitted.at(0).at(0).value<Bytes>() == Bytes(16, 0xAB));
        QCOMPARE(field->editor()->toPlainText(), QStringLiteral("AB ").repeated(16));

        // The same key keeps the text; a new key (a reload) starts from the slot.
        field->editor()->setPlainText(QStringLiteral("F0"));
        // The stored length changes from 40 to 2 here, but the key decides: under the same key the
        // typed F0 stays.
        field->show(slot, 2, QStringLiteral("pad-1#0"));
        QCOMPARE(field->editor()->toPlainText(), QStringLiteral("F0"));
        // With the new key the text is built from the first 2 bytes of the slot, F0 and F7.
        field->show(slot, 2, QStringLiteral("pad-1#1"));
        QCOMPARE(field->editor()->toPlainText(), QStringLiteral("F0 F7 "));

        // Inactive: neither the check mark nor Enter applies anything.
        field->setActive(false);
        QVERIFY(!field->editor()->isEnabled());
        // Both ways of applying are tried, the direct call and the key; the count stays at the one
        // submission made earlier.
        field->submit();
        QTest::keyClick(field->editor(), Qt::Key_Return);
        QCOMPARE(submitted.count(), 1);
    }
};

// The tests need a QApplication and a window system that activates windows, since most field tests
// depend on the focus.
QTEST_MAIN(TestKitFields)
#include "test_kit_fields.moc"
