// A press on a window that a modal dialog has disabled is refused, as the
// system does: the dialog comes to the front with the keyboard, flashes its
// edge a few times and the bell rings; the press reaches nothing. A press on
// a disabled window that blocks no dialog is dropped as before.
#pragma once

// Presses refused so far in this process (the state probe reports it).
int RefusedPressCount();
