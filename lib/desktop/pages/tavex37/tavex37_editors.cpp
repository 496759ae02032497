/*
 * Shows the editor of the page's current section beside a panel of global settings, and keeps both
 * in step with the model. The global panel is built once, by the constructor; the section's body
 * is replaced by refresh() when the text from sectionKey() changes, with sectionBody() picking the
 * builder. Both are built through the same m_rows, whose target is the list their refreshers join,
 * so the target has to be set before a body is built.
 */
#include "lib/desktop/pages/tavex37/tavex37_editors.h"

#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/body_swap.h"
#include "lib/desktop/pages/tavex37/tavex37_editors_host.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QVBoxLayout *fill(QWidget *slot)
{
    auto *layout = kit::bare<QVBoxLayout>(slot);
    return layout;
}

} // namespace

// The scroll area starts with an empty widget so that the first refresh() has a body to retire.
// m_editorKey starts empty and sectionKey() never is, so that refresh builds the real one.
Tavex37Editors::Tavex37Editors(Tavex37EditorsHost *page, QWidget *editorSlot, QWidget *globSlot)
    : QObject(page), m_page(page), m_rows(page), m_editorScroll(kit::FormRows::scrolling(new QWidget))
{
    m_editorScroll->setObjectName(QStringLiteral("sectionEditor"));
    fill(editorSlot)->addWidget(m_editorScroll);
    // Must come before globalBody(), which pushes a refresher onto the target at once.
    m_rows.setTarget(&m_globRefreshers);
    QScrollArea *glob = kit::FormRows::scrolling(globalBody());
    glob->setObjectName(QStringLiteral("globEditor"));
    fill(globSlot)->addWidget(glob);
}

// With section 1, knob 2, preset 3 read once, the rest 0 and a knob type of 4, the key is
// "1-2-0-0-0-0-3#1/4".
QString Tavex37Editors::sectionKey() const
{
    const Tavex37GlobData &glob = m_page->glob();
    const int p = glob.presetIndex();
    QString key = QStringLiteral("%1-%2-%3-%4-%5-%6-%7#%8")
                      .arg(m_page->section())
                      .arg(m_page->knobSel().primary())
                      .arg(m_page->padSel().primary())
                      .arg(m_page->faderSel().primary())
                      .arg(m_page->wheel())
                      .arg(m_page->buttonSide())
                      .arg(glob.preset.data)
                      .arg(m_page->presetReads(p));
    // What decides an editor's rows: the shown control's type, the scale or chord half and the chord.
    const Tavex37Usr &preset = m_page->usr().presets[std::size_t(p)];
    // An index of -1 gives 0 and one equal to count gives count - 1, so the array access stays in
    // range.
    const auto clamped = [](int i, int count) { return std::size_t(std::clamp(i, 0, count - 1)); };
    switch (m_page->section()) {
    case Tavex37EditorsHost::kKnob:
        return key + QStringLiteral("/%1").arg(preset.encoders[clamped(m_page->knobSel().primary(), Tavex37Usr::kKnobs)].type.data);
    case Tavex37EditorsHost::kPad:
        return key + QStringLiteral("/%1").arg(preset.pads[clamped(m_page->padSel().primary(), Tavex37Usr::kPads)].type.data);
    case Tavex37EditorsHost::kButton:
        return key + QStringLiteral("/%1").arg(preset.buttons[m_page->buttonSide() != 0 ? 1 : 0].type.data);
    case Tavex37EditorsHost::kScale:
        return key + (m_page->chordView() ? QStringLiteral("/chord%1").arg(glob.shift.chord.data > 1)
                                          : QStringLiteral("/scale"));
    default:
        return key;
    }
}

QWidget *Tavex37Editors::sectionBody()
{
    switch (m_page->section()) {
    case Tavex37EditorsHost::kKnob:
        return knobsBody();
    case Tavex37EditorsHost::kPad:
        return padsBody();
    case Tavex37EditorsHost::kFader:
        return fadersBody();
    case Tavex37EditorsHost::kWheel:
        return wheelsBody();
    case Tavex37EditorsHost::kPedal:
        return pedalBody();
    case Tavex37EditorsHost::kButton:
        return buttonsBody();
    case Tavex37EditorsHost::kArp:
        return arpBody();
    case Tavex37EditorsHost::kRepeat:
        return repeatBody();
    case Tavex37EditorsHost::kScale:
        return shiftBody();
    default:
        return keyboardBody();
    }
}

void Tavex37Editors::refresh()
{
    const QString key = sectionKey();
    if (key != m_editorKey) {
        m_editorKey = key;
        // The old refreshers hold on to fields of the body about to go, so they are dropped before
        // the new body adds its own.
        m_editorRefreshers.clear();
        m_rows.setTarget(&m_editorRefreshers);
        QWidget *body = sectionBody();
        body->setObjectName(QStringLiteral("sectionBody"));
        // Retired before it leaves the scroll area, which would pass a focus inside it on to the next control.
        const kit::FocusPlace focused = kit::retireBody(m_editorScroll->widget());
        // setWidget() deletes the widget the area still holds; taking the old body out first
        // leaves its end to retireBody().
        m_editorScroll->takeWidget();
        m_editorScroll->setWidget(body);
        kit::takeFocus(body, focused);
    }
    for (const auto &show : m_globRefreshers)
        show();
    for (const auto &show : m_editorRefreshers)
        show();
}
