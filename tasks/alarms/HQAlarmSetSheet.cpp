/*
 * Joins the two alarm pages into one settings sheet and carries out OK. The constructor gives both
 * pages the store, OnInitDialog places the window and rearranges the buttons, and OnOK runs page
 * 0's Save, page 1's Apply, the store's file save and then the messages to the active page frame.
 * A refused threshold or a failed file save ends OnOK with the sheet still open.
 */
#include "tasks/alarms/HQAlarmSetSheet.h"

#include <algorithm>

#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "platform/SysColors.h"
#include "platform/ui/MessageBox.h"
#include "tasks/alarms/HqAlarmStore.h"

// "-1.5" passes; "1.2.3" stops at its second point, "5-" at the late minus sign, and "+5" and
// "1e3" are refused as well.
int IsDecimalNumber(const CString& text) {
    bool point = false;
    const int n = text.GetLength();
    for (int i = 0; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c == '-' && i == 0) continue;
        return 0;
    }
    return 1;
}

CHQAlarmSetSheet::CHQAlarmSetSheet(LPCTSTR caption, CWnd* parent, UINT firstPage, CHqAlarmStore* store)
    : CVqPropertySheetBase(caption, parent, firstPage), m_pStore(store) {
    m_pageCon.SetStore(store);
    m_pageStock.SetStore(store);
    AddPage(&m_pageCon);
    AddPage(&m_pageStock);
}

CHQAlarmSetSheet::~CHQAlarmSetSheet() = default;

void CHQAlarmSetSheet::PlaceWindow() {
    if (!m_cascadeFrom || !::IsWindow(m_cascadeFrom->GetSafeHwnd())) {
        CenterWindow();
        return;
    }
    // Below and right of the window's corner by a caption's height, kept
    // on the screen.
    constexpr int kStep = 32;
    CRect from, mine;
    m_cascadeFrom->GetWindowRect(&from);
    GetWindowRect(&mine);
    // std::clamp needs its upper bound at or above 0, hence the max for a sheet wider than the
    // screen. On a 1920 wide screen a 400 wide sheet asked for at 1732 lands at 1520.
    const int x = std::clamp<int>(from.left + kStep, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - mine.Width()));
    const int y = std::clamp<int>(from.top + kStep, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - mine.Height()));
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CHQAlarmSetSheet::OnInitDialog() {
    CVqPropertySheetBase::OnInitDialog();
    PlaceWindow();
    // Apply hidden; Cancel takes its place and OK takes Cancel's.
    CWnd* apply = GetDlgItem(ID_APPLY_NOW);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    CWnd* ok = GetDlgItem(IDOK);
    if (apply && cancel && ok) {
        // Both rectangles are read before anything moves, since OK needs the place Cancel is about
        // to leave.
        CRect applyRect, cancelRect;
        apply->GetWindowRect(&applyRect);
        ScreenToClient(&applyRect);
        cancel->GetWindowRect(&cancelRect);
        ScreenToClient(&cancelRect);
        apply->ShowWindow(SW_HIDE);
        cancel->MoveWindow(applyRect.left, applyRect.top, applyRect.Width(), applyRect.Height());
        ok->MoveWindow(cancelRect.left, cancelRect.top, cancelRect.Width(), cancelRect.Height());
    }
    if (cancel) cancel->SetWindowText("取消");
    if (ok) ok->SetWindowText("确定");
    m_pageCon.Fill();
    return TRUE;
}

void CHQAlarmSetSheet::OnOK() {
    if (!m_pStore) return;
    // Goes first because this step can refuse the input; Apply would already have replaced the
    // store's conditions.
    if (!m_pageCon.Save()) return;
    m_pageStock.Apply();
    const CString path = CHqAlarmStore::DefaultPath();
    if (!m_pStore->Save(path)) {
        ::MessageBox(GetSafeHwnd(), "保存条件时发生意外，文件:" + path + "无法打开!", "提示", MB_OK);
        return;
    }
    // The frame is told only now, so it finds the new conditions in the store.
    CPageHostFrame* frame = GetActivePageHost();
    if (frame) frame->SendMessage(g_uMsgCompileData, 43, static_cast<LPARAM>(-1));
    // The switch (公式 → 预警开关) starts off: say so rather than leave the
    // new conditions silent.
    if (frame && m_pStore->GetConditionCount() > 0 && GetAlarmRunningState() != 1 &&
        ::MessageBox(GetSafeHwnd(), "预警开关未打开，设置的预警不会触发。\n是否打开预警开关？", "提示",
                     MB_YESNO | MB_ICONQUESTION) == IDYES)
        frame->SendMessage(g_uMsgCompileData, 40, 1);
    // Closed as if cancelled: the pages' own apply does not run.
    EndSheet(IDCANCEL);
}
