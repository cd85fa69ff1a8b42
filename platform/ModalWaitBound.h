// A bound on how long one modal wait (a dialog, a message box, a chooser,
// a pop-up menu) may last. The program sets none: a trader answers when he
// likes. A test program sets one, since nobody is there to answer a window
// that a case did not expect: past the bound the window half reports the
// wait here and ends every modal loop as if cancelled, so that the case
// fails with a message instead of waiting for ever.
#pragma once

#include <functional>
#include <string>

namespace modalwait {

// Told what waited (its kind, title and class) and how long the bound was.
using OverrunAction = std::function<void(const std::string& what, int milliseconds)>;

struct Bound {
    int milliseconds = 0;  // zero: no bound
    OverrunAction onOverrun;
};

// Installs a bound (none without an action); returns the one it replaces.
Bound SetBound(Bound bound);
// The bound in milliseconds, zero when none is set.
int BoundMilliseconds();
// The window half calls this for a wait that outlasted the bound.
void ReportOverrun(const std::string& what);

}  // namespace modalwait
