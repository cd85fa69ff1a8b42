/*
 * Turns commands of the information, service and help menus into actions: browser requests,
 * information tree requests to the server, program starts and lists of stored records. A menu id
 * becomes a position in a setting file, the value found there is split at ";", and its second
 * field picks the action. OpenInfoItem and OpenServiceItem make that choice and share the helpers
 * that send, substitute and start. Numbering is the shared contract: the code that fills a menu
 * and the code that looks an entry up have to count entries alike. Paths and addresses read from
 * setting files are checked before anything is started or opened.
 */
#include "frames/FrameInfoMenus.h"

#include "app/ui/InfoSendEntry.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/InfoRecordFiles.h"
#include "app/InfoRequests.h"
#include "app/MainFrameAccess.h"
#include "app/MainProfile.h"
#include "app/OutDataDll.h"
#include "app/PacketRecords.h"
#include "app/ProcessTool.h"
#include "app/RequestSerial.h"
#include "app/RunLog.h"
#include "app/StockLabel.h"
#include "app/SystemUtils.h"
#include "app/Environment.h"
#include "frames/InfoTreeBar.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/PageTemplateIds.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/ProgramLauncher.h"
#include "app/ui/MissingWindowNotice.h"
#include "pages/PageViewClasses.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "controls/DlgWaitProgress.h"
#include "data/CVqDisk.h"
#include "html/browser/ChatLauncher.h"
#include "frames/ChildFrame.h"
#include "info/InfoListShow.h"
#include "comm/RequestSending.h"
#include "frames/VqChildFrame.h"
#include "platform/FileSystem.h"
#include "platform/LaunchPolicy.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/WinApp.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ShellExecute.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr WORD kInfoTreeRequestType = 0x0502;
constexpr WPARAM kBrowseRequest = 4107, kBrowseWithoutBar = 4117;
// The id of entry 0 of InfoTree.ini; id 28516 therefore means entry 2.
constexpr int kFirstTreeItem = 28514;
constexpr const char* kStockInfoGroup = "网上个股资料";
constexpr const char* kLinksSection = "外部超连接设置";
constexpr const char* kOrdersSection = "外部委托设置";
constexpr const char* kSingleLinksSection = "单独菜单项连接";
constexpr const char* kNoItem = "无此信息!";
// Entries with this key draw a separator in a pop-up and take no number in
// GetInfoTreeValueByIndex. Counting them would shift the entries behind them to wrong ids.
constexpr const char* kSeparatorKey = "菜单分割条";
constexpr int kFormulaKindIndicator = 1;

CString SettingFile(const char* name) { return GetDirectory(DIR_SETTING) + name; }

std::vector<CString> Split(const CString& text, const char* separator) {
    std::vector<CString> parts;
    SplitText(text.GetString(), separator, parts);
    return parts;
}

// The browse words' numbers: url 1, urlie 2, txt 3, xiadan 4, urlnotBar 5,
// urlclose 6 (any letter case); 0 for another word.
int BrowseWordNumber(const CString& word) {
    // The position in this table is the answer less one: "TXT" matches at i = 2 and gives 3.
    // Callers compare with 3, 4 and 5, so new words belong at the end and the loop bound has to
    // grow with them.
    static const char* const kWords[] = {"url", "urlie", "txt", "xiadan", "urlnotBar", "urlclose"};
    for (int i = 0; i < 6; ++i)
        if (word.CompareNoCase(kWords[i]) == 0) return i + 1;
    return 0;
}

// The path of the program folder a relative text names; empty (and a
// run-log line) when it would leave the folder.
CString InsideProgramFolder(const CString& relative, const char* what) {
    // Leading separators are dropped because the folder is put in front: "\tools\a.exe" becomes
    // "tools\a.exe". A text made only of separators ends up empty and is refused like an empty
    // one.
    std::string text = relative.str();
    while (!text.empty() && (text[0] == '\\' || text[0] == '/')) text.erase(0, 1);
    // ".." could climb out of the folder, and ":" would bring in a drive or a scheme. The test is
    // on the plain text, so a file name that merely contains ".." is refused too.
    bool safe = !text.empty() && text.find("..") == std::string::npos && text.find(':') == std::string::npos;
    if (!safe) {
        AppendRunLog((std::string("program path refused (") + what + "): " + relative.str()).c_str());
        return CString();
    }
    return GetAppDirectory() + text.c_str();
}

// Compares canonical forms, so different spellings of one path are judged alike. The path must be
// longer than the folder, hence the folder itself does not count as inside. The prefix test relies
// on the folder's text ending in a separator; without it a sibling whose name starts the same
// would match.
bool IsInsideProgramFolder(const CString& path) {
    const std::string app = path::ToNative(GetAppDirectory().str());
    const std::string native = files::CanonicalNative(path.str());
    return native.size() > app.size() && native.compare(0, app.size(), app) == 0 &&
           native.find("/../") == std::string::npos;
}

// An address read from a file a server may write (InfoTree.ini,
// userCheckAddr.cfg) goes to the desktop's opener only as a web or mail
// address; anything else is refused with a run-log line.
void OpenSettingAddress(const CString& address, const char* what) {
    if (address.IsEmpty()) return;
    if (!launch::IsWebAddress(address.view())) {
        // Only the first 200 characters are logged, which bounds the line whatever the file holds.
        AppendRunLog((std::string("address refused (") + what + "): " + address.str().substr(0, 200)).c_str());
        return;
    }
    OpenAddress(address);
}

const StockInfo* CurrentStockOf(CVqChildFrame* frame) { return frame ? frame->FetchCurrentStock() : nullptr; }

// Hands a browse request to a window as a label: the browse kind as its id, the address or text as
// its text. The label lives on the stack, so this has to stay SendMessage; a posted message would
// be read after the label is gone.
void SendBrowserRequest(CWnd* target, int kind, const CString& text, WPARAM code) {
    if (!target || !::IsWindow(target->GetSafeHwnd())) return;
    CStockLabel label;
    label.m_lId = kind;
    label.SetText(text.GetString());
    target->SendMessage(g_uMsgCompileDragData, code, reinterpret_cast<LPARAM>(&label));
}

// The item's information tree asked from the server (through the frame's
// data sink, the class chosen by the packet).
void RequestItemTree(CVqChildFrame* frame, const char* iniFile, const CString& group, const CString& item,
                     const StockCode* code = nullptr) {
    const int serial = NextRequestSerial(1);
    // The frame's handle goes along as the key, 0 without a frame.
    const int32_t key = frame ? static_cast<int32_t>(frame->Handle()) : 0;
    std::vector<BYTE> request = MakeInfoTreeRequest(code, serial, kInfoTreeRequestType, "%s特色资讯路径", key, nullptr,
                                                    group.GetString(), item.GetString(), iniFile);
    // A request that could not be built is neither noted nor sent.
    if (request.empty()) return;
    FeaturedInfoRequests().Note(request);
    SendRequestAuto(request.data(), static_cast<int>(request.size()), 0, -1);
}

void ShowNoItem(CVqChildFrame* frame) {
    ::MessageBox(frame ? frame->GetSafeHwnd() : nullptr, kNoItem, "提示", MB_OK | MB_ICONEXCLAMATION);
}

// "xiadan": fields 0 name, 2 program path, 3 parameters, 4 number text, 5
// working folder. A path without a drive or a backslash is taken inside
// the program folder.
void RunTradingProgram(const std::vector<CString>& fields) {
    // The caller has already matched a word in field 1, so field 0 exists. The later fields are
    // optional and read as empty when the text is shorter.
    const CString name = fields[0];
    CString target = fields.size() > 2 ? fields[2] : CString();
    const CString parameters = fields.size() > 3 ? fields[3] : CString();
    const CString number = fields.size() > 4 ? fields[4] : CString();
    CString folder = fields.size() > 5 ? fields[5] : CString();
    // "无" in the name or the path marks an entry that is switched off, just like an empty one.
    if (name.IsEmpty() || target.IsEmpty() || name == "无" || target == "无") return;
    // Both a drive and a backslash are needed for a path to be taken as it stands. "trade\x.exe"
    // has no ":" and is placed under the program folder, which then also replaces the working
    // folder of field 5.
    if (target.Find(':') < 0 || target.Find('\\') < 0) {
        folder = GetAppDirectory();
        target = InsideProgramFolder(target, "trading program");
        if (target.IsEmpty()) return;
    }
    RunInstalledTarget(target, parameters, folder, number);
}

// The records of the real-time commentary lists in the information
// sub-folder named folder: one ".fav" file per entry the server settings
// list. Entries that are no plain file name are skipped.
std::vector<BYTE> CollectCommentary(const CString& folder) {
    std::vector<BYTE> records;
    // The folder name may come from a service item's text, so it is checked before it becomes part
    // of a path.
    if (!IsInsideInfoFolder(folder)) return records;
    std::vector<CString> entries;
    CVqDisk::GetServerSettingText(-1, &entries);
    const CString base = GetInfoSubFolder((folder + "\\").GetString());
    if (base.IsEmpty()) return records;
    for (const CString& entry : entries) {
        // An entry becomes a file name below; one with a separator could name a file in another
        // folder.
        if (entry.IsEmpty() || entry.Find('/') >= 0 || entry.Find('\\') >= 0 || !IsInsideInfoFolder(entry)) continue;
        int count = 0;
        const std::vector<BYTE> file = ReadRecordFile520((base + entry + ".fav").GetString(), count);
        // The records of the files are joined in the order of the settings list, without sorting
        // or removal of duplicates.
        records.insert(records.end(), file.begin(), file.end());
    }
    return records;
}

// The commentary lists of folder in the information list, or the message
// that there are none.
void ShowCommentary(CVqChildFrame* frame, const CString& folder, const CString& what) {
    // The parameter what serves only the message for an empty result; the list window keeps its
    // fixed title.
    const std::vector<BYTE> records = CollectCommentary(folder);
    if (records.empty()) {
        ::MessageBox(frame ? frame->GetSafeHwnd() : nullptr, ("没有发现任何" + what.str() + "数据!").c_str(), "提示",
                     MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!ShowInfoRecordList(frame, "实时解盘", "", records, 45)) ShowMissingWindowNotice(frame, "实时解盘");
}

// The favourites file's records in the information list; false when the
// file holds none.
bool ShowFavourites(const CString& file) {
    int count = 0;
    const std::vector<BYTE> records = ReadRecordFile520(file.GetString(), count);
    // With no records no window opens, and the caller tells the user.
    if (count < 1) return false;
    ShowInfoRecordList(AfxGetMainWnd(), "我的收藏", file.GetString(), records, 1);
    return true;
}

// The commands of the information menu that are no item of a file.
bool RunInfoWindowCommand(CVqChildFrame* frame, int id) {
    switch (id) {
    case 28490: {
        CVqChildFrame* browser = CVqChildFrame::OpenSystemPage(kPageBrowser);
        // Opening the page can fail, and its view may be of another class; the command then ends
        // without a message.
        if (auto* view = browser ? dynamic_cast<CViewInfo*>(browser->GetActiveView()) : nullptr) view->NuvOpenIE2("", 1);
        return true;
    }
    case 28495:
    case 28497: CVqChildFrame::OpenSystemPage(id); return true;
    case 28502:
        // The openers are function pointers that may be unset; the notice stands in for a window
        // that nobody registered.
        if (GetInfoWindowOpeners().providers) GetInfoWindowOpeners().providers(frame);
        else ShowMissingWindowNotice(frame, "资讯提供者设置");
        return true;
    case 28503:
        // The message appears only if the start failed and the program file is absent. A failed
        // start with the file present stays silent.
        if (!LaunchChatClient(nullptr, 1) && !files::IsFile(GetChatProgramPath().str()))
            ::MessageBox(frame ? frame->GetSafeHwnd() : nullptr, "没有找到聊天程序。", "提示", MB_OK | MB_ICONEXCLAMATION);
        return true;
    case 28508:
        if (HasInfoTreeBar()) ShowInfoTreeBar(1, -1);
        else ShowMissingWindowNotice(frame, "信息树");
        return true;
    case 28509:
        // The notice covers both cases: no opener registered, and an opener that reports failure.
        if (!GetInfoWindowOpeners().search || !GetInfoWindowOpeners().search(frame))
            ShowMissingWindowNotice(frame, "资讯检索");
        return true;
    case 28512: ShowCommentary(frame, "实时解盘", "实时解盘"); return true;
    default: return false;
    }
}

// The number of sections of Setting\infopath.ini (0 when it cannot be read).
size_t InfoPathSections() { return GetProfileSectionNames(SettingFile("infopath.ini").GetString()).size(); }

// The link (28574) or order (28580) sub-menu: its placeholder gives way to
// one item per key of the main profile's section, from the next id up.
void BuildLinkMenu(CCmdUI* ui, const char* section) {
    auto* menu = static_cast<CMenu*>(ui->m_pMenu);
    if (!menu) return;
    const std::vector<CString> keys = GetProfileKeyNames(section, GetMainProfilePath());
    // An empty section leaves the placeholder standing, so the sub-menu is not left without an
    // item.
    if (keys.empty()) return;
    menu->DeleteMenu(ui->m_nIndex, MF_BYPOSITION);
    UINT id = ui->m_nID + 1;
    // Four items at most, because RunInfoMenuCommand reserves four ids for each menu. From 28574
    // the items get 28575 to 28578; a fifth would take 28579, which is a single link of its own.
    for (size_t i = 0; i < keys.size() && i < 4; ++i) menu->AppendMenu(MF_STRING, id++, keys[i].GetString());
    // The walk goes on with the item that followed the placeholder.
    ui->m_nIndex -= 1;
    // Deleting and appending changed the number of items, so the walk's limit is taken anew.
    ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
}

// A service item of kind "express" on the page in front: the formula
// manager (two fields), the indicator named by field 0 ("Tech") on the
// chart, or the stock selection ("Select"). Nothing without a page whose
// stock is named (the Shanghai index "000001" always is).
int RunServiceFormula(CVqChildFrame* frame, const std::vector<CString>& fields) {
    // The caller guarantees a frame and at least two fields; it is not checked again here.
    CViewCutPage* page = frame->GetActiveCutPage();
    const StockInfo* stock = page ? page->GetCurrentStock() : nullptr;
    if (!stock) return 0;
    if (stock->m_code.GetCode() != "000001" && stock->GetName().IsEmpty()) return 0;
    // Pages of content kind 4 or 5 are used as they are; others run command 30012 first.
    // SendMessage returns only when that is done, so the steps below already see its effect.
    if (page->m_nContentKind != 4 && page->m_nContentKind != 5) frame->SendMessage(WM_COMMAND, 30012, 0);
    // Two fields carry no action word, so field 2 may be read only after this test.
    if (fields.size() < 3) {
        if (g_pCompDll) g_pCompDll->OpenCompile(reinterpret_cast<PluginWindow>(frame->GetSafeHwnd()), 0, 0);
        return 1;
    }
    if (fields[2].CompareNoCase("Tech") == 0) {
        CEnvironment* env = GetEnvironment();
        CExpValue* formula = env ? env->FindFormulaValue(fields[0], kFormulaKindIndicator) : nullptr;
        // The front frame is looked up after command 30012 has run, so a frame it brought forward
        // is the one that receives the formula. An unknown formula name is passed over silently,
        // and the result is still 1.
        CVqChildFrame* active = GetActiveChildFrame(nullptr);
        if (formula && active) active->SendMessage(g_uMsgCompileDragData, 0x1002, reinterpret_cast<LPARAM>(formula));
        return 1;
    }
    if (fields[2].CompareNoCase("Select") == 0) frame->SendMessage(WM_COMMAND, 29864, 0);
    return 1;
}

}  // namespace

// Finds a value in one section, by key when match is given (any letter case, index ignored),
// otherwise by position. Empty values take no number: with a empty, b = x and c = y, index 1 skips
// a, counts b as 0 and answers y with key c. When nothing is found the result is empty and key
// keeps what it held.
CString GetIniValueByIndex(const char* file, int index, CString* key, const char* section, const char* match) {
    const CString path = SettingFile(file);
    int counted = 0;
    for (const auto& [name, value] : GetProfileSectionPairs(section, path.GetString())) {
        if (value.IsEmpty()) continue;
        if (match ? name.CompareNoCase(match) == 0 : counted == index) {
            if (key) *key = name;
            return value;
        }
        ++counted;
    }
    return CString();
}

// Like GetIniValueByIndex, but the number runs on through the sections in the order they are
// listed. With two values in the first section and three in the second, index 3 is the second
// value of the second section. Key and section are written only on a hit, and either may be null.
CString GetInfoTreeValueByIndex(const char* file, int index, CString* key, CString* section, const char* match) {
    const CString path = SettingFile(file);
    int counted = 0;
    for (const CString& name : GetProfileSectionNames(path.GetString())) {
        for (const auto& [entry, value] : GetProfileSectionPairs(name.GetString(), path.GetString())) {
            // Separators of the menus take no number.
            if (value.IsEmpty() || entry == kSeparatorKey) continue;
            if (match ? entry.CompareNoCase(match) == 0 : counted == index) {
                if (key) *key = entry;
                if (section) *section = name;
                return value;
            }
            ++counted;
        }
    }
    return CString();
}

// Fills in the login name, the password and the stock code. The first two markers are found in any
// letter case and replaced once each. With code "600000", "c=%s&r=5%%" becomes "c=600000&r=5%".
CString SubstituteItemText(const CString& text, const char* code) {
    std::string s = text.str();
    auto replaceFirst = [&s](const char* upperMarker, const CString& value) {
        // The search runs on an upper-case copy made afresh for each marker, since the replacement
        // before it may have moved the text. The position found is then used in the original, so
        // the rest keeps its letter case.
        CString upper(s.c_str());
        upper.MakeUpper();
        const int at = upper.Find(upperMarker);
        if (at >= 0) s.replace(static_cast<size_t>(at), std::strlen(upperMarker), value.str());
    };
    // These markers have to go before the loop below, which turns "%%" into "%" and would leave
    // "%USER" behind.
    replaceFirst("%%USER", GetLoginUser(nullptr));
    replaceFirst("%%PASSWORD", GetLoginPassword(nullptr));
    // Without a code or a "%s" the text is not treated as a format, and a "%%" in it stays
    // doubled.
    if (!code || s.find("%s") == std::string::npos) return CString(s.c_str());
    std::string out;
    // Replaced by hand and not given to a format function, because the text comes from a file and
    // may hold other "%" sequences; those are copied unchanged.
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 1 < s.size() && s[i + 1] == 's') {
            out += code;
            ++i;
        } else if (s[i] == '%' && i + 1 < s.size() && s[i + 1] == '%') {
            // "%%" is consumed as a pair, so in "%%s" the "s" is plain text and the result is
            // "%s".
            out += '%';
            ++i;
        } else {
            out += s[i];
        }
    }
    return CString(out.c_str());
}

namespace {

// The one launcher of items and own entries: a ".dll" is loaded and asked
// for its data, anything else is started (or a running copy activated).
// The launcher's rule (app/ui/ProgramLauncher.h) decides what may start.
int RunTarget(const CString& path, const CString& parameters, const CString& folder, const CString& number,
              launcher::Caller caller) {
    if (path.IsEmpty()) return 0;
    if (CString(path::Extension(path.str()).c_str()).CompareNoCase(".dll") == 0) {
        // A library runs inside this process, so it has to lie in the program folder in addition
        // to passing the launcher's rule.
        if (!IsInsideProgramFolder(path)) {
            AppendRunLog((std::string("plug-in outside the program folder refused: ") + path.str()).c_str());
            return 0;
        }
        if (!launcher::MayStart(path, caller)) return 0;
        // One library object per path is kept for the life of the process, so a second request
        // does not create it again. The lock covers the call as well as the map: requests run one
        // after another, and a plug-in that led back here on the same thread would block on it.
        static std::mutex lock;
        static std::map<std::string, std::unique_ptr<COutDataDll>> loaded;
        std::lock_guard<std::mutex> guard(lock);
        auto& dll = loaded[path.str()];
        if (!dll) dll = std::make_unique<COutDataDll>(path.GetString());
        // The library object is created even when there is no text or number to ask with; only the
        // question is left out.
        if (parameters.IsEmpty() || number.IsEmpty() || !dll->IsUsable()) return 0;
        OutDataBlock block;
        block.SetText(parameters.GetString());
        OutDataBlock* output = nullptr;
        return dll->GetOutData(&block, &output, std::atoi(number.GetString()));
    }
    // Both paths are trimmed and put in lower case, so spelling does not hide a copy that already
    // runs.
    CString wanted = path;
    wanted.Trim();
    wanted.MakeLower();
    const CProcessList processes;
    for (const CProcessListEntry& entry : processes.Entries()) {
        CString running = entry.exePath;
        running.Trim();
        running.MakeLower();
        // An empty process path has to be ruled out first, as it would be found in every text. If
        // the window cannot be activated, the search goes on and a new copy may start. The answer
        // 33 lies above 32, the limit ShellExecute uses for failures.
        if (!running.IsEmpty() && wanted.Find(running.GetString()) >= 0 && CProcessTool().ActivateProcessWindow(entry.processId))
            return 33;
    }
    CWnd* main = GetMainFrameWnd();
    return static_cast<int>(launcher::Start(main ? main->GetSafeHwnd() : nullptr, path, parameters, folder, caller));
}

}  // namespace

// Passes Caller::kTrader where RunInstalledTarget passes kItem; the launcher applies its rule by
// that value. Texts taken from item files belong to the other function.
int RunExternalTarget(const CString& path, const CString& parameters, const CString& folder, const CString& number) {
    return RunTarget(path, parameters, folder, number, launcher::Caller::kTrader);
}

int RunInstalledTarget(const CString& path, const CString& parameters, const CString& folder, const CString& number) {
    // An item's text comes from a file a server may deliver: it never asks
    // the trader and never opens a data file.
    return RunTarget(path, parameters, folder, number, launcher::Caller::kItem);
}

// Runs an item of the form "target;word;more". A text without a second field, or with an unknown
// word, becomes a request for the item's tree, which is why group and item are handed in. Answers
// 0 without a frame or for a refused path, and 1 otherwise, even if the program itself did not
// start.
int OpenInfoItem(CVqChildFrame* frame, const CString& text, const CString& group, const CString& item) {
    if (!frame) return 0;
    const std::vector<CString> fields = Split(text, ";");
    // "EXE" and "Extern" are matched in exactly this letter case, unlike the browse words.
    if (fields.size() >= 2 && fields[1] == "EXE") {
        const CString target = InsideProgramFolder(fields[0], "EXE item");
        return target.IsEmpty() ? 0 : (RunInstalledTarget(target, "", "", ""), 1);
    }
    if (fields.size() >= 2 && fields[1] == "Extern") {
        // The drive goes; folder, name and extension stay under the program folder.
        std::string rest = fields[0].str();
        // "D:\tools\x.exe" loses "D:" here, and InsideProgramFolder then strips the leading
        // backslash, so it starts as "tools\x.exe" under the program folder. With the drive left
        // on, the ":" would get it refused.
        if (rest.size() >= 2 && rest[1] == ':') rest.erase(0, 2);
        const CString target = InsideProgramFolder(rest.c_str(), "Extern item");
        return target.IsEmpty() ? 0 : (RunInstalledTarget(target, "", "", ""), 1);
    }
    const int kind = fields.size() >= 2 ? BrowseWordNumber(fields[1]) : 0;
    if (kind == 4) {
        RunTradingProgram(fields);
        return 1;
    }
    // A "txt" item does both: the browser gets the text's target, and the server is asked for the
    // item's tree.
    if (kind == 3) {
        SendBrowserRequest(frame, 3, fields[0], kBrowseRequest);
        RequestItemTree(frame, "InfoTree.ini", group, item);
        return 1;
    }
    // What remains are the kinds 1, 2, 5 and 6.
    if (kind != 0) {
        const StockInfo* stock = CurrentStockOf(frame);
        const std::string code = stock ? stock->m_code.GetCode().str() : std::string();
        // Without a stock the code is null, not empty, so "%s" stays in the address instead of
        // vanishing.
        const CString request = SubstituteItemText(fields[0], stock ? code.c_str() : nullptr);
        // Stock information opens beside the page; both reach the frame.
        SendBrowserRequest(frame, kind, request, kind == 5 ? kBrowseWithoutBar : kBrowseRequest);
        return 1;
    }
    RequestItemTree(frame, "InfoTree.ini", group, item);
    return 1;
}

int OpenServiceItem(CVqChildFrame* frame, const CString& text, const CString& item, const CString& group) {
    if (!frame) return 0;
    const std::vector<CString> fields = Split(text, ";");
    const int kind = fields.size() >= 2 ? BrowseWordNumber(fields[1]) : 0;
    // The size test has to come first: everything after this branch reads field 1 unchecked.
    if (fields.size() < 2 || fields[1].CompareNoCase("info") == 0) {
        RequestItemTree(frame, "ServiceTree.ini", group, item);
        return 1;
    }
    // Service items send every browse kind to the browser, also 3 and 4, which OpenInfoItem
    // handles apart.
    if (kind != 0) {
        const StockInfo* stock = CurrentStockOf(frame);
        const std::string code = stock ? stock->m_code.GetCode().str() : std::string();
        SendBrowserRequest(frame, kind, SubstituteItemText(fields[0], stock ? code.c_str() : nullptr), kBrowseRequest);
        return 1;
    }
    if (fields[1].CompareNoCase("express") == 0) return RunServiceFormula(frame, fields);
    // Any other word makes field 0 the folder of commentary lists, with the item's name put into
    // the message for an empty folder.
    ShowCommentary(frame, fields[0], "<" + item + ">");
    return 1;
}

// Resolves the id to an item text and runs it. The order of the tests matters: the link, order and
// single ids lie inside the range 28514 to 28690 of the tree items and would otherwise be read as
// tree entries. True means the command was taken, not that something opened.
bool RunInfoMenuCommand(CVqChildFrame* frame, int id) {
    static const char* const kWizardNames[] = {"上证信息", "深证信息", "券商信息1", "券商信息2", "财经信息", "紧急公告"};
    const bool wizard = id >= -76 && id <= -71;
    CString text, group, item;
    if (wizard) {
        // The ids count downwards: -71 gives name 0, and -73 gives 73 - 71 = 2, "券商信息1". The entry
        // is found by name, so its place in the file does not matter.
        text = GetInfoTreeValueByIndex("InfoTree.ini", 0, &item, &group, kWizardNames[-id - 71]);
    } else if (id == 28586 || id == 28579) {
        text = GetPrivateProfileCString(kSingleLinksSection, id == 28586 ? "Url" : "Url2", "", GetMainProfilePath());
    } else if (id >= 28575 && id <= 28578) {
        text = GetIniValueByIndex("CorvelStar.ini", id - 28575, &item, kLinksSection, nullptr);
        group = kLinksSection;
    } else if (id >= 28581 && id <= 28584) {
        text = GetIniValueByIndex("CorvelStar.ini", id - 28581, &item, kOrdersSection, nullptr);
        group = kOrdersSection;
    } else if (id >= kFirstTreeItem && id <= 28690) {
        text = GetInfoTreeValueByIndex("InfoTree.ini", id - kFirstTreeItem, &item, &group, nullptr);
    } else if (id == 28500) {
        // Opens the first order entry that has a value and stops there; with none, the command
        // ends silently.
        for (const auto& [key, value] : GetProfileSectionPairs(kOrdersSection, GetMainProfilePath()))
            if (!value.IsEmpty()) return OpenInfoItem(frame, value, kOrdersSection, ""), true;
        return true;
    } else if (id == 28510) {
        const CString favourites = GetInfoSubFolder() + "最近收藏.fav";
        // A missing file and a file without records are the same to the user and get the same
        // message.
        if (!files::IsFile(favourites.str())) AfxMessageBox("资讯收藏夹是空的,不能打开。");
        else if (!ShowFavourites(favourites)) AfxMessageBox("资讯收藏夹是空的,不能打开。");
        return true;
    } else {
        return RunInfoWindowCommand(frame, id);
    }
    // Only the fixed names report a missing entry; a numbered item without a text does nothing.
    if (text.IsEmpty()) {
        if (wizard) ShowNoItem(frame);
        return true;
    }
    OpenInfoItem(frame, text, group, item);
    return true;
}

void UpdateInfoMenu(CVqChildFrame*, CCmdUI* ui) {
    if (!ui) return;
    switch (ui->m_nID) {
    case 28508: ui->SetCheck(IsInfoTreeBarVisible() ? 1 : 0); break;
    case 28574: BuildLinkMenu(ui, kLinksSection); break;
    case 28580: BuildLinkMenu(ui, kOrdersSection); break;
    // A choice of providers needs at least two sections; an unreadable file counts as 0 and
    // disables the item too.
    case 28502: ui->Enable(InfoPathSections() > 1); break;
    // The main frame builds the information menus and the added main menus.
    case 28513:
    case 28573: ui->ContinueRouting(); break;
    default: break;
    }
}

// False leaves the command to other handlers; a closed pop-up or a page of the wrong class still
// counts as handled.
bool RunStockInfoCommand(CVqChildFrame* frame, UINT id) {
    if (!frame) return false;
    if (id >= 28705 && id <= 28707) {
        // The chart in front takes its cursor steps and line styles.
        CViewCutPage* page = frame->GetActiveCutPage();
        // Only a quote view may receive the chart commands; on other pages they are swallowed.
        if (page && page->IsKindOf(RUNTIME_CLASS(CViewQuote))) page->OnTechPageCommand(id);
        return true;
    }
    if (id == 28694) {
        if (!OpenInfoSendWindow(AfxGetMainWnd())) ShowMissingWindowNotice(nullptr, "资讯发布");
        return true;
    }
    if (id != 28696) return false;
    // The online stock information of InfoTree.ini as a pop-up at the cursor.
    CMenu menu;
    if (!menu.CreatePopupMenu()) return true;
    const CString file = SettingFile("InfoTree.ini");
    std::vector<std::pair<CString, CString>> items;
    for (const CString& section : GetProfileSectionNames(file.GetString())) {
        // The group name needs only to occur within the section name, so several sections can feed
        // one pop-up.
        if (section.Find(kStockInfoGroup) < 0) continue;
        for (const auto& [key, value] : GetProfileSectionPairs(section.GetString(), file.GetString())) {
            if (key == kSeparatorKey) {
                menu.AppendMenu(MF_SEPARATOR);
            } else if (!value.IsEmpty()) {
                // The entry is stored before its menu item is added, so the id is its position
                // plus one. Ids start at 1 because TrackPopupMenu answers 0 when nothing was
                // chosen; choosing id 3 runs items[2].
                items.emplace_back(key, value);
                menu.AppendMenu(MF_STRING, static_cast<UINT>(items.size()), key.GetString());
            }
        }
    }
    if (items.empty()) {
        ::MessageBox(frame->GetSafeHwnd(), "没有设置网上个股资料。", "提示", MB_OK | MB_ICONINFORMATION);
        return true;
    }
    CPoint at;
    ::GetCursorPos(&at);
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, frame));
    if (chosen >= 1 && chosen <= items.size())
        OpenInfoItem(frame, items[chosen - 1].second, kStockInfoGroup, items[chosen - 1].first);
    return true;
}

void RunContextHelp(CVqChildFrame* frame) {
    constexpr DWORD kContextHelpMode = 0x10000000;
    CEnvironment* env = GetEnvironment();
    if (!env) return;
    // Each call flips the mode, so the same command also ends it.
    const bool on = !env->TestOptionMask(kContextHelpMode, 0);
    if (on) env->SetOptionMask(kContextHelpMode, 0);
    else env->ClearOptionMask(kContextHelpMode, 0);
    // From the menu that is all; Shift+F1 also asks the page under the
    // cursor.
    if (!on || !frame || (::GetKeyState(VK_SHIFT) & 0x8000) == 0) return;
    auto* page = dynamic_cast<CViewCutPage*>(frame->GetActiveView());
    if (!page) return;
    CPoint at;
    ::GetCursorPos(&at);
    page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

// Requests the tree of the exchange the current stock belongs to, with the stock's code. False
// means there was no frame or no stock.
bool RequestStockExchangeInfo(CVqChildFrame* frame) {
    const StockInfo* stock = CurrentStockOf(frame);
    if (!frame || !stock) return false;
    const WORD market = stock->m_code.m_wMarket;
    // The top digit of the market word is the class, the next one the exchange: 0x1100 gives
    // "上证信息", 0x1200 gives "深证信息".
    const char* name = (market & 0xF000) != 0x1000 ? "" : (market & 0x0F00) == 0x0100 ? "上证信息" : "深证信息";
    CString group, key;
    GetInfoTreeValueByIndex("InfoTree.ini", 0, &key, &group, name);
    RequestItemTree(frame, "InfoTree.ini", group, key, &stock->m_code);
    return true;
}

bool RunServiceMenuCommand(CVqChildFrame* frame, UINT id) {
    // Taken without any action; the numbered items begin with the next id, so 41125 is entry 2 of
    // ServiceTree.ini.
    if (id == 41122) return true;
    CString group, itemText;
    const CString text = GetInfoTreeValueByIndex("ServiceTree.ini", static_cast<int>(id) - 41123, &itemText, &group, nullptr);
    if (text.IsEmpty()) {
        ShowNoItem(frame);
        return true;
    }
    OpenServiceItem(frame, text, itemText, group);
    return true;
}

bool RunHelpCommand(CVqChildFrame* frame, UINT id) {
    HWND window = frame ? frame->GetSafeHwnd() : nullptr;
    switch (id) {
    case 30448: {
        const CString help = SettingFile("help.chm");
        // The local file comes first; a download is offered only when it is missing.
        if (files::IsFile(help.str())) {
            // A document for the desktop's opener, never a program.
            OpenAddress(CString("file://") + path::ToNative(help.GetString()).c_str());
            return true;
        }
        if (::MessageBox(window, "帮助文件不存在，是否下载？", "提示", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return true;
        // Checked before the request is built, so the user learns of the missing connection
        // instead of watching a wait window that cannot finish.
        if (CountConnectedClasses() == 0) {
            ::MessageBox(window, "由于没有连接服务器，无法完成此功能。\n请在保持连接的情况下使用此功能！", "提示",
                         MB_OK | MB_ICONEXCLAMATION);
            return true;
        }
        const std::vector<BYTE> request = MakeInfoFileRequest(help.GetString(), NextRequestSerial(1), false, 0, 0);
        if (request.empty()) return true;
        // A file request names no market: the quotes servers serve the
        // program's files. Nothing sent, nothing to wait for.
        if (SendRequestAuto(request.data(), static_cast<int>(request.size()), 1, kServerClassQuotes) <= 0) return true;
        // The wait window shares the login's slot, so one still held there is closed before the
        // new one is opened into it.
        CloseWaitDialog(LoginWaitDialog());
        CDlgWaitProgress::Open(&LoginWaitDialog(), frame, FALSE, "正在下载帮助，正常情况下请别退出...",
                               kWaitBackgroundJob);
        return true;
    }
    case 30449: {
        CString section, key;
        CString text = GetInfoTreeValueByIndex("InfoTree.ini", 0, &key, &section, "网上帮助");
        const CString alternative = GetPrivateProfileCString("system", "网上帮助", "", GetMainProfilePath());
        // The main profile can name another entry of InfoTree.ini; it is tried only if the usual
        // one is missing or empty.
        if (text.IsEmpty() && !alternative.IsEmpty())
            text = GetInfoTreeValueByIndex("InfoTree.ini", 0, &key, &section, alternative.GetString());
        // The last resort has to carry its ";URL" word: without a second field OpenInfoItem would
        // ask the server for a tree instead of opening a page.
        if (text.IsEmpty()) text = "http://127.0.0.1/help/index.htm;URL";
        OpenInfoItem(frame, text, section, key);
        return true;
    }
    case 30450: {
        CString address = GetInfoTreeValueByIndex("InfoTree.ini", 0, nullptr, nullptr, "Ombrel论坛");
        if (address.IsEmpty()) address = "http://127.0.0.1/forum/";
        OpenSettingAddress(address, "forum");
        return true;
    }
    case 30451: {
        // Without a configured address the command does nothing, as OpenSettingAddress returns at
        // once for an empty text.
        const CString address = GetPrivateProfileCString("Url", "service", "", SettingFile("userCheckAddr.cfg").GetString());
        OpenSettingAddress(address, "service");
        return true;
    }
    default: return false;
    }
}
