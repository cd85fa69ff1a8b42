// CPageDocTemplate: a page template as the document manager sees it. Every
// page of the program is opened through one; the page frames' template
// (frames/) derives from it and makes the frames, so the document manager
// opens pages without a frame header.
#pragma once

#include "platform/ui/DocView.h"

class CFrameWnd;
struct PageRecord;

class CPageDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CPageDocTemplate)
public:
    using CMultiDocTemplate::CMultiDocTemplate;

    // Activates the frame that shows the record's page, or opens its page
    // file; the frame, or null.
    virtual CFrameWnd* OpenPage(PageRecord* record) = 0;
    // A new, unnamed page of this template; the active page frame.
    virtual CFrameWnd* CreateEmptyPage() = 0;
};
