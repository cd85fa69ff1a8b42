// The information windows' answers, through the whole terminal
// (fuzz/FuzzTerminal.h): the publishing window's lists, texts and
// attachments, the information tree's stock selection made into a block,
// the floating commentary window and the information pop-up. The first two
// take an answer as the communication plug-in hands it to the window that
// asked; the other two are reached as the server pushes them, through the
// main window's road.
//
// Input: the first byte chooses the window (bits 0-1: publishing window,
// tree, commentary, pop-up), whether the answer is taken as given (bit 7;
// otherwise the publishing window's and the tree's answers get the current
// request serial and the window's key) and whether it is still arriving
// (bit 5: half of it received); the rest is the answer.
#include <algorithm>
#include <memory>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/InfoServiceTable.h"
#include "app/RequestSerial.h"
#include "app/ui/ProgramGlobals.h"
#include "comm/CommDll.h"
#include "info/CommentaryWindowHook.h"
#include "app/InfoPromptEntry.h"
#include "comm/RequestSending.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/DeliveryInvariants.h"
#include "fuzz/FuzzTerminal.h"
#include "info/DlgAutoInfoPrompt.h"
#include "info/InfoSend.h"
#include "info/NewsTreeCtrl.h"
#include "info/service/VqFloatWnd.h"
#include "platform/ByteReader.h"
#include "platform/Profile.h"
#include "platform/ui/RenderImage.h"

namespace {

enum Window { kPublishing, kTree, kCommentary, kPopUp };

struct InfoWindows {
    CInfoSend* publishing = nullptr;
    // Left to the process's end with the main window it lives in.
    CNewsTreeCtrl* tree = nullptr;
    uint32_t selectionKey = 0;
};

InfoWindows& Windows() {
    static InfoWindows windows;
    return windows;
}

// A publishing window of a user who may submit; made again when an answer
// closed it.
CInfoSend* Publishing(CWnd* main) {
    InfoWindows& w = Windows();
    const auto& open = CInfoSend::OpenWindows();
    if (w.publishing && std::find(open.begin(), open.end(), w.publishing) != open.end()) return w.publishing;
    CInfoServiceTable::Session& session = GetInfoServiceTable().GetSession();
    session.publishRights = 0x10000000u | 0x02000000u;
    session.userGradeId = 7;
    session.userNumber = 42;
    session.userName = "张三";
    session.starSwitch = 1;
    w.publishing = new CInfoSend(main);
    FUZZ_CHECK(w.publishing->GetSafeHwnd() != nullptr);
    return w.publishing;
}

// The tree with one stock-selection item opened, which asked the server.
CNewsTreeCtrl* Tree(CWnd* main) {
    InfoWindows& w = Windows();
    if (w.tree) return w.tree;
    w.tree = new CNewsTreeCtrl;
    w.tree->SetMode(3);
    FUZZ_CHECK(w.tree->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), main, 4321));
    auto node = std::make_unique<InfoTreeNode>();
    node->kind = kTreeNodeSelection;
    node->target = "条件";
    node->label = "创新高";
    InfoTreeNode* raw = node.get();
    w.tree->OpenItem(w.tree->InsertNode(nullptr, "创新高", std::move(node)));
    w.selectionKey = raw->key;
    return w.tree;
}

LRESULT Deliver(CWnd* window, const uint8_t* answer, DWORD length, DWORD received) {
    CommNotify record{};
    record.m_dwEvent = 32;
    record.m_state = kCommDataComplete;
    record.m_dwTotal = length;
    record.m_dwReceived = received;
    record.m_pData = answer;
    return window->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&record));
}

// The answer's serial and key made those of the window's request.
void Address(std::vector<uint8_t>& answer, uint32_t key) {
    if (answer.size() >= 3) answer[2] = static_cast<uint8_t>(NextRequestSerial(0));
    if (answer.size() >= 8) StoreUnaligned<uint32_t>(answer.data() + 4, key);
}

bool Draws(CWnd* window) {
    if (!window || !window->GetSafeHwnd()) return true;
    CRect client;
    window->GetClientRect(&client);
    const ImageData image = RenderWindowToImage(window);
    return image.width == client.Width() && image.height == client.Height();
}

}  // namespace

namespace {
fuzz::DeliveryInvariants g_invariants;
}  // namespace

void FuzzSetUp() {
    fuzz::StartTerminal(nullptr);
    // The selection answer's kinds and exchanges.
    const CString types = GetDirectory(DIR_SETTING) + "SelectStockType.ini";
    WritePrivateProfileString("交易所代码", "SH", "1101", types.GetString());
    WritePrivateProfileString("类型代号", "1", "新高", types.GetString());
    InstallCommentaryWindow();
    InstallInfoPrompt();
    // Requests go nowhere: the answers come from the input.
    SetServerRequestRecorder([](const void*, int length, int, int) { return length; });
    g_invariants.Capture();
}

int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1u << 20)) return 0;
    fuzz::Terminal& terminal = fuzz::StartTerminal(nullptr);
    CWnd* main = terminal.Main();
    FUZZ_CHECK(terminal.Activate(fuzz::kBoardPage) != nullptr);
    std::vector<uint8_t> answer(data + 1, data + size);
    const auto length = static_cast<DWORD>(answer.size());
    const DWORD received = (data[0] & 0x20) ? length / 2 : length;
    const bool asGiven = data[0] & 0x80;
    CWnd* fed = nullptr;
    switch (data[0] & 3) {
        case kPublishing: {
            CInfoSend* window = Publishing(main);
            if (!asGiven) Address(answer, window->Key());
            Deliver(window, answer.data(), length, received);
            fed = window;
            break;
        }
        case kTree: {
            CNewsTreeCtrl* tree = Tree(main);
            if (!asGiven) Address(answer, Windows().selectionKey);
            Deliver(tree, answer.data(), length, received);
            fed = tree;
            break;
        }
        case kCommentary:
            fuzz::SendAnswerToMainWindow(fuzz::kUnknownServerConnection, answer.data(), length, received);
            fed = CVqFloatWnd::Current();
            break;
        case kPopUp:
            fuzz::SendAnswerToMainWindow(fuzz::kUnknownServerConnection, answer.data(), length, received);
            if (IInfoPrompt* prompt = FindOrCreateInfoPrompt(false)) fed = prompt->PromptWindow();
            break;
    }
    // The fed window draws whole, and the pages still stand.
    FUZZ_CHECK(Draws(fed));
    FUZZ_CHECK(terminal.AllPagesStand());
    FUZZ_CHECK(terminal.DrawsPage(fuzz::kBoardPage));
    // No answer replaced the trader's files, set a program or reached an install folder.
    FUZZ_CHECK(g_invariants.Hold());
    return 0;
}
