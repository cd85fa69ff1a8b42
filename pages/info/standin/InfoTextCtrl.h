// The information text pane of the information page, in its least form: a
// read-only multi-line edit that shows a text, takes the page's title and
// stock (message 0x2B13), and hands the information answers of the page's
// latest request back to its owner.
#pragma once

#include <cstdint>

#include "app/StockCode.h"
#include "platform/CString.h"
#include "platform/ui/Controls.h"

struct CommNotify;

// What the pane hands back to the page that owns it.
class IInfoTextOwner {
public:
    virtual ~IInfoTextOwner() = default;
    // An information index answer (kind: the index kind, 80 for F10).
    virtual void OnInfoIndexAnswer(int kind, const CommNotify* answer) = 0;
    // A text answer of the page's own request.
    virtual void ShowInfoText(const char* text, int mode, const char* title) = 0;
    // The key the page's requests carry.
    virtual uint32_t GetInfoRequestKey() const = 0;
};

// wParam of kInfoTextMessage: 0 sets the title (lParam: text), 0x2B14 the
// stock (lParam: StockCode), 0x2B13 empties the pane.
constexpr UINT kInfoTextMessage = 0x2B13;
constexpr WPARAM kInfoTextTitle = 0;
constexpr WPARAM kInfoTextStock = 0x2B14;
constexpr WPARAM kInfoTextClear = 0x2B13;

class CInfoTextCtrl : public CEdit {
    DECLARE_DYNAMIC(CInfoTextCtrl)
public:
    explicit CInfoTextCtrl(IInfoTextOwner* owner = nullptr) : m_owner(owner) {}

    // A read-only multi-line edit with a vertical scroll bar.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Sets the text (line breaks made "\r\n") with the caret at the start.
    void ShowText(const char* text);
    // Answers carrying another serial are dropped.
    void SetRequestSerial(int serial) { m_serial = serial & 0xFF; }
    int GetRequestSerial() const { return m_serial; }
    const CString& GetTitle() const { return m_title; }
    const StockCode& GetStock() const { return m_stock; }

    // Takes one answer: an index answer (0x0501, or 0x0502 that reads as
    // an F10 index) goes to the owner's index handler, a text of type
    // 0x0502, or 0x0503 carrying the owner's key, to its text handler; a
    // 0x0504 text the pane shows itself. 1 when the answer was taken.
    int OnAnswer(const CommNotify* answer);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    IInfoTextOwner* m_owner;
    int m_serial = -1;
    CString m_title;
    StockCode m_stock{};
};
