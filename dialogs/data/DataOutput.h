// CDataOutput ("导出文件", template 464): where and in which form the page's
// content is exported. One tab per kind the opener allows (text, Excel,
// picture); the file name is checked and completed to a full path against
// the program folder. The opener reads the path and the current tab.
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"
#include "controls/NuvTabCtrl.h"
#include "controls/PageExport.h"
#include "platform/ui/DialogAnswer.h"

// The kinds an opener allows, as bits.
enum ExportKind : int {
    kExportText = 1,
    kExportSpreadsheet = 2,
    kExportPicture = 4,
};

class CDataOutput : public AnswerableDialog<CDataOutput, CNuvBaseDialog> {
public:
    enum : UINT {
        IDD = 464,
        IDC_FILE = 1379,
        IDC_TABS = 1100,
        IDC_HINT = 1034,
        IDC_BROWSE = 1603,
    };

    CDataOutput(CWnd* parent, int kinds);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override;
    void OnTabChanged();
    void OnBrowse();

    CNuvTabCtrl& Tabs() { return m_tabs; }

    CString m_strFileName;
    CNuvTabCtrl m_tabs;
    int m_nCurTab = 0;
    int m_nKinds = 0;
    std::vector<CString> m_extensions;

private:
    bool HasTabExtension() const { return m_nCurTab >= 0 && m_nCurTab < static_cast<int>(m_extensions.size()); }
};
using DataOutputAnswer = DialogAnswer<CDataOutput>;

// A name completed as the dialog's OK does for the tab's extension (empty:
// no tab): the full path, or empty with the message to show.
struct ExportNameCheck {
    CString path;
    const char* message = nullptr;
};
ExportNameCheck CheckExportName(const CString& typed, const CString& extension);

// The page's export prompt: the dialog over the main window with the
// choice's kinds; the path and the type (0 text, 1 spreadsheet, 2 picture)
// of the chosen tab. False when cancelled.
bool PromptWithDataOutput(ExportChoice& choice);
