#pragma once

class QWidget;

namespace kit {

// A new layout of the given class on owner (null for one that goes into another layout) with no margins and
// its items `spacing` apart; without a spacing it keeps the style's.
template <class Layout>
Layout *bare(QWidget *owner, int spacing = -1)
{
    auto *layout = new Layout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        layout->setSpacing(spacing);
    return layout;
}

} // namespace kit
