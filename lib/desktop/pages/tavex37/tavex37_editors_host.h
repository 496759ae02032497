#pragma once

#include "lib/desktop/pages/tavex37/tavex37_model_host.h"
#include "lib/desktop/pages/tavex37/tavex37_selection.h"

// What the Tavex37 editors need of the page beyond its model: the section shown and the controls chosen.
class Tavex37EditorsHost : public Tavex37ModelHost
{
public:
    using Tavex37ModelHost::Tavex37ModelHost;

    // What the middle column edits; the overlays are numbered on from them.
    enum Section {
        kKeyboard = 0,
        kKnob = 1,
        kPad = 2,
        kFader = 3,
        kWheel = 4,
        kPedal = 5,
        kButton = 6,
        kArp = 7,
        kRepeat = 8,
        kScale = 9,
        kSequencer = 10,
        kPatch = 11,
    };

    virtual int section() const = 0;
    virtual int wheel() const = 0;
    virtual bool chordView() const = 0;
    virtual int buttonSide() const = 0;
    virtual const Tavex37Selection &knobSel() const = 0;
    virtual const Tavex37Selection &padSel() const = 0;
    virtual const Tavex37Selection &faderSel() const = 0;
};
