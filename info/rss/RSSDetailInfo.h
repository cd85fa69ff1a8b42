// CRSSDetailInfo: the one window of the process in which a news item is
// read. The item's fields fill the page template RSSItemData\ReadTitle.txt
// (placeholders 『strTitle』, 『strLink』, 『strDate』, 『strAuthor』,
// 『strCategory』 and 『strDescription』, replaced in that order and as the
// feed gave them, so a description's HTML is rendered), the page is written
// to RSSItemData\Disp.htm and shown in a browser pane. Closing the window
// hides it for the next item.
#pragma once

#include "app/BrowserPageView.h"
#include "controls/NuvBaseDialog.h"

struct CRSSItem;

class CRSSDetailInfo : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CRSSDetailInfo)
public:
    enum { IDD = 30894, IDC_VIEW = 102 };
    static constexpr const char* kTemplateName = "ReadTitle.txt";
    static constexpr const char* kPageName = "Disp.htm";
    // A template longer than this is not read.
    static constexpr uint64_t kLargestTemplate = 1u << 20;

    explicit CRSSDetailInfo(CWnd* parent);
    ~CRSSDetailInfo() override;

    // Composes, writes and shows the item's page.
    void ShowItem(const CRSSItem* item);
    // The template filled with the item's fields; empty without a template.
    static CString ComposePage(const CRSSItem& item);
    // A date the feed wrote in a form the list kept as it was, cleaned for
    // reading: upper case, without the zone names and the weekday.
    static CString CleanDateText(const CString& text);
    // Writes the page as Disp.htm: its path, or empty when it cannot.
    static CString WritePage(const CString& page);
    // Forgets the template read, so the next page reads it again (tests).
    static void ForgetTemplate();

    // The reading pane (a browser page without address bar), or null.
    IBrowserPage* View() const;

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    CWnd* ViewWindow() const;

    HWND m_hView = nullptr;  // the pane deletes itself with its window
};

// Shows the item in the window, made on first use and restored when it is
// hidden or minimised; the window.
CRSSDetailInfo* OpenRSSDetail(const CRSSItem* item);
// The window while it exists (tests and the state probe).
CRSSDetailInfo* RSSDetailInstance();
