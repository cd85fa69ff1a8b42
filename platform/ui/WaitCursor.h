// The wait cursor for the life of an object, over a long step on the GUI
// thread. Objects nest: the cursor comes back when the last one goes.
#pragma once

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// How many wait cursors are shown now.
int GetWaitCursorDepth();
