/*
 * Turns a click and its modifier keys into a new member set and primary control. clickOf picks the
 * kind of click, click applies it, and followBank replaces the selection when the other bank comes
 * into view. The set starts as control 0, and no path here leaves it empty.
 */
#include "lib/desktop/pages/tavex37/tavex37_selection.h"

#include <algorithm>

Tavex37Selection::Click Tavex37Selection::clickOf(Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        return Click::Toggle;
    if (modifiers & Qt::ShiftModifier)
        return Click::Range;
    return Click::Single;
}

bool Tavex37Selection::contains(int index) const
{
    return std::find(m_members.begin(), m_members.end(), index) != m_members.end();
}

void Tavex37Selection::click(int index, Click kind)
{
    switch (kind) {
    case Click::Toggle: {
        const auto found = std::find(m_members.begin(), m_members.end(), index);
        if (found == m_members.end()) {
            m_members.push_back(index);
            m_primary = index;
        } else if (m_members.size() == 1) {
            // The last selected control stays selected.
            m_primary = index;
        } else {
            // At least one member remains after the erase, so back() is valid: removing the
            // primary 5 from 2, 7, 5 makes 7 the primary.
            m_members.erase(found);
            if (index == m_primary)
                m_primary = m_members.back();
        }
        break;
    }
    case Click::Range: {
        const int from = std::min(m_primary, index);
        const int to = std::max(m_primary, index);
        m_members.clear();
        for (int i = from; i <= to; ++i)
            m_members.push_back(i);
        m_primary = index;
        break;
    }
    case Click::Single:
        m_members = {index};
        m_primary = index;
        break;
    }
}

void Tavex37Selection::followBank(int bank, int perBank)
{
    const int shown = std::clamp(bank, 0, 1);
    // Integer division gives the primary's bank: with perBank 8, primary 11 lies in bank 1, and a
    // change to bank 0 selects control 0.
    if (shown == m_primary / perBank)
        return;
    m_primary = perBank * shown;
    m_members = {m_primary};
}
