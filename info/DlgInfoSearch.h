// CDlgInfoSearch ("资讯检索"): searches the information items on disk, by a
// date range or by keywords that must all be in an item's title ("a+b").
// A worker walks the lists of infopath.ini and InfoTree.ini and writes the
// hits into InfoData\Search\<name>.fav; at the end the file goes under
// 我的检索 of the left information tree and its items show in the browse
// dialog, and the search window closes. The names of earlier result files
// are the keyword history. Opened modeless (it deletes itself), one new
// window each time; only one search runs in the program at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/NuvBaseDialog.h"
#include "platform/CString.h"
#include "platform/ui/DateTimeCtrl.h"

class CDlgInfoSearch : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CDlgInfoSearch)
public:
    enum {
        IDD = 10127,
        IDC_STATUS = 10114,
        IDC_KEYWORDS = 10151,
        IDC_FROM = 10203,
        IDC_TO = 10204,
        IDC_BY_DATE = 10284,
        IDC_BY_TITLE = 10285,
        IDC_BY_PUBLISHER = 10286,
        IDC_PROVIDERS = 10289,
        IDC_PUBLISHER = 10290,
    };
    // Worker notices: a new status text, the end of the search.
    static constexpr UINT kStatusNotice = WM_APP + 0x2B1;
    static constexpr UINT kDoneNotice = WM_APP + 0x2B2;

    // With an owner slot the dialog makes its window at once, modeless (the
    // slot itself is not written); without, DoModal runs it.
    CDlgInfoSearch(CWnd* parent, void* ownerSlot);
    ~CDlgInfoSearch() override;
    // A new modeless search window over parent; null when it cannot be made.
    static CDlgInfoSearch* Open(CWnd* parent);
    // The search window shown last while it exists (for the state probe).
    static CDlgInfoSearch* Latest();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    // Enables the controls of the mode (10284 dates, 10285 title keywords,
    // 10286 publisher) and checks its radio button.
    void SelectMode(int mode);
    int Mode() const { return m_mode; }
    const CString& ResultFile() const { return m_resultFile; }
    const std::vector<CString>& Keywords() const { return m_keywords; }

    // What the window and its worker share (defined in the source file).
    struct Shared;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    void LoadSearchHistory();
    // Reads the dates or the keywords of the mode; false (told) when they
    // cannot be searched.
    bool TakeSearchInput();
    bool StartWorker();
    void OnSearchDone();
    void CloseWindow();

    CDateTimeCtrl m_from, m_to;
    int m_mode = IDC_BY_TITLE;
    bool m_modeless = false;
    bool m_closeAfterSearch = false;
    std::vector<CString> m_keywords;
    int32_t m_fromDate = 0, m_toDate = 0;
    CString m_resultFile;
    std::shared_ptr<Shared> m_shared;
};

// Shows a search's result file in the browse dialog, titled
// "资讯检索结果 - <title>"; false when the file holds no record.
bool ShowSearchResult(const CString& title, const CString& resultFile);
