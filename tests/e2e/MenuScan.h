// A scan of the main menu and the title bar's tool bar through the real
// window: every item of every top-level menu (sub-menus' own items aside)
// and every tool button is chosen once with a real click. Each must open a
// window, change what the probe shows, or be greyed with a prompt in the
// status bar saying why; no window title is a class name, no button reads
// OK/Cancel/Yes/No, and the terminal answers after each (the next menu
// opens). What opened is closed with Esc before the next item, a toggle is
// chosen a second time to put it back, and a page left behind is restored.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace e2e {

struct MenuScanItem {
    unsigned id = 0;
    unsigned flags = 0;  // MF_ flags: 0x01 greyed, 0x10 opens a sub-menu, 0x800 separator
    int x = 0, y = 0;
    bool Greyed() const { return (flags & 0x03) != 0; }
};

// "id:flags@x,y;..." (menu.items, flags in hex).
std::vector<MenuScanItem> ParseMenuItems(const std::string& field);
// "index@x,y;..." (menu.bar) or "id@x,y[-];..." (toolbar.title, "-" greyed):
// ids and centres; flags 1 for a greyed button.
std::vector<MenuScanItem> ParseButtons(const std::string& field);
// Whether a window title reads as a program's class name ("CFODropColorPaletteWnd").
bool LooksLikeClassName(const std::string& title);
// 报价 → 沪深报价 from the menu bar, which brings the board back from any
// page; true once the board is in front.
bool ChooseQuoteBoard(Session& session);

class MenuScan {
public:
    // restore brings the page under scan back to the front (true when it is).
    MenuScan(Session& session, std::string pageName, std::function<bool()> restore);

    // The menus from first to last (menu bar positions), all by default.
    void ScanMenus(size_t first = 0, size_t last = SIZE_MAX);
    // The walk also chooses every item of every sub-menu, and an item that
    // changes no probe field and opens nothing must change the window's
    // pixels (the status bar's tickers and clock aside).
    void WalkSubMenus() { m_walkSubMenus = true; }
    // Commands not to choose (besides 退出).
    void Skip(std::set<unsigned> ids) { m_skipped = std::move(ids); }
    void ScanTitleToolBar();
    // Everything the scan found wrong, one line each.
    const std::vector<std::string>& Findings() const { return m_findings; }
    int Chosen() const { return m_chosen; }

private:
    bool OpenMenu(int cell, std::vector<MenuScanItem>& items);
    // The menu of the cell, then the sub-menus at the positions of path in
    // turn: the innermost one's items.
    bool OpenPath(int cell, const std::vector<size_t>& path, std::vector<MenuScanItem>& items);
    void WalkItems(int cell, const std::vector<size_t>& path, const std::vector<MenuScanItem>& items);
    // Whether the display differs from the picture outside the pixels that
    // change by themselves.
    bool PixelsChanged(const ImageData& before);
    void CloseMenus();
    // Chooses (clicks) or, for a greyed one, hovers; then judges the result.
    void Try(const std::string& where, const MenuScanItem& item, const std::function<bool(MenuScanItem&)>& reopen);
    std::map<std::string, std::string> Snapshot() const;
    std::set<unsigned> WindowIds() const;
    void CloseNewWindows(const std::string& where, const std::set<unsigned>& before);
    void CheckShownTexts(const std::string& where);
    void Note(const std::string& finding);

    Session& m_session;
    std::string m_page;
    std::function<bool()> m_restore;
    std::set<std::string> m_noisy;
    std::set<unsigned> m_tried;  // menu command ids chosen so far
    std::set<unsigned> m_skipped;
    bool m_walkSubMenus = false;
    std::vector<bool> m_restless;  // pixels that change while nobody touches the terminal
    std::vector<std::string> m_findings;
    int m_chosen = 0;
};

}  // namespace e2e
