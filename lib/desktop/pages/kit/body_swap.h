#pragma once

class QWidget;

namespace kit {

// A rebuild that puts a new body in place of one that shows other cells (another preset, another record).
// The old body's fields drop what is typed in them without writing it (it belonged to cells no longer shown),
// it is hidden and deleted later (a rebuild may come from inside one of its own controls' signals), and a
// focus inside it waits on its holder instead of moving on to the next control of the window (the app
// bar's back arrow). Answers whether it held the focus.
bool retireBody(QWidget *old);

// After retireBody answered true: the new body takes the focus, once it is in place.
void takeFocus(QWidget *body, bool held);

} // namespace kit
