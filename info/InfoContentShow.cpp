/*
 * Turns a chart page's groups, raw record bytes or an index answer's list into one InfoShowArgs
 * and hands it to the browse dialog. Groups and records go through ShowInfoContent, which reuses a
 * single standalone dialog by way of a shared instance pointer; the index answer's list goes to
 * OpenInfoTreePage instead. The arguments carry pointers into the caller's data, so that data has
 * to live through the call. InstallInfoContentShowers stores the function pointers behind
 * ShowInfoRecordList and OpenInfoTreePageList; until it has run, both return false.
 */
#include "info/InfoContentShow.h"

#include <algorithm>

#include "app/ui/InfoPageView.h"
#include "bars/DynNewsColumnSource.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageHostView.h"
#include "info/InfoListShow.h"
#include "info/DlgInfoSearch.h"
#include "info/DlgZiDuroDataBrowse.h"
#include "info/VqDlgZiXunSetting.h"
#include "info/InfoTreePage.h"
#include "platform/ui/WinApp.h"

CWnd* ShowInfoContent(CWnd* owner, const InfoShowArgs& args, int target) {
    // An owner that is not a CPageHostFrame, null included, skips the page check and goes on to
    // the standalone dialog like the other targets.
    if (target == kShowInInfoPage)
        if (auto* frame = dynamic_cast<CPageHostFrame*>(owner)) {
            // Only an information page in front takes the list; it shows
            // it in the standalone dialog.
            if (!dynamic_cast<IInfoPageView*>(frame->GetActiveCutPage())) return nullptr;
        }
    // Held by reference: the dialog is given this variable's address, and the assignment below
    // must reach the same pointer that the next call tests.
    CDlgZiDuroDataBrowse*& instance = BrowseDialogInstance();
    if (!instance) {
        CWnd* parent = owner ? owner : AfxGetMainWnd();
        // The target decides about the title list here alone; when the dialog already exists, a
        // later call's target does not change it.
        auto* dialog = new CDlgZiDuroDataBrowse(parent, reinterpret_cast<void**>(&instance), args.select,
                                                CDlgZiDuroDataBrowse::IDD_STANDALONE, target != kShowWithoutList);
        if (!dialog->GetSafeHwnd()) {
            delete dialog;
            return nullptr;
        }
        instance = dialog;
        // The bare handle is published as well, so code that includes just InfoListShow.h can
        // reach the window without knowing the dialog's class.
        BrowseDialogWindow() = dialog->GetSafeHwnd();
    }
    // The items go in before the window is restored or shown, so it comes up with the new list
    // already set.
    instance->ShowItems(args);
    if (instance->IsIconic()) instance->ShowDialogWindow(SW_RESTORE);
    instance->ShowWindow(SW_SHOW);
    return instance;
}

int ShowChartInfoContent(const InfoContentRequest& request) {
    if (!request.groups) return 0;
    // Counts over the groups, since a request can have groups and still nothing to show: groups of
    // 0, 3 and 2 items give 5, while empty ones give 0 and open no dialog.
    size_t items = 0;
    for (const InfoItemGroup& group : *request.groups) items += group.items.size();
    if (items == 0) return 0;
    InfoShowArgs args;
    args.pathKey = request.keyFormat ? request.keyFormat : "";
    args.treeFile = request.iniFile ? request.iniFile : "";
    // Points into the request's own item, as groups does below; the request must outlive the
    // ShowInfoContent call.
    args.select = request.item ? request.item->data() : nullptr;
    args.stock = request.stock;
    args.groups = request.groups;
    CWnd* owner = request.owner ? CWnd::FromHandle(request.owner) : nullptr;
    return ShowInfoContent(owner, args, 0) ? 1 : 0;
}

void ShowBulletinRecords(const std::vector<BYTE>& records, int count, int current) {
    // Counts whole records: 1100 bytes hold two of 520, and the 60 left over are ignored. A larger
    // count from the caller is cut to this, so the dialog is not told of records beyond the
    // buffer.
    const int whole = static_cast<int>(records.size() / sizeof(InfoItemRecord));
    count = std::min(count, whole);
    if (count < 1) return;
    InfoShowArgs args;
    args.title = "当前实时公告";
    args.records = records.data();
    args.recordCount = count;
    args.mode = 45;
    // An index outside 0 to count - 1 leaves the selection at its default. Index 2 selects the
    // bytes from offset 1040.
    if (current >= 0 && current < count) args.select = records.data() + static_cast<size_t>(current) * sizeof(InfoItemRecord);
    // The dialog copies what it lists; the bytes need live only for the call.
    ShowInfoContent(AfxGetMainWnd(), args, 0);
}

bool ShowInfoRecords(CWnd* owner, const char* title, const char* listName, const std::vector<BYTE>& records, int mode) {
    const int count = static_cast<int>(records.size() / sizeof(InfoItemRecord));
    if (count < 1) return false;
    InfoShowArgs args;
    args.title = title ? title : "";
    args.listName = listName ? listName : "";
    args.records = records.data();
    args.recordCount = count;
    args.mode = mode;
    return ShowInfoContent(owner, args, 0) != nullptr;
}

namespace {
bool OpenTreePage(const InfoTreePageList& list) {
    // These pointers lead into list.entries, and args receives the address of this local vector,
    // so both must stay unchanged until OpenInfoTreePage returns.
    std::vector<const BYTE*> entries;
    for (const InfoItem& item : list.entries) entries.push_back(item.data());
    InfoShowArgs args;
    args.pathKey = list.pathKey;
    args.title = list.title;
    args.listName = list.listName;
    args.listText = list.listText;
    args.treeFile = list.treeFile;
    if (!entries.empty()) args.entries = &entries;
    args.mode = list.mode;
    CDlgZiDuroDataBrowse* dialog = OpenInfoTreePage(args);
    // Needs the dialog that the opening returned, so it comes last. Mode 0 is a real value, which
    // is why the optional is tested and not the number.
    if (dialog && list.displayModeAfter) dialog->SetDisplayMode(*list.displayModeAfter);
    return dialog != nullptr;
}
}  // namespace

void InstallInfoContentShowers() {
    SetInfoTreePageOpener(&OpenTreePage);
    SetInfoContentHandler(&ShowChartInfoContent);
    SetDynNewsBulletinShower(&ShowBulletinRecords);
    SetInfoRecordListShower(&ShowInfoRecords);
    // The lambdas capture nothing and so convert to the plain function pointers of
    // InfoWindowOpeners.
    GetInfoWindowOpeners().search = [](CWnd* parent) { return CDlgInfoSearch::Open(parent) != nullptr; };
    GetInfoWindowOpeners().providers = [](CWnd* parent) { return ShowZiXunSettingDialog(parent) != FALSE; };
}
