// The page frame's share of "NUV_GET_NUVMAIN": the sub-codes that reach a
// frame's own work (prompts and messages, the wait dialog, minute files,
// the user-grade prompts, the received code-list files); the rest stay
// with the answer road.
#include <cstring>
#include <string>
#include <vector>

#include "app/DeliveryGate.h"
#include "app/DirectoryTable.h"
#include "app/CodeListTable.h"
#include "app/MainFrameAccess.h"
#include "app/MainProfile.h"
#include "app/InfoRequests.h"
#include "app/ProfileHelpers.h"
#include "app/SystemUtils.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "controls/DlgWaitProgress.h"
#include "controls/OpenPrompt.h"
#include "data/MarketInfo.h"
#include "frames/ClosePromptRunner.h"
#include "frames/FrameSubCodes.h"
#include "info/InfoServiceDialogHooks.h"
#include "dialogs/KeyboardWizard.h"
#include "comm/RequestSending.h"
#include "bars/StockListRequests.h"
#include "comm/QuoteGroupRoute.h"
#include "pages/PageKinds.h"
#include "chart/framework/TableWindowOps.h"
#include "pages/ViewCutPage.h"
#include "frames/VqChildFrame.h"
#include "app/ui/MissingWindowNotice.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr int kCodeListPath = 224, kCodeListPathSize = 192, kCodeListLength = 416, kCodeListData = 420;
constexpr const char* kGradeSection = "GradeAutoUpdatePrompt";
constexpr const char* kGradeKey = "AutoUpdatePrompt";

int GradePromptSetting() { return GetPrivateProfileInt(kGradeSection, kGradeKey, 0, GetMainProfilePath()); }


// Sub-code 5: a heap cell holding a heap string; both are deleted.
LRESULT ShowPromptCell(LPARAM lParam) {
    auto** cell = reinterpret_cast<CString**>(lParam);
    if (!cell) return 0;
    CString* text = *cell;
    delete cell;
    if (!text) return 0;
    if (!text->IsEmpty()) ShowOpenPrompt(text->GetString(), 0);
    delete text;
    return 1;
}

// Sub-code 4: the table of the page in front takes the stock list (a
// std::vector<const StockInfo*>, the sender's) as its rows.
LRESULT ShowStockListInTable(CVqChildFrame* frame, LPARAM lParam) {
    CViewCutPage* page = frame ? frame->GetActiveCutPage() : nullptr;
    CWnd* table = page ? page->GetMainTable() : nullptr;
    if (!table) return 0;
    const auto* stocks = reinterpret_cast<const std::vector<const StockInfo*>*>(lParam);
    if (const TableWindowOps& ops = GetTableWindowOps(); stocks && ops.showStocks) ops.showStocks(table, *stocks);
    return 1;
}

// Sub-code 109: the prompt asks (unless switched off); its box decides
// whether it asks again, OK opens the user-grade dialog.
void PromptUserGrade(LPARAM lParam) {
    auto* text = reinterpret_cast<CString*>(lParam);
    if (!text) {
        ShowUserGradeDialog(true);
        return;
    }
    int setting = GradePromptSetting();
    if (setting == 0) {
        BOOL ticked = FALSE;
        const int answer = RunClosePrompt(text->GetString(), 1000000, &ticked);
        setting = ticked ? 1 : 0;
        if (answer == IDOK) ShowUserGradeDialog(true);
    }
    WritePrivateProfileString(kGradeSection, kGradeKey, std::to_string(setting).c_str(), GetMainProfilePath());
    delete text;
}

}  // namespace

void ShowUserGradeDialog(bool check) {
    if (check && GradePromptSetting() != 0) return;
    if (auto& open = GetInfoServiceDialogOpeners().userGrade) open(0);
    else ShowMissingWindowNotice(nullptr, "资讯等级申请");
}

int ApplyReceivedCodeList(const BYTE* record, int length) {
    if (!record || length < kCodeListData) return 0;
    const int32_t size = LoadUnaligned<int32_t>(record + kCodeListLength);
    if (size < 0 || size > length - kCodeListData) return 0;
    const char* pathText = reinterpret_cast<const char*>(record + kCodeListPath);
    const CString name(path::FileName(std::string(pathText, strnlen(pathText, kCodeListPathSize))));
    const std::string_view data(reinterpret_cast<const char*>(record + kCodeListData), static_cast<size_t>(size));
    if (name.CompareNoCase("CodeListExtend.ini") == 0) {
        delivery::Write(0x0505, GetDirectory(DIR_SETTING), "CodeListExtend.ini", data);
    } else if (name.CompareNoCase("AmberladList.ini") == 0) {
        std::vector<CString> lines;
        SplitText(std::string(data).c_str(), "\r\n", lines);
        for (const CString& line : lines) {
            std::vector<CString> parts;
            if (SplitText(line.GetString(), "=", parts) >= 2) SetCodeListEntry(parts[0], parts[1]);
        }
    }
    return 0;
}

// Sub-codes 2, 100 and 102: the monitored stock list's requests and the
// page's asked again.
void RequestFrameData(CVqChildFrame* frame) {
    std::vector<StockListPacket> lists;
    if (BuildStockListRequests(lists) > 0) SendQuoteGroup(0, std::move(lists), 1);
    if (frame) frame->RequestPageData();
}

// Sub-code 2's information-tree request of the report page's column paths
// (infopath.ini), for this frame.
void RequestReportInfoTree(CVqChildFrame* frame) {
    constexpr WORD kInfoTreeRequestType = 0x0502;
    const int32_t key = frame ? static_cast<int32_t>(frame->Handle()) : 0;
    std::vector<BYTE> request = MakeInfoTreeRequest(nullptr, 0, kInfoTreeRequestType, "%s报表资讯路径", key, nullptr, "",
                                                    "%s报表资讯路径", "infopath.ini");
    if (request.empty()) return;
    if (request.size() >= 36) std::memset(request.data() + 20, 0, 16);
    SendRequestAuto(request.data(), static_cast<int>(request.size()), 0, -1);
}

// Sub-code 2: the frame's first requests with the quote report page.
void RequestFirstData(CVqChildFrame* frame) {
    ReloadKeyboardWizardOrder();
    OpenOrActivatePage(kCmdQuoteBoard);
    RequestReportInfoTree(frame);
    RequestFrameData(frame);
}

ReportSearchOpener& ReportSearchOpenerHook() {
    static ReportSearchOpener opener;
    return opener;
}

bool ServeFrameSubCode(CVqChildFrame* frame, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const UINT id = g_uMsgGetNuvMain;
    if (wParam <= id) return false;
    const LRESULT sink = frame ? reinterpret_cast<LRESULT>(static_cast<IFrameDataSink*>(frame)) : 0;
    LRESULT r = sink;
    switch (wParam - id) {
    case 2: RequestFirstData(frame); break;
    case 100: RequestFrameData(frame); break;
    case 102:
        ReloadKeyboardWizardOrder();
        RequestFrameData(frame);
        break;
    case 4: r = ShowStockListInTable(frame, lParam); break;
    case 5: r = ShowPromptCell(lParam); break;
    case 6: CloseWaitDialog(LoginWaitDialog()); r = 0; break;
    case 7: r = 0; break;
    case 8:
        if (!lParam) {
            r = 0;
            break;
        }
        MarketInfo::OpenFenFile(reinterpret_cast<MarketInfo*>(lParam), true);
        break;
    // The keyboard wizard's market order read again.
    case 101: ReloadKeyboardWizardOrder(); break;
    // After the account answer: the page asks for its data again.
    case 104:
        if (frame) frame->RequestPageDataAgain();
        break;
    case 107:
        if (auto* text = reinterpret_cast<CString*>(lParam)) {
            CWnd* main = GetMainFrameWnd();
            ::MessageBox(main ? main->GetSafeHwnd() : nullptr, text->GetString(), "", MB_ICONEXCLAMATION);
            delete text;
        }
        break;
    case 111:
        if (!lParam) {
            r = -1;
            break;
        }
        if (ReportSearchOpenerHook()) ReportSearchOpenerHook()(*reinterpret_cast<const std::vector<const StockInfo*>*>(lParam));
        r = 1;
        break;
    case 108: ShowUserGradeDialog(true); break;
    case 109: PromptUserGrade(lParam); break;
    case 113: {
        // The program's own record of a received file: its data follows.
        const BYTE* record = reinterpret_cast<const BYTE*>(lParam);
        const int32_t size = record ? LoadUnaligned<int32_t>(record + kCodeListLength) : 0;
        r = ApplyReceivedCodeList(record, size < 0 ? kCodeListData : kCodeListData + size);
        break;
    }
    default: return false;
    }
    if (result) *result = r;
    return true;
}
