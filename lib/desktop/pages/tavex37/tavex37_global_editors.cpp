// The "Glob" panel and the editors of the global sections: arpeggiator, note repeat, scale and chord, pedal.

#include "lib/desktop/pages/families/preset_blocks/keyboard_options.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/tavex37/tavex37_editors.h"
#include "lib/desktop/pages/tavex37/tavex37_editors_host.h"

#include <QVBoxLayout>

namespace {

const QStringList &fourNumbers()
{
    static const QStringList names{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    return names;
}

const QStringList &scaleTypes()
{
    static const QStringList names{QStringLiteral("Major"),   QStringLiteral("Minor"),    QStringLiteral("Dorian"),
                                   QStringLiteral("Lydian"),  QStringLiteral("Maj-Pen"),  QStringLiteral("Min-Pen"),
                                   QStringLiteral("World I"), QStringLiteral("World II"), QStringLiteral("World III"),
                                   QStringLiteral("World IV")};
    return names;
}

const QStringList &chords()
{
    // The position of a name is the chord's stored value: chordTypes() counts on 0 and 1 being Maj
    // and Min, 2 and 3 being Dim and Aug.
    static const QStringList names{QStringLiteral("Maj"), QStringLiteral("Min"), QStringLiteral("Dim"),
                                   QStringLiteral("Aug")};
    return names;
}

// A diminished or augmented chord goes up to the seventh only.
QStringList chordTypes(std::int64_t chord)
{
    // Chord 1 gets four names, chord 2 only these two. The first two stay in place in both lists,
    // so type 0 is the triad for every chord.
    QStringList names{QStringLiteral("TRIAD"), QStringLiteral("7th")};
    if (chord <= 1)
        names << QStringLiteral("9th") << QStringLiteral("11th");
    return names;
}

using UsrCell = Tavex37EditorRows::UsrCell;

} // namespace

// Runs once, from the constructor, so these rows outlive every change of preset. That is why the
// keyboard cells are given as functions that pick the cell from the preset they are handed, while
// the cells of the global data, of which there is one record, are passed directly.
QWidget *Tavex37Editors::globalBody()
{
    Tavex37GlobData &glob = m_page->glob();
    const Tavex37EditorRows &r = m_rows;
    // The keyboard bytes of the shown preset, written only once that record was read.
    const UsrCell channel = [](Tavex37Usr &p) -> AddrBaseData & { return p.key.channel; };
    const UsrCell octave = [](Tavex37Usr &p) -> AddrBaseData & { return p.key.octave; };
    const UsrCell transpose = [](Tavex37Usr &p) -> AddrBaseData & { return p.key.transpose; };
    const UsrCell low = [](Tavex37Usr &p) -> AddrBaseData & { return p.key.rangeLow; };
    const UsrCell high = [](Tavex37Usr &p) -> AddrBaseData & { return p.key.rangeHigh; };
    auto *presetRows = new QWidget;
    presetRows->setObjectName(QStringLiteral("globPresetRows"));
    auto *layout = kit::bare<QVBoxLayout>(presetRows, 10);
    layout->addWidget(r.row({r.usrChannel(channel), r.usrSigned(QStringLiteral("Octave"), octave, -3, 3)}));
    layout->addWidget(r.row({r.usrValue(QStringLiteral("MinVel"), low), r.usrValue(QStringLiteral("MaxVel"), high),
                             r.usrSigned(QStringLiteral("Transpose"), transpose, -12, 12)}));
    // Joins the global refreshers, the target while the constructor builds this panel, and so runs
    // at every refresh(). Changing to a preset that was not read disables the two rows, and the
    // first refresh() after a successful read enables them again.
    r.form().target()->push_back(
        [this, presetRows] { m_page->setControlEnabled(presetRows, m_page->_preset().loaded); });

    return Tavex37EditorRows::column({
        r.row({r.globDropdown(QStringLiteral("PadCurve"), glob.padCurve, fourNumbers()),
               r.globDropdown(QStringLiteral("KeyCurve"), glob.keyCurve, fourNumbers()),
               r.globRange(QStringLiteral("PitchStep"), glob.pitchStep, 1, 255)}),
        r.row({r.globSwitch(QStringLiteral("PadAftertouch"), glob.padAftertouch), nullptr}),
        presetRows,
    });
}

// All fields work on the global arpeggiator record. The editor is still rebuilt when the preset
// changes, because sectionKey() holds the preset number for every section.
QWidget *Tavex37Editors::arpBody()
{
    Tavex37Arp &arp = m_page->glob().arp;
    const Tavex37EditorRows &r = m_rows;
    return Tavex37EditorRows::column({
        r.row({r.globDropdown(QStringLiteral("Mode"), arp.mode, preset_blocks::keyboard::arpModes()),
               r.globDropdown(QStringLiteral("Octave"), arp.octave, fourNumbers())}),
        r.row({r.globRange(QStringLiteral("Gate"), arp.gate, 20, 100), r.globRange(QStringLiteral("Swing"), arp.swing, 50, 75)}),
        r.row({r.globSwitch(QStringLiteral("Latch"), arp.latch), r.globSwitch(QStringLiteral("Sync"), arp.sync)}),
        r.row({r.globDropdown(QStringLiteral("Time"), arp.time, preset_blocks::keyboard::arpTimes()), r.globTempo(arp.tempo)}),
    });
}

QWidget *Tavex37Editors::repeatBody()
{
    // A record of its own: gate, swing, time, tempo and latch have the same kinds of field and the
    // same ranges as in arpBody(), but a change here does not touch the arpeggiator's cells.
    Tavex37Repeat &repeat = m_page->glob().repeat;
    const Tavex37EditorRows &r = m_rows;
    return Tavex37EditorRows::column({
        r.row({r.globRange(QStringLiteral("Gate"), repeat.gate, 20, 100),
               r.globRange(QStringLiteral("Swing"), repeat.swing, 50, 75)}),
        r.row({r.globDropdown(QStringLiteral("Time"), repeat.time, preset_blocks::keyboard::arpTimes()), r.globTempo(repeat.tempo)}),
        r.row({r.globSwitch(QStringLiteral("Latch"), repeat.latch), nullptr}),
    });
}

// Builds one of two halves, scale or chord, as chordView() says at that moment. The choice is not
// looked at again by the finished body; sectionKey() ends in "/scale" or "/chord" so that
// switching the view builds a new one.
QWidget *Tavex37Editors::shiftBody()
{
    Tavex37Shift &shift = m_page->glob().shift;
    const Tavex37EditorRows &r = m_rows;
    if (!m_page->chordView()) {
        return Tavex37EditorRows::column({r.row({r.globDropdown(QStringLiteral("Type"), shift.scale, scaleTypes()),
                                                 r.globDropdown(QStringLiteral("Root"), shift.root,
                                                                preset_blocks::keyboard::scaleNames())})});
    }
    // Every chord pick starts its type again from the triad, after the chord's own write.
    return Tavex37EditorRows::column(
        {r.row({r.globDropdown(QStringLiteral("Chord"), shift.chord, chords(),
                               [&r, &shift] { r.setGlob(shift.chordType, 0); }),
                r.globDropdown(QStringLiteral("Type"), shift.chordType, chordTypes(shift.chord.data))})});
}

// The three entries of values have fixed roles: 0 is the controller number, 1 the value for up and
// 2 the value for down. The hint is passed as a function that reads the number from the model at
// each call, so it can follow a new CC without a new body.
QWidget *Tavex37Editors::pedalBody()
{
    Tavex37Pedal &pedal = m_page->glob().pedal;
    const Tavex37EditorRows &r = m_rows;
    return Tavex37EditorRows::column({
        r.row({r.globDropdown(QStringLiteral("Port"), pedal.port, preset_blocks::keyboard::pedalTypes()), r.globChannel(pedal.channel)}),
        r.dataWithHint(r.globRange(QStringLiteral("CC"), pedal.values[0], 0, 127),
                       [&pedal] { return kit::controllerHint(pedal.values[0].data); }),
        r.row({r.globRange(QStringLiteral("Up"), pedal.values[1], 0, 127),
               r.globRange(QStringLiteral("Down"), pedal.values[2], 0, 127)}),
    });
}
