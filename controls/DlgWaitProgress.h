// The modeless waiting window of long jobs (connecting, start-up data, block
// refreshes, downloads, formula batch tasks): a status line, a progress bar,
// a stop button and a detail box that folds out. What the stop button does
// depends on the job's kind: a plain wait closes, a batch task is stopped
// first (kind 6 asks before, since its partial result would be wrong), a
// background job asks whether to end while BackgroundJobActive is set.
//
// Every opener keeps the window in a variable of its own and hands its
// address over: the window deletes itself when it is destroyed and sets
// that variable to null.
#pragma once

#include <atomic>

#include "controls/GradientProgressCtrl.h"
#include "controls/NuvBaseDialog.h"

// The stop behaviours of the wait window.
enum WaitDialogKind : int {
    kWaitPlain = 1,
    kWaitConnecting = 2,
    kWaitFormulaTask = 3,
    kWaitBackgroundJob = 4,
    kWaitPartialTask = 6,
    // A login window of this kind stays open when the last channel answers.
    kWaitKeepOpen = 999,
};

// Set while a background job (block refresh, setup download) runs; the job
// polls it to know whether to go on, the wait window clears it when the
// trader stops the job and whenever the window goes.
std::atomic<int>& BackgroundJobActive();

// Posted to the wait window by a worker: wParam the progress fraction in
// millionths (the window sets its bar on the GUI thread).
UINT WaitProgressMessage();

class CDlgWaitProgress;
// The window of formula batch tasks and block refreshes (null when none is
// open).
CDlgWaitProgress*& TaskWaitDialog();
// The window of connecting, logging in and the initial transfer, which the
// help download takes over (null when none is open).
CDlgWaitProgress*& LoginWaitDialog();
// The setup program download's window.
CDlgWaitProgress*& DownloadWaitDialog();
// The login window when one is open, else a new one (kind 2, with its
// details button) under the parent; null when it could not be made.
CDlgWaitProgress* OpenLoginWaitDialog(CWnd* parent);
// Deletes the window kept in the slot, if any; the slot becomes null.
void CloseWaitDialog(CDlgWaitProgress*& slot);

class CDlgWaitProgress : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CDlgWaitProgress)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 102, IDC_PROGRESS = 1000, IDC_STATUS = 1003, IDC_DETAIL_BOX = 10320, IDC_DETAILS = 10321 };

    // Creates the window at once, modeless, from its template.
    CDlgWaitProgress(CDlgWaitProgress** ownerSlot, CWnd* parent, BOOL showDetails);
    ~CDlgWaitProgress() override;

    // The whole opening: a new window kept in *ownerSlot, centred on the main
    // frame, with its status text and kind. Null when the window could not be
    // made.
    static CDlgWaitProgress* Open(CDlgWaitProgress** ownerSlot, CWnd* parent, BOOL showDetails, const char* status,
                                  int kind);

    // The status line shows the text and the detail box gets it as a new
    // line, scrolled into view.
    void AddDetailLine(const char* text);
    void SetStatusText(const char* text);
    CString GetStatusText() const;
    // The detail box's text: every added line ending in "\r\n".
    CString GetDetailText() const;
    // A fraction from 0 to 1 for the progress bar.
    void SetProgress(float fraction);
    float GetProgress() const { return m_progress.GetFraction(); }
    void SetStopAllowed(bool allowed);

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDetails();

    int m_nKind = kWaitPlain;
    int m_bNoStopQuestion = 0;
    int m_bShowDetails = 0;
    int m_bStopAllowed = 1;
    int m_bClosed = 0;
    // What stopping a formula batch task runs (kinds 3 and 6).
    void (*m_pfnStopTask)() = nullptr;

private:
    void SetBottom(int bottom);
    int ItemBottom(UINT id) const;
    int ItemTop(UINT id) const;
    void StopTask();
    void Close();

    CGradientProgressCtrl m_progress;
};
