// Message boxes through one replaceable service. The default shows a Qt
// message box; tests install a MessageBoxRecorder, which records the calls and
// answers with scripted results.
#pragma once

#include <deque>
#include <vector>

#include "platform/CString.h"
#include "platform/ui/Messages.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L

class IMessageBoxService {
public:
    virtual ~IMessageBoxService() = default;
    // Shows text with caption (GBK) and returns IDOK, IDCANCEL, IDYES ...
    virtual int Show(HWND owner, const CString& text, const CString& caption, UINT type) = 0;
};

// Installs a service (null puts the default back); returns the previous one.
IMessageBoxService* SetMessageBoxService(IMessageBoxService* service);

int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
// Caption: the application's name.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text of string resource nIDPrompt.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// The answer a box of that type gives when nobody is there to click: the
// default button (IDOK, IDYES, IDABORT, IDRETRY; MB_DEFBUTTONn picks another).
int DefaultMessageBoxResult(UINT type);

// Records every box; answers with the queued results, then with the default
// button. Installs itself while it lives.
class MessageBoxRecorder : public IMessageBoxService {
public:
    struct Call {
        HWND owner;
        CString text;
        CString caption;
        UINT type;
    };
    MessageBoxRecorder();
    ~MessageBoxRecorder() override;
    int Show(HWND owner, const CString& text, const CString& caption, UINT type) override;
    void QueueResult(int result) { m_results.push_back(result); }

    std::vector<Call> calls;

private:
    std::deque<int> m_results;
    IMessageBoxService* m_previous = nullptr;
};
