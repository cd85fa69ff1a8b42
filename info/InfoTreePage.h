// The information tree page (page template 28496) as the information client
// sees it: a page whose only content is an embedded browse dialog; the
// information tree's index answers, the pop-up list and the featured
// information show their lists in it through OpenInfoTreePage. The page
// view (pages/) implements the interface.
#pragma once

#include "info/InfoShowArgs.h"

class CDlgZiDuroDataBrowse;

inline constexpr int kInfoTreePageTemplate = 28496;

class IInfoTreePage {
public:
    virtual ~IInfoTreePage() = default;
    // The embedded dialog, made on first use (null when it cannot be made).
    virtual CDlgZiDuroDataBrowse* GetContentDialog() = 0;
    // The embedded dialog, null while none was made.
    virtual CDlgZiDuroDataBrowse* FindContentDialog() const = 0;
};

// Opens (or brings forward) the information tree page of the active frame
// and shows the list in its dialog; the dialog, or null when the page could
// not be opened.
CDlgZiDuroDataBrowse* OpenInfoTreePage(const InfoShowArgs& args);
