// Link items of the tab strip: "page;file" opens a file of the SelfMenu
// folder in the HTML page, "word;argument" hands a browse command to it.
#include <vector>

#include "app/DirectoryTable.h"
#include "app/StockLabel.h"
#include "app/SystemUtils.h"
#include "app/ui/PageTemplateIds.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "platform/ui/Frame.h"
#include "app/HtmlPageView.h"
#include "bars/tabs/NuvCoolTab.h"
#include "data/PageKeyTables.h"

namespace {

constexpr WPARAM kBrowseLabel = 4107;

// The two fields of a link command: split at ";", else at ",".
bool SplitLinkCommand(const CString& command, std::vector<CString>& fields) {
    fields.clear();
    SplitText(command, ";", fields);
    if (fields.size() < 2) {
        fields.clear();
        SplitText(command, ",", fields);
    }
    return fields.size() >= 2;
}

}  // namespace

int CNuvCoolTab::RunLinkItem(const CoolTabItem& item) {
    std::vector<CString> fields;
    if (item.command.IsEmpty() || !SplitLinkCommand(item.command, fields)) return 0;
    if (fields[0].CompareNoCase("page") == 0) {
        CString path;
        path.Format("%s%s", GetDirectory(DIR_SELF_MENU).GetString(), fields[1].GetString());
        CFrameWnd* frame = OpenOrActivatePage(kPageHtml);
        if (!frame) return 0;
        IHtmlPageView* html = HtmlPageOf(frame->GetActiveView());
        if (!html) return 0;
        // A missing file is still navigated to: the page shows the failure.
        html->NavigatePage(path);
        return 1;
    }
    const int browse = ParseBrowseCommand(fields[0]);
    if (browse > 0) {
        CStockLabel label;
        label.m_lId = browse;
        label.SetText(fields[1]);
        CFrameWnd* frame = OpenOrActivatePage(kPageHtml);
        if (!frame) return 0;
        frame->SendMessage(g_uMsgCompileDragData, kBrowseLabel, reinterpret_cast<LPARAM>(&label));
    }
    return 1;
}
