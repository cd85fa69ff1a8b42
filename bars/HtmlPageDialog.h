// The HTML page a bar embeds (the HTML title and status bars, the HTML menu
// bar): a child window that shows a page file of a face folder, or an
// address, in its HTML view. Bars reach it only through IHtmlPageDialog, so
// that the information client's page dialog can take its place
// (SetHtmlPageDialogMaker); until one is installed the least dialog shows
// the page file in the platform HTML view and cannot fetch addresses.
//
// The dialog belongs to its window: it deletes itself when the window goes
// and then clears the owner's slot (the bar's field that holds it).
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CHtmlViewCtrl;
class CWnd;
struct TickerCell;

class IHtmlPageDialog {
public:
    virtual ~IHtmlPageDialog() = default;
    virtual CWnd* GetWindow() = 0;
    // A page file of the dialog's face folder, or an address ("://").
    virtual void Navigate(const CString& page) = 0;
    // The view; made on first use.
    virtual CHtmlViewCtrl* GetHtmlView() = 0;
    // How the view answers its links: 1 the main title bar, 3 the HTML menu
    // bar, 0 a plain page.
    virtual void SetViewMode(int mode) = 0;
    virtual int GetViewMode() const = 0;
    // Whether the page gave anything to show (an empty dialog stays hidden).
    virtual bool HasPage() const = 0;
    // The index ticker's cells into the page's ticker cell, and the
    // bulletins of Setting\dynnews.ini into its marquee; false when the
    // dialog has no such page (the least one: the bar writes its own table
    // into the page).
    virtual bool UpdateQuoteTicker(const TickerCell* /*cells*/, int /*count*/) { return false; }
    virtual bool UpdateNewsMarquee() { return false; }
};

struct HtmlPageDialogParams {
    CWnd* parent = nullptr;
    IHtmlPageDialog** ownerSlot = nullptr;
    CString page;
    int face = 0;
    int subFace = 0;
    UINT templateId = 0;
    bool show = true;
};

// Makes the dialog as a child of params.parent and puts it into the owner's
// slot; null (the slot untouched) when it cannot be made.
IHtmlPageDialog* CreateHtmlPageDialog(const HtmlPageDialogParams& params);
using HtmlPageDialogMaker = IHtmlPageDialog* (*)(const HtmlPageDialogParams& params);
// Installs the maker of the full dialog (null: the least one).
void SetHtmlPageDialogMaker(HtmlPageDialogMaker maker);
