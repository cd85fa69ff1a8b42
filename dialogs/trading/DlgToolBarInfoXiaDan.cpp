/*
 * Hosts the window of a separate trading program in a bar docked at the bottom of the main frame.
 * Creating the bar opens a channel, starts the program and loads the contract codes, in that
 * order. The program's messages arrive through the channel or as WM_COPYDATA; when one announces
 * the program's window, EmbedTradingWindow puts it into a holder child that fills the bar.
 * WindowProc passes quotes and price clicks to m_quotes for forwarding. Until a window is
 * embedded, OnPaint shows the state of the connection as text.
 */
#include "dialogs/trading/DlgToolBarInfoXiaDan.h"

#include "app/DirectoryTable.h"
#include "app/RunLog.h"
#include "app/ui/ProgramGlobals.h"
#include "bars/dock/BizContnrDll.h"
#include "controls/NuvListCtrlBase.h"
#include "dialogs/trading/TradingProgramChannel.h"
#include "comm/RequestSending.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/StateProbe.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ForeignWindow.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Messages.h"

IMPLEMENT_DYNAMIC(CDlgToolBarInfoXiaDan, CExtControlBarNuv)

namespace {

constexpr int kProgramDirectory = 35;
constexpr COLORREF kAreaColour = RGB(0, 0, 0);
constexpr COLORREF kTextColour = RGB(192, 192, 192);

// The holder of the trading program's window: a plain child of the bar.
class CTradingWindowHolder : public CWnd {
protected:
    // The holder is made with new and freed by its own window's end, so the bar keeps only its
    // handle and destroys the window instead of deleting the object.
    void PostNcDestroy() override { delete this; }
};

// What the end-to-end tests read of the main window's bar: shown (1/0),
// the embedded trading window (0 none), whether the channel is the trade
// link (1/0), the program's login state, "|"-separated; empty without a bar.
void RegisterProbeField() {
    // MakeOnFrame may run more than once, but the fields need registering only once: they capture
    // no bar and look up the present one at each read.
    static bool registered = false;
    if (registered) return;
    registered = true;
    stateprobe::RegisterField("trading.bar", [] {
        auto* bar = dynamic_cast<CDlgToolBarInfoXiaDan*>(FindTradingBar());
        if (!bar || !bar->GetSafeHwnd()) return std::string();
        const bool linked = bar->Channel() && GetTradeLink() == bar->Channel();
        return std::string(CString::Formatted("%d|%u|%d|%d", bar->IsWindowVisible() ? 1 : 0, bar->EmbeddedWindow(),
                                              linked ? 1 : 0, GetTradeLoginRecord().m_nState)
                               .GetString());
    });
    // The bar's caption strip while it shows: the screen centres of its close
    // box and options button ("x,y;x,y"), then "|" and the tip shown now.
    stateprobe::RegisterField("trading.caption", [] {
        CControlBar* bar = FindTradingBar();
        if (!bar || !bar->GetSafeHwnd() || !bar->IsWindowVisible()) return std::string();
        std::string text;
        for (BarCaptionButton button : {BarCaptionButton::kClose, BarCaptionButton::kOptions}) {
            const CRect rect = bar->GetCaptionButtonRect(button);
            // Both buttons must have a place; if either is missing the whole field is empty rather
            // than half filled.
            if (rect.IsRectEmpty()) return std::string();
            CPoint centre = rect.CenterPoint();
            bar->ClientToScreen(&centre);
            text += std::string(text.empty() ? "" : ";") + std::to_string(centre.x) + "," + std::to_string(centre.y);
        }
        // The separator is written even without a tip, so a reading may be "812,604;790,604|".
        return text + "|" + bar->GetCaptionTipText().GetString();
    });
}

}  // namespace

CDlgToolBarInfoXiaDan::CDlgToolBarInfoXiaDan() = default;

CDlgToolBarInfoXiaDan::~CDlgToolBarInfoXiaDan() = default;

// Returns a bar that belongs to its window: PostNcDestroy deletes it, so callers must not. Null
// without a frame window or when creation fails.
CDlgToolBarInfoXiaDan* CDlgToolBarInfoXiaDan::MakeOnFrame(CFrameWnd* frame) {
    if (!frame || !frame->GetSafeHwnd()) return nullptr;
    RegisterProbeField();
    auto* bar = new CDlgToolBarInfoXiaDan;
    bar->EnableDocking(CBRS_ALIGN_BOTTOM);
    if (!bar->Create(nullptr, frame, kBarId, kWindowStyle)) {
        // A window that was made deletes its object when it goes.
        if (!bar->GetSafeHwnd()) delete bar;
        return nullptr;
    }
    bar->SetThickness(kDefaultHeight);
    bar->DockInto(frame);
    return bar;
}

CControlBar* MakeTradingBar(CFrameWnd* frame) { return CDlgToolBarInfoXiaDan::MakeOnFrame(frame); }

// Tries the configured path first, then the same path without ".exe" in any letter case, so
// "Exchange.exe" may also be found as "Exchange". Empty when neither is a file.
CString CDlgToolBarInfoXiaDan::FindTradingProgram() {
    const CString path = GetDirectory(kProgramDirectory);
    if (files::IsFile(path.view())) return path;
    if (path.Right(4).CompareNoCase(".exe") == 0) {
        const CString bare = path.Left(path.GetLength() - 4);
        if (files::IsFile(bare.view())) return bare;
    }
    return {};
}

// Only a failure of the base stops creation. A missing channel or program is tolerated: the bar
// still appears and StatusText tells the user about it.
int CDlgToolBarInfoXiaDan::OnCreate(LPCREATESTRUCT lpcs) {
    if (CExtControlBarNuv::OnCreate(lpcs) == -1) return -1;
    const uint32_t self = HandleFromHwnd(GetSafeHwnd());
    m_quotes.SetSender(self);
    // The program is started before the contracts are read, and the bar
    // takes answers only once both are done.
    OpenChannel();
    StartProgram();
    m_quotes.LoadCodeList();
    RegisterOpenDialog(GetSafeHwnd());
    return 0;
}

void CDlgToolBarInfoXiaDan::OpenChannel() {
    // The callback captures the handle and not the bar, because a message may still be queued when
    // the bar is already deleted.
    const HWND self = GetSafeHwnd();
    // Messages come on the socket's thread and reach the bar on the GUI
    // thread, found again by its handle.
    m_channel = CTradingProgramChannel::Open(
        HandleFromHwnd(self), [self](uint32_t kind, std::vector<uint8_t> bytes, bool cut) {
            // The bytes are moved into the task, which then owns them after the socket callback
            // has returned.
            guitask::Post([self, kind, bytes = std::move(bytes), cut] {
                // Gives null once the window is gone, and the cast rejects a handle that now
                // belongs to another kind of window; the late message is dropped in both cases.
                auto* bar = dynamic_cast<CDlgToolBarInfoXiaDan*>(CWnd::FromHandlePermanent(self));
                if (!bar || !bar->m_channel) return;
                // Taken before Deliver so that the bar repaints only on the message that closes
                // the channel, when StatusText changes.
                const bool closed = bar->m_channel->IsClosed();
                bar->m_channel->Deliver(kind, bytes, cut);
                if (!closed && bar->m_channel->IsClosed()) bar->Invalidate();
            });
        });
    if (!m_channel) AppendRunLog("交易框不能建立与交易程序的连接");
}

void CDlgToolBarInfoXiaDan::StartProgram() {
    m_program = FindTradingProgram();
    if (m_program.IsEmpty()) return;
    // For window handle 4660 and process 321 the program gets /4660 /1 /1 /Class:Quote321. The
    // process id makes the last argument differ between running copies.
    const std::vector<std::string> args = {"/" + std::to_string(HandleFromHwnd(GetSafeHwnd())), "/1", "/1",
                                           "/Class:Quote" + std::to_string(process::CurrentProcessId())};
    const std::string program = path::ToNative(m_program.GetString());
    // The program starts in its own folder, so relative paths it opens resolve there and not in
    // ours.
    m_programId = process::StartDetached(program, args, path::Folder(program));
    if (m_programId <= 0) {
        // Any failure value is turned into 0, so a nonzero m_programId means a program was
        // started.
        m_programId = 0;
        AppendRunLog(CString::Formatted("交易程序不能启动：%s", m_program.GetString()));
    }
}

void CDlgToolBarInfoXiaDan::CloseTradingWindow() {
    if (m_channel) m_channel->CloseTradingWindow();
}

// Unregisters while the handle is still valid and calls the base last, after the channel and the
// login state are gone.
void CDlgToolBarInfoXiaDan::OnDestroy() {
    UnregisterOpenDialog(GetSafeHwnd());
    // The channel's last messages (the close) go out before it ends.
    m_channel.reset();
    GetBizContnrDll().ResetLoginState();
    CExtControlBarNuv::OnDestroy();
}

void CDlgToolBarInfoXiaDan::PostNcDestroy() {
    CExtControlBarNuv::PostNcDestroy();
    // Must stay the last statement, as no member may be touched after it.
    delete this;
}

void CDlgToolBarInfoXiaDan::TakeCopyData(const COPYDATASTRUCT* data) {
    if (!data) return;
    const auto kind = static_cast<uint32_t>(data->dwData);
    // Records that m_quotes does not take cause neither embedding nor a repaint. The data pointer
    // is valid only during this message.
    if (!m_quotes.TakeCopyData(kind, data->lpData, data->cbData)) return;
    // m_quotes has already stored the announced window by now, so it is read back from there
    // instead of being parsed again.
    if (kind == kTradeWindowKind) EmbedTradingWindow(m_quotes.TradingWindow());
    Invalidate();
}

void CDlgToolBarInfoXiaDan::EmbedTradingWindow(uint32_t window) {
    // The program may announce the same window again; while its holder is alive, nothing is
    // rebuilt.
    if (window == m_embedded && m_holder && ::IsWindow(m_holder)) return;
    // Checked before the old holder is destroyed, so an announcement of no window or of a vanished
    // one leaves the present embedding alone.
    if (!window || !foreignwindow::Exists(window)) return;
    if (m_holder && ::IsWindow(m_holder)) ::DestroyWindow(m_holder);
    m_holder = nullptr;
    m_embedded = 0;
    auto* holder = new CTradingWindowHolder;
    if (!holder->Create(nullptr, "", WS_CHILD | WS_VISIBLE, GetInnerRect(), this, 1)) {
        delete holder;
        return;
    }
    // On failure the holder's window is destroyed, which also frees the object. m_holder and
    // m_embedded stay 0, so a repeated announcement tries again and OnPaint shows the status text
    // meanwhile.
    if (!foreignwindow::Embed(holder, window)) {
        holder->DestroyWindow();
        return;
    }
    m_holder = holder->GetSafeHwnd();
    m_embedded = window;
    LayoutContent();
}

void CDlgToolBarInfoXiaDan::LayoutContent() {
    if (!m_holder || !::IsWindow(m_holder)) return;
    const CRect area = GetInnerRect();
    ::MoveWindow(m_holder, area.left, area.top, area.Width(), area.Height(), TRUE);
}

// The order of the tests decides: a closed channel comes first because the window handle may still
// be set after the connection is lost.
CString CDlgToolBarInfoXiaDan::StatusText() const {
    if (m_channel && m_channel->IsClosed()) return "与交易程序的连接已断开。";
    if (m_quotes.TradingWindow()) return "交易程序已连接。";
    if (m_program.IsEmpty()) return "未找到交易程序 Exchange\\Exchange.exe，无法下单交易。";
    return "正在启动交易程序，请稍候……";
}

// Reports the background as erased, since OnPaint fills the inner area itself; erasing first would
// only add flicker.
BOOL CDlgToolBarInfoXiaDan::OnEraseBkgnd(CDC*) { return TRUE; }

void CDlgToolBarInfoXiaDan::OnPaint() {
    CPaintDC dc(this);
    CRect area = GetInnerRect();
    dc.FillSolidRect(&area, kAreaColour);
    // The holder covers the area, so text is drawn only while nothing is embedded.
    if (m_holder && ::IsWindow(m_holder)) return;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kTextColour);
    CString text = StatusText();
    dc.DrawText(text, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CDlgToolBarInfoXiaDan::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        TakeCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        // Unlike the messages below, copied data still goes on to the base after the bar has
        // looked at it.
        return CExtControlBarNuv::WindowProc(message, wParam, lParam);
    }
    if (message == g_uMsgCommData) return m_quotes.ForwardQuotes(reinterpret_cast<const CommNotify*>(lParam));
    if (message == CompileDragDataMessage()) {
        // lParam carries a pointer to the click record only for this code; other codes and a null
        // pointer are answered with 1 without forwarding.
        if (wParam == kPriceClickCode && lParam)
            m_quotes.ForwardClick(reinterpret_cast<const uint8_t*>(lParam), kPriceClickSize);
        return 1;
    }
    // Swallowed so that the base class never acts on a double click in the bar.
    if (message == WM_LBUTTONDBLCLK) return 0;
    return CExtControlBarNuv::WindowProc(message, wParam, lParam);
}
