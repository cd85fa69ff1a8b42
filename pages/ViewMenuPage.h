// The keyboard main menu "主菜单": one level of menu 26027 as a list of
// entries (CDrawList) under the level's caption. Arrows move, Enter opens a
// sub-menu or runs the entry (a command, or the script after "?" in its
// text: page kind and option), Esc goes back up with the entry opened
// selected.
//
// Every level starts with a header entry (id 65535) "columns;rows;flags;
// title": the list's columns and rows, its style keys (CUR INV MUL COL CEN
// VCE CDF RHF, any case, run together) and the caption ("   " without).
#pragma once

#include <memory>
#include <vector>

#include "pages/VqBaseView.h"
#include "platform/ui/Menu.h"

class CDrawList;

// A header entry's fields.
struct MenuPageHeader {
    int columns = 1;
    int rows = -1;
    DWORD style = 0;
    CString title = "   ";
};
MenuPageHeader ParseMenuPageHeader(const CString& text);

class CViewMenuPage : public CVqBaseView {
    DECLARE_DYNCREATE(CViewMenuPage)
public:
    static constexpr UINT kMenuId = 26027;
    static constexpr UINT kHeaderId = 65535;
    static constexpr UINT kExitCommand = 57665;

    CViewMenuPage();
    ~CViewMenuPage() override;

    void OnInitialUpdate() override;
    // Builds the current level with the entry selected (-1: none).
    void BuildLevel(int selection);
    BOOL IsAtTopLevel() const { return m_path.empty(); }
    static void SetFrameCaption(CWnd* page);
    // Runs a script "kind;option"; 1 when a page showed it.
    int RunScript(const CString& script);
    // Opens the selected entry; 1.
    int OpenSelectedEntry();
    // Esc: one level up; 0 at the top.
    int GoUp();

    CDrawList* GetList() const { return m_list; }
    const CString& GetCaption() const { return m_caption; }
    const std::vector<UINT>& GetPath() const { return m_path; }
    CMenu* GetCurrentMenu() { return m_current; }
    // The labels of the current level (the text before "?").
    std::vector<CString> Labels();

    int HandleKeyDown(UINT key, UINT repeat, UINT flags) override;
    RequestPacket BuildRequests(int, RequestStockList&, RequestPacketList&) override { return {}; }
    void DrawOverlay(CDC* pDC, const CRect& rect) override;

protected:
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    int CaptionBand(CDC* dc);
    void OpenTechnicalPageWith(UINT id);

    CMenu m_menu;
    CMenu* m_current = nullptr;
    std::vector<UINT> m_path;
    CString m_caption = "   ";
    CDrawList* m_list = nullptr;  // owned by the host's objects
};

// Registers menu 26027 (once).
void RegisterMainMenuPageResource();
