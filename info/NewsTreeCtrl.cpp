/*
 * Turns clicks and keys on the tree into requests, windows or labels for the active page frame,
 * and turns selection answers into block files. Outside mode 1 an item's data is a pointer to the
 * InfoTreeNode it owns, and the node's kind picks the branch in OpenItem; in mode 1 the data is a
 * plain command number for RunItemCommand. The mode therefore has to be right before items are
 * filled, read or freed. A selection request carries its node's key in bytes 4 to 7, and
 * OnCommData finds the node again by that key, not by a pointer.
 */
#include "info/NewsTreeCtrl.h"

#include <cstring>

#include "app/BlockFileNames.h"
#include "app/DeliveryGate.h"
#include "app/DirectoryTable.h"
#include "chart/framework/FrameHelpers.h"
#include "app/InfoRecordFiles.h"
#include "app/InfoRequests.h"
#include "app/MainProfile.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/RequestQuoteData.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "comm/RequestSending.h"
#include "info/InfoContentShow.h"
#include "info/InfoListShow.h"
#include "info/InfoOperateNotice.h"
#include "info/InfoTreePage.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"

namespace {
// Picks out selection answers in OnCommData and is also the id under which the block file passes
// the delivery gate.
constexpr WORD kSelectionAnswer = 0x0506;
constexpr WORD kIndexRequest = 0x0502;
constexpr int kSelectionServerType = 258;
constexpr int kSelectionTextAt = 280;
constexpr UINT kExpandCommand = 57609, kCollapseCommand = 57610;
// The pocket bar's command trees and the stock tree's block folders.
constexpr int kFunctionTreeId = 32801, kStockTreeId = 32802;
constexpr UINT kUserBlocksCommand = 241, kUserBlockFileCommand = 242;
CNewsTreeCtrl::CommandTreeHook g_commandTreeHook = nullptr;
constexpr WPARAM kShowAddress = 0x100B, kShowBlock = 0x1007;

// The counter is shared by all trees, so two trees do not hand out the same key. It starts above
// zero because SendSelection reads key 0 as "none given yet".
uint32_t NextNodeKey() {
    static uint32_t next = 0x4E540000u;
    return ++next;
}

// A zero m_dwReceived counts as the full m_dwTotal. Otherwise the smaller number wins, so 300
// received of a total of 200 gives 200.
size_t ReceivedLength(const CommNotify& answer) {
    const DWORD received = answer.m_dwReceived ? answer.m_dwReceived : answer.m_dwTotal;
    return std::min(received, answer.m_dwTotal);
}

// Empty parts are kept so that field positions hold: "a,,b" at "," gives "a", "" and "b", and a
// text without the separator comes back as one part. The separator must not be empty, since the
// search moves on by its length.
std::vector<CString> SplitAt(const CString& text, const char* separator) {
    std::vector<CString> parts;
    const int step = static_cast<int>(std::strlen(separator));
    for (int at = 0;;) {
        const int next = text.Find(separator, at);
        parts.push_back(next < 0 ? text.Mid(at) : text.Mid(at, next - at));
        if (next < 0) break;
        at = next + step;
    }
    return parts;
}

// SendMessage returns only after the frame has handled the message, so the label can live on the
// stack. A frame that kept the pointer longer would hold a dead one.
void SendLabel(CWnd* frame, WPARAM code, const CString& text) {
    if (!frame) return;
    CStockLabel label;
    label.m_lId = -1;
    label.SetText(text.GetString());
    frame->SendMessage(g_uMsgCompileDragData, code, reinterpret_cast<LPARAM>(&label));
}
}  // namespace

CString FormatTreeAddress(const CString& target, const char* code) {
    if (!code) return target;
    const std::string text = target.str();
    std::string out;
    // With code 600000, "c=%s&d=%s&p=5%%" becomes "c=600000&d=%s&p=5%". The inserted code is not
    // scanned again, and a lone "%" at the end is copied as it is.
    bool codeUsed = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            out += '%';
            ++i;
        } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && !codeUsed) {
            out += code;
            codeUsed = true;
            ++i;
        } else {
            out += text[i];
        }
    }
    return CString(out.c_str());
}

CString WriteSelectionBlockFile(const InfoTreeNode& node, const BYTE* answer, size_t length) {
    // The length must exceed 280 so that at least one text byte exists. The label is checked here
    // because it becomes the file name below.
    if (!answer || length <= kSelectionTextAt || !IsSafeBlockName(node.label)) return CString();
    const char* text = reinterpret_cast<const char*>(answer + kSelectionTextAt);
    const size_t room = length - kSelectionTextAt;
    // The search is bounded by the bytes left: an answer of 300 bytes leaves 20, and a result of
    // 20 means that no zero was met.
    const size_t n = strnlen(text, room);
    if (n == room) return CString();  // no terminating zero inside the answer
    std::vector<CString> lines;
    for (const CString& line : SplitAt(CString(std::string_view(text, n)), "\r\n"))
        if (!line.IsEmpty()) lines.push_back(line);
    if (lines.empty()) return CString();

    const CString types = GetDirectory(DIR_SETTING) + "SelectStockType.ini";
    // If every line below is skipped, the block is still written with this header alone, and its
    // label is returned.
    std::string bytes = "SELF\r\n";
    for (const CString& line : lines) {
        // The fields are a type key, an exchange key, the stock code and an optional addition to
        // the type. The first two are looked up in SelectStockType.ini.
        const std::vector<CString> fields = SplitAt(line, ",");
        if (fields.size() < 3) continue;
        const CString market = GetPrivateProfileCString("交易所代码", fields[1].GetString(), "", types);
        StockCode code{};
        // The ini value is read as hexadecimal and printed by %hx in the same base, so "1100"
        // becomes 0x1100 and appears as "1100" in the block. A missing key gives market 0.
        code.m_wMarket = static_cast<WORD>(std::strtoul(market.GetString(), nullptr, 16));
        CString six = fields[2];
        six.MakeUpper();
        code.SetCodeText(six.Left(6).GetString());
        const StockInfo* stock = FindStock(&code, false);
        if (!stock) continue;
        CString type = GetPrivateProfileCString("类型代号", fields[0].GetString(), "", types);
        // Type "A" with addition "B" gives "A-B"; without a type the addition stands alone. With
        // neither, the name gets no brackets.
        if (fields.size() > 3 && !fields[3].IsEmpty()) type += (type.IsEmpty() ? "" : "-") + fields[3];
        CString name = stock->GetName();
        if (!type.IsEmpty()) name += " [" + type + "]";
        CString entry;
        entry.Format("%hx.%s=%s\r\n", static_cast<unsigned short>(code.m_wMarket), code.GetCode().GetString(),
                     name.GetString());
        bytes += entry.str();
    }
    // The label comes from a tree a server can deliver: the block goes
    // through the delivery gate, never over the trader's own blocks.
    if (!delivery::Write(kSelectionAnswer, GetDirectory(DIR_BLOCK), (node.label + ".blk").view(), bytes)) return CString();
    return node.label;
}

IMPLEMENT_DYNAMIC(CNewsTreeCtrl, CTreeCtrl)

CNewsTreeCtrl::CNewsTreeCtrl() = default;

// Works only while the window exists, because the nodes are reached through the items. After
// WM_DESTROY they are already freed and this finds nothing to do.
CNewsTreeCtrl::~CNewsTreeCtrl() { FreeNodeData(nullptr); }

// In mode 1 the item data is a command number, and reading it as a pointer would crash, so callers
// get null there.
InfoTreeNode* CNewsTreeCtrl::NodeOf(HTREEITEM item) const {
    if (!item || m_mode == 1 || !GetSafeHwnd()) return nullptr;
    return reinterpret_cast<InfoTreeNode*>(GetItemData(item));
}

HTREEITEM CNewsTreeCtrl::FindItemByText(const char* text, HTREEITEM start) const {
    if (!text || !*text || !GetSafeHwnd()) return nullptr;
    for (HTREEITEM item = start ? start : GetRootItem(); item; item = GetNextSiblingItem(item)) {
        if (GetItemText(item).CompareNoCase(text) == 0) return item;
        if (HTREEITEM child = GetChildItem(item))
            if (HTREEITEM found = FindItemByText(text, child)) return found;
    }
    return nullptr;
}

// The node is released to the item only after the insert has worked. On failure the unique_ptr
// still owns it and frees it on return.
HTREEITEM CNewsTreeCtrl::InsertNode(HTREEITEM parent, const char* text, std::unique_ptr<InfoTreeNode> node) {
    HTREEITEM item = InsertItem(text, 42, 65, parent ? parent : TVI_ROOT, TVI_LAST);
    if (!item) return nullptr;
    SetItemData(item, reinterpret_cast<DWORD_PTR>(node.release()));
    return item;
}

HTREEITEM CNewsTreeCtrl::AddItem(const char* parentText, const char* label, int8_t kind, const char* section,
                                 bool select) {
    HTREEITEM parent = FindItemByText(parentText, nullptr);
    if (parent && FindItemByText(label, parent)) return nullptr;
    auto node = std::make_unique<InfoTreeNode>();
    node->kind = kind;
    // The label is stored as the target, while node->label stays empty. A node whose opening reads
    // node->label has to be built by the caller and given to InsertNode.
    node->target = label ? label : "";
    node->section = section ? section : "";
    HTREEITEM item = InsertNode(parent, label ? label : "", std::move(node));
    if (item && select) {
        ExpandBranch(item, TVE_EXPAND);
        SelectItem(item);
    }
    return item;
}

// Compares addresses without reading through node, so a caller can ask about a pointer whose node
// may be gone.
bool CNewsTreeCtrl::ContainsNode(const InfoTreeNode* node, HTREEITEM start) const {
    if (!node || !GetSafeHwnd()) return false;
    for (HTREEITEM item = start ? start : GetRootItem(); item; item = GetNextSiblingItem(item)) {
        if (reinterpret_cast<const InfoTreeNode*>(GetItemData(item)) == node) return true;
        if (HTREEITEM child = GetChildItem(item); child && ContainsNode(node, child)) return true;
    }
    return false;
}

// Nodes that have sent no selection all hold key 0, so only a key from NextNodeKey names a single
// node.
InfoTreeNode* CNewsTreeCtrl::FindNodeByKey(uint32_t key, HTREEITEM start) const {
    for (HTREEITEM item = start ? start : GetRootItem(); item; item = GetNextSiblingItem(item)) {
        if (auto* node = NodeOf(item); node && node->key == key) return node;
        if (HTREEITEM child = GetChildItem(item))
            if (InfoTreeNode* found = FindNodeByKey(key, child)) return found;
    }
    return nullptr;
}

// The recursion passes a first child and the loop takes its siblings. A call with an item
// therefore frees the nodes of its later siblings too, not just of its own branch.
void CNewsTreeCtrl::FreeNodeData(HTREEITEM start) {
    if (m_mode == 1 || !GetSafeHwnd()) return;
    for (HTREEITEM item = start ? start : GetRootItem(); item; item = GetNextSiblingItem(item)) {
        delete reinterpret_cast<InfoTreeNode*>(GetItemData(item));
        // With the data at 0, NodeOf returns null for the item and a second pass deletes nothing
        // twice.
        SetItemData(item, 0);
        if (HTREEITEM child = GetChildItem(item)) FreeNodeData(child);
    }
}

// Unlike the searches above, this stays within the given item's branch and leaves its siblings
// alone. Null stands for all roots, which is what OnCommand passes when nothing is selected.
void CNewsTreeCtrl::ExpandBranch(HTREEITEM item, UINT action) {
    if (!item) {
        for (HTREEITEM root = GetRootItem(); root; root = GetNextSiblingItem(root)) ExpandBranch(root, action);
        return;
    }
    Expand(item, action);
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) ExpandBranch(child, action);
}

void CNewsTreeCtrl::OpenItem(HTREEITEM item) {
    InfoTreeNode* node = NodeOf(item);
    CPageHostFrame* frame = GetActivePageHost();
    if (!node || !frame || GetItemText(item).IsEmpty()) return;
    switch (node->kind) {
    case kTreeNodeSelection: SendSelection(*node); break;
    case kTreeNodeAddress: {
        const StockInfo* stock = frame->m_pCurrentStock;
        // Kept in a named variable so that the pointer from GetString stays valid during the call
        // below. Without a current stock the target goes out with its "%s" unchanged.
        const CString code = stock ? stock->m_code.GetCode() : CString();
        SendLabel(frame, kShowAddress, FormatTreeAddress(node->target, stock ? code.GetString() : nullptr));
        break;
    }
    // This call may delete both the item and the node, so nothing may use either of them
    // afterwards.
    case kTreeNodeRecords: OpenRecords(item, *node); break;
    case kTreeNodeIndex: SendIndexRequest(item, *node); break;
    case kTreeNodeNewsPage: {
        InfoShowArgs args;
        args.pathKey = node->target;
        args.title = node->section + " - " + node->label;
        args.mode = kShowFetchNewsPage;
        ShowInfoContent(this, args, 0);
        break;
    }
    default: break;
    }
}

void CNewsTreeCtrl::SendSelection(InfoTreeNode& node) {
    const int serial = NextRequestSerial(1);
    RequestPacket packet = BuildTextRequest(node.target.GetString(), serial, node.requestValue);
    SetRequestServerClass(packet.data(), static_cast<int>(packet.size()), kSelectionServerType);
    // The key is made at the first request and kept, so opening the item again sends the same key.
    if (!node.key) node.key = NextNodeKey();
    StoreUnaligned<uint32_t>(packet.data() + 4, node.key);
    // Noted after the key is in place, so the noted bytes are those being sent, and before the
    // move below empties the packet.
    m_requests.Note(packet);
    RequestPacketList packets{std::move(packet)};
    RequestQuoteData(static_cast<int>(node.key), packets, {}, kRequestPlain | 0x002);
}

void CNewsTreeCtrl::OpenRecords(HTREEITEM item, const InfoTreeNode& node) {
    int count = 0;
    const std::vector<BYTE> records = ReadRecordFile520(node.section.GetString(), count);
    // Copied now because the item no longer exists when the notice below needs its text.
    const CString title = GetItemText(item);
    if (count > 0) {
        InfoShowArgs args;
        args.title = title;
        args.listName = node.section;
        // Points into the local vector, so the pointer is good only until this method returns.
        args.records = records.data();
        args.recordCount = count;
        args.mode = 45;
        ShowInfoContent(GetActivePageHost(), args, 0);
        return;
    }
    ::MessageBox(GetSafeHwnd(), "没有数据,名称将被自动删除!", "提示", MB_OK | MB_ICONWARNING);
    // DeleteItem drops the item's data without freeing what it points to, so the node goes first.
    // From here on the node parameter refers to freed memory.
    delete reinterpret_cast<InfoTreeNode*>(GetItemData(item));
    DeleteItem(item);
    // The page frame in front hears that the collection is gone.
    FavouriteNotice notice;
    notice.group = "我的资讯";
    notice.fileTitle = title;
    notice.kind = -1;
    notice.reserved2 = 1;
    SendFavouriteNotices(GetActivePageHost(), GetSafeHwnd(), notice);
}

void CNewsTreeCtrl::SendIndexRequest(HTREEITEM item, const InfoTreeNode& node) {
    // The page is cleared before the request is built, so it ends up empty even when no request
    // can be made.
    InfoShowArgs clear;
    clear.mode = kShowClearOnly;
    OpenInfoTreePage(clear);
    const int serial = NextRequestSerial(1);
    const std::vector<BYTE> request =
        MakeInfoTreeRequest(nullptr, serial, kIndexRequest, "%s特色资讯路径", 0, nullptr, node.section.GetString(),
                            GetItemText(item).GetString(), m_fileName.GetString());
    if (request.empty()) return;
    // Noted before sending, so the entry exists however soon the answer comes. That answer is not
    // handled by OnCommData, which takes only 0x0506.
    FeaturedInfoRequests().Note(request);
    SendRequestAuto(request.data(), static_cast<int>(request.size()), kSendAlsoLocal, -1);
}

void CNewsTreeCtrl::ToggleOrOpen(HTREEITEM item) {
    if (!item) item = GetSelectedItem();
    if (!item) return;
    // An item with children only folds or unfolds here, even if it carries a node; a click on its
    // label goes to OpenItem directly.
    if (ItemHasChildren(item)) {
        Expand(item, (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) ? TVE_COLLAPSE : TVE_EXPAND);
        EnsureVisible(item);
        return;
    }
    OpenItem(item);
}

LRESULT CNewsTreeCtrl::OnCommData(WPARAM wParam, LPARAM lParam) {
    // The message has two uses. When wParam repeats the message's own id, lParam is an item to
    // toggle or open; otherwise lParam is a CommNotify.
    if (wParam != 0 && wParam == g_uMsgCommData) {
        ToggleOrOpen(reinterpret_cast<HTREEITEM>(lParam));
        return 0;
    }
    const auto* record = reinterpret_cast<const CommNotify*>(lParam);
    if (!record || record->m_state != kCommDataComplete || !record->m_pData) return 0;
    const size_t length = ReceivedLength(*record);
    // The 16-byte minimum covers the type word at 0 and the key at 4. The tests stop at the first
    // failure, so m_requests is asked only about selection answers.
    const BYTE* answer = record->m_pData;
    if (length < 16 || LoadUnaligned<WORD>(answer) != kSelectionAnswer || !m_requests.Takes(answer, length))
        return 0;
    // The node may have been freed since the request went out; the key then finds nothing and no
    // block is written.
    const InfoTreeNode* node = FindNodeByKey(LoadUnaligned<uint32_t>(answer + 4), nullptr);
    if (!node || !GetActivePageHost()) return 0;
    const CString block = WriteSelectionBlockFile(*node, answer, length);
    if (!block.IsEmpty()) SendLabel(GetActivePageHost(), kShowBlock, block);
    // The answer counts as taken even when no block could be written.
    return 1;
}

void CNewsTreeCtrl::SetCommandTreeHook(CommandTreeHook hook) { g_commandTreeHook = hook; }

void CNewsTreeCtrl::RunItemCommand(HTREEITEM item) {
    CPageHostFrame* frame = GetActivePageHost();
    if (m_mode != 1 || !item || !frame) return;
    // The counterpart of NodeOf: only mode 1 gets this far, so the data can be read as a number.
    const auto command = static_cast<UINT>(GetItemData(item));
    const int id = GetDlgCtrlID();
    if (id == kFunctionTreeId) {
        if (command != 1) frame->SendMessage(WM_COMMAND, command, 0);
    } else if (id == kStockTreeId) {
        frame->SendMessage(WM_COMMAND, command, 0);
        // SendMessage has returned by now, so the frame has finished the command before the hook
        // runs. The hook may be unset.
        if ((command == kUserBlocksCommand || command == kUserBlockFileCommand) && g_commandTreeHook)
            g_commandTreeHook(this, command, item);
    }
}

BOOL CNewsTreeCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id == kExpandCommand || id == kCollapseCommand) {
        ExpandBranch(GetSelectedItem(), id == kExpandCommand ? TVE_EXPAND : TVE_COLLAPSE);
        return TRUE;
    }
    return CTreeCtrl::OnCommand(wParam, lParam);
}

LRESULT CNewsTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The id is a variable and cannot be a case label. The test for 0 keeps WM_NULL from matching
    // while the id is unset.
    if (message != 0 && message == g_uMsgCommData) return OnCommData(wParam, lParam);
    switch (message) {
    case WM_LBUTTONDOWN: {
        // The control handles the click first, so its own selection work is done before the item
        // opens.
        const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
        UINT flags = 0;
        // The casts to short keep the sign of the coordinates: 0xFFFF means -1, not 65535.
        HTREEITEM item = HitTest(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))), &flags);
        if (item && (flags & TVHT_ONITEMLABEL)) OpenItem(item);
        return result;
    }
    case WM_LBUTTONDBLCLK: {
        const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
        UINT flags = 0;
        HTREEITEM item = HitTest(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))), &flags);
        // Does nothing outside mode 1, just as OpenItem does nothing inside it, so both click
        // handlers can serve every mode.
        if (item && (flags & TVHT_ONITEMLABEL)) RunItemCommand(item);
        return result;
    }
    case WM_KEYDOWN: {
        const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
        if (wParam == VK_RETURN) ToggleOrOpen(GetSelectedItem());
        return result;
    }
    case WM_RBUTTONDOWN: {
        const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
        HTREEITEM item = HitTest(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        if (!item) return result;
        // OnCommand acts on the selected item, so the item under the cursor must be selected
        // before the menu opens.
        SelectItem(item);
        if (ItemHasChildren(item)) {
            CMenu menu;
            if (menu.CreatePopupMenu()) {
                const bool expanded = (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
                menu.AppendMenu(MF_STRING, expanded ? kCollapseCommand : kExpandCommand, expanded ? "折叠" : "展开");
                CPoint at;
                ::GetCursorPos(&at);
                // The tree is the menu's owner, so the chosen command comes back as WM_COMMAND to
                // OnCommand above.
                menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
            }
        }
        return result;
    }
    case WM_DESTROY:
        // The items still exist at this point, so the selected text can be saved under the tree's
        // file name. Without a selection the stored value stays as it was.
        if (HTREEITEM selected = GetSelectedItem())
            WritePrivateProfileString("UserData", m_fileName.GetString(), GetItemText(selected).GetString(),
                                      GetMainProfilePath());
        // Has to run before the base class handles the message, while the item data can still be
        // read.
        FreeNodeData(nullptr);
        break;
    default: break;
    }
    return CTreeCtrl::WindowProc(message, wParam, lParam);
}
