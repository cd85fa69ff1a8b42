// The external program page: starts a program described by a section of
// ExternExeProgram.ini (its FileName in the section's own subfolder of the
// ExternExeProgram folder, its Param before the page's own parameter) and
// shows the program's top-level window inside the page, filling the content
// rectangle. The page finds its section through the content-catalogue entry
// it was made from (its program key).
//
// The program is a child of this process that the page keeps: it is started
// once per page, and ended when the page goes (or on message 0x70A), even
// when its window never showed; whatever is still running when the main
// window closes is ended then. Only own children are ended.
//
// The program's command line ends in "/<handle>", the page's 32-bit window
// handle in decimal. In place of WM_COPYDATA the program talks to the page
// over the local socket PageSocketPath(handle) ("page-<handle>.sock" in the
// ExternExeProgram folder): kind 1 with its window's 4-byte id embeds that
// window, kind 516 opens the page's menu at its top-left corner; both are
// answered 1, other kinds 0. Without a report the page looks for the process's top-level window
// itself every half second while the program runs. Embedding needs X11;
// elsewhere the page keeps painting its background.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pages/ViewCutPage.h"

namespace copydata {
class Receiver;
}

class CViewExternExePage : public CViewCutPage {
    DECLARE_DYNCREATE(CViewExternExePage)
public:
    static constexpr UINT kStopMessage = 0x70A;
    static constexpr uint32_t kReportWindow = 1;
    static constexpr uint32_t kAskForMenu = 516;
    static constexpr UINT_PTR kStartTimer = 0x70B;
    static constexpr UINT_PTR kFindWindowTimer = 0x70C;

    CViewExternExePage();
    ~CViewExternExePage() override;

    // The socket a program started with "/<handle>" reports to.
    static CString PageSocketPath(uint32_t handle);
    // The ids of the programs every page started and has not ended.
    static std::vector<int> RunningPrograms();

    // 0 when the program started or runs already, non-zero when its file
    // does not exist (nothing is started then).
    int StartProgram();
    // The window of the given id shown in the page; false when it is not a
    // live window or cannot be shown here.
    bool EmbedWindow(uint32_t nativeId);
    void PlaceWindow();
    // Hides and forgets the window, ends the program when it still runs.
    void StopProgram();
    // A copy-data message from the program (on the GUI thread): the answer.
    int OnCopyData(uint32_t kind, const std::vector<uint8_t>& bytes);
    // After a saved page was loaded: the program starts half a second later.
    void ArmStartTimer();

    const CString& GetProgramKey() const { return m_programKey; }
    const CString& GetProgramPath() const { return m_programPath; }
    const CString& GetParameters() const { return m_parameters; }
    int GetProcessId() const { return m_processId; }
    bool HasLiveWindow() const;

    int ShowPage(const CStockParam& request, BOOL withStock, BOOL activate, int c, BOOL forceIntraday) override;
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override;
    using CViewCutPage::ShowStockRecord;
    RequestPacket BuildRequests(int, RequestStockList&, RequestPacketList&) override { return {}; }
    LRESULT DispatchAnswer(WPARAM, LPARAM) override { return 0; }
    void OnDraw(CDC* pDC) override;

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Program key, path and parameters from the page's catalogue entry.
    void ResolveProgram();

    CString m_programKey;
    CString m_programPath;
    CString m_parameters;
    int m_processId = 0;
    uint32_t m_windowId = 0;    // the program's window on the display
    HWND m_container = nullptr;  // the page's child that holds it
    std::unique_ptr<copydata::Receiver> m_receiver;
};

// Ends every program the pages started and still run (the main window's close).
void TerminateAllExternPrograms();
