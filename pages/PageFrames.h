// What the page framework asks of the page frames, behind one narrow
// interface so that tests can stand in for the frames and the child-frame
// class can change underneath. The default implementation works on the
// program's page frames.
#pragma once

#include "app/PageRecord.h"

class IPageFrames {
public:
    virtual ~IPageFrames() = default;
    // The page record of the active page frame, or null.
    virtual const PageRecord* ActivePageRecord() = 0;
    // True when a page frame shows a page of that name (case ignored).
    virtual bool IsPageOpen(const char* name) = 0;
    // Number of open page frames.
    virtual int CountPageFrames() = 0;
    // True while the program closes.
    virtual bool IsProgramClosing() = 0;
    // Writes the page's record back (not forced) and closes its frame.
    virtual void ClosePage(const char* name) = 0;
    // The frames' save-page operation: offers the name in the page dialog
    // and creates and registers the page when the user confirms.
    virtual int SaveNewPage(const char* proposedName) = 0;
};

// The installed implementation (the default one unless a test installed
// its own); installing null puts the default back. Returns the previous.
IPageFrames& PageFrames();
IPageFrames* SetPageFrames(IPageFrames* frames);

// 1 when no frame shows the page, or the page's frame was closed; 0 when
// that frame is the last page frame and the program is not closing.
int ClosePageIfOpen(const char* name);
