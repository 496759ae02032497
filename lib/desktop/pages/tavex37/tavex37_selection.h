#pragma once

#include <Qt>

#include <vector>

// The selected knobs, pads or faders: the members in the order they were added, and the primary control
// whose editor is shown. Indexes are absolute control numbers across both banks. Edits apply to every member,
// in this order.
class Tavex37Selection
{
public:
    enum class Click {
        Single, // the set becomes the clicked control
        Toggle, // Control or Meta held: add or remove it
        Range,  // Shift held: every control from the primary to the clicked one
    };

    // Control (or Meta, Command on a Mac) toggles before Shift ranges.
    static Click clickOf(Qt::KeyboardModifiers modifiers);

    const std::vector<int> &members() const { return m_members; }
    int primary() const { return m_primary; }
    bool contains(int index) const;

    void click(int index, Click kind);
    // Keeps the selection in the shown bank: when the primary lies in another bank of perBank controls, the
    // selection becomes that bank's first control. A bank byte outside 0..1 counts as its nearest bank.
    void followBank(int bank, int perBank);

private:
    std::vector<int> m_members{0};
    int m_primary = 0;
};
