/*
 * Chooses the commands of a terminal's menus and title tool bar one after another through the real
 * window and collects a finding for each one that misbehaves. The constructor first learns which
 * pixels and probe fields change on an idle terminal, and later comparisons leave those out.
 * ScanMenus and ScanTitleToolBar then hand one command at a time to Try, together with a function
 * that finds the item again. Try compares windows, probe fields and, if needed, the picture with
 * what it recorded before the click, then closes what opened and restores the page, so that the
 * next command starts from the same state.
 */
#include "tests/e2e/MenuScan.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>

namespace e2e {
namespace {

// Bits in the flags of a menu.items entry. An entry with either bit is no command: a sub-menu can
// be walked into, a separator is passed over.
constexpr unsigned kSubMenu = 0x10, kSeparator = 0x800;
// 退出 ends the program (its own scenarios cover it).
constexpr unsigned kExit = 57665;
// Items that switch a bar, a mode or an option: chosen a second time to put
// the terminal back as it was (前复权 switches the forward mode off and on).
const std::set<unsigned> kToggles = {29796, 29797, 29798, 29799, 29801, 29802, 29812, 29884,
                                     29925, 29974, 29981, 29996, 28508, 30050};
// Fields that change by themselves or follow the mouse, the menus and the
// focus rather than what a command did.
const std::set<std::string> kIgnored = {"status.prompt", "menu.items", "menu.bar",   "popup.menu", "focus",
                                        "focus.class",   "focus.text", "buttons.shown", "status.tickers",
                                        "status.news",   "z.last",     "v",          "ticker.flags", "ticker.items"};
// Set on the item of a list that is already in force; Try doesn't count it as a finding when
// choosing such an item changes nothing.
constexpr unsigned kChecked = 0x08;
constexpr unsigned kQuoteBoard = 28768;  // 报价 → 沪深报价
// Compared with the whole button text, so a longer caption that merely contains one of these words
// is no finding.
const std::set<std::string> kEnglishButtons = {"OK", "Cancel", "Yes", "No", "Open", "Save", "Close", "Apply"};

// Reads "x,y" and ignores whatever follows the second number, which lets ParseButtons pass text
// with a trailing mark.
bool ParseCentre(const std::string& text, int& x, int& y) { return std::sscanf(text.c_str(), "%d,%d", &x, &y) == 2; }

}  // namespace

// An entry reads id:flags@x,y with the flags in hexadecimal: "28768:8@197,31" gives id 28768,
// flags 8 and the point 197,31. An entry without all four values is dropped. The paths of OpenPath
// are positions in this parsed list.
std::vector<MenuScanItem> ParseMenuItems(const std::string& field) {
    std::vector<MenuScanItem> items;
    for (const std::string& entry : Split(field, ';')) {
        MenuScanItem item;
        if (std::sscanf(entry.c_str(), "%u:%x@%d,%d", &item.id, &item.flags, &item.x, &item.y) == 4) items.push_back(item);
    }
    return items;
}

// An entry reads id@x,y with an optional '-' at the end: "5@120,75-" gives id 5, the point 120,75
// and flags 1. Entries without '@' or without two coordinates are dropped. It serves the menu
// bar's cells as well as the tool bar's buttons.
std::vector<MenuScanItem> ParseButtons(const std::string& field) {
    std::vector<MenuScanItem> items;
    for (const std::string& entry : Split(field, ';')) {
        const size_t at = entry.find('@');
        MenuScanItem item;
        if (at == std::string::npos || !ParseCentre(entry.substr(at + 1), item.x, item.y)) continue;
        // strtoul stops at the '@', so the whole entry can be passed.
        item.id = static_cast<unsigned>(std::strtoul(entry.c_str(), nullptr, 10));
        item.flags = !entry.empty() && entry.back() == '-' ? 1u : 0u;
        items.push_back(item);
    }
    return items;
}

// Tells a title that is really a class name from one meant for the user. "CViewReport" passes by
// its first two letters and "MainFrame" by its ending, while "Calc" fails both tests. Titles under
// four characters, and those with Chinese text, spaces or the listed punctuation, are never taken
// for class names.
bool LooksLikeClassName(const std::string& title) {
    if (title.size() < 4) return false;
    for (const unsigned char c : title)
        if (c >= 0x80 || c == ' ' || c == '(' || c == '-' || c == '.') return false;
    auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    // CFoo..., QFoo... (the program's and the toolkit's classes) or a name
    // ending as window classes do.
    if ((title[0] == 'C' || title[0] == 'Q') && upper(title[1])) return true;
    for (const char* end : {"Wnd", "Dlg", "Dialog", "View", "Frame", "Ctrl", "Window", "Widget"}) {
        const std::string tail(end);
        // The title must be longer than the ending, so a plain "Dialog" or "Window" is not
        // reported.
        if (title.size() > tail.size() && title.compare(title.size() - tail.size(), tail.size(), tail) == 0) return true;
    }
    return false;
}

// Opens the first menu of the bar and chooses the quote board in it. True only if the board's page
// class shows in time; a menu without the item is closed again before false is returned.
bool ChooseQuoteBoard(Session& session) {
    const std::vector<MenuScanItem> cells = ParseButtons(session.ProbeField("menu.bar"));
    if (cells.empty()) return false;
    session.Click(cells[0].x, cells[0].y);
    if (!session.WaitUntil([&] { return !session.ProbeField("menu.items").empty(); }, milliseconds(3000))) return false;
    for (const MenuScanItem& item : ParseMenuItems(session.ProbeField("menu.items")))
        if (item.id == kQuoteBoard) {
            session.Click(item.x, item.y);
            return session.WaitForField("page.class", "CViewReport", milliseconds(4000));
        }
    session.Key("Escape");
    return false;
}

MenuScan::MenuScan(Session& session, std::string pageName, std::function<bool()> restore)
    : m_session(session), m_page(std::move(pageName)), m_restore(std::move(restore)) {
    // What changes while nobody touches the terminal is no sign of a
    // command. Several pictures and probes over two seconds, each against
    // the first: a clock, a caret or a ticker that a single pair of pictures
    // catches at rest would otherwise pass for a command's effect.
    constexpr int kSamples = 6;
    // The reference for all samples, so the terminal must already be at rest on the page to be
    // scanned when the object is built.
    const auto first = m_session.Probe();
    const ImageData still = m_session.Screenshot("");
    for (int sample = 0; sample < kSamples; ++sample) {
        // The condition is never true, which makes this a plain pause between two samples.
        m_session.WaitUntil([] { return false; }, milliseconds(330));
        const ImageData later = m_session.Screenshot("");
        if (!still.IsNull() && still.width == later.width && still.height == later.height) {
            // Only the first usable sample fills the mask with false; at the same size later calls
            // change nothing, so the marks add up over the samples. If no sample is usable the
            // mask stays empty and PixelsChanged answers false.
            m_restless.resize(still.argb.size(), false);
            for (size_t i = 0; i < still.argb.size(); ++i)
                if (still.argb[i] != later.argb[i]) m_restless[i] = true;
        }
        for (const auto& [name, value] : m_session.Probe()) {
            // A field that was not in the first probe counts as noisy too, since it came without a
            // command.
            auto it = first.find(name);
            if (it == first.end() || it->second != value) m_noisy.insert(name);
        }
    }
}

// Printed at once as well as stored, so the findings made so far are in the output even if the run
// breaks off.
void MenuScan::Note(const std::string& finding) {
    std::cout << "[scan " << m_page << "] " << finding << std::endl;
    m_findings.push_back(m_page + ": " + finding);
}

// The probe fields that can speak for a command. Try compares two of these maps as a whole, so one
// field that changes by itself would make every command look effective; those found by the
// constructor go out along with the fixed list and everything starting with "status.".
std::map<std::string, std::string> MenuScan::Snapshot() const {
    auto fields = m_session.Probe();
    for (auto it = fields.begin(); it != fields.end();) {
        if (kIgnored.count(it->first) || m_noisy.count(it->first) || it->first.rfind("status.", 0) == 0)
            it = fields.erase(it);
        else
            ++it;
    }
    return fields;
}

// Windows are told apart by id, so a new window counts even when its title equals that of one
// already open.
std::set<unsigned> MenuScan::WindowIds() const {
    std::set<unsigned> ids;
    // Tool tips are low and menus are told apart by the probe; a floating
    // tool bar counts.
    for (const Window& window : m_session.Windows())
        if (window.width >= 40 && window.height >= 40) ids.insert(window.id);
    return ids;
}

// On success the menu stays open and the caller has to close it. The bar is read again on each
// attempt because its cells may have moved; a cell beyond the bar fails at once, without retries.
bool MenuScan::OpenMenu(int cell, std::vector<MenuScanItem>& items) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::vector<MenuScanItem> cells = ParseButtons(m_session.ProbeField("menu.bar"));
        if (cell >= static_cast<int>(cells.size())) return false;
        m_session.Click(cells[static_cast<size_t>(cell)].x, cells[static_cast<size_t>(cell)].y);
        if (m_session.WaitUntil([&] { return !m_session.ProbeField("menu.items").empty(); }, milliseconds(3000))) {
            items = ParseMenuItems(m_session.ProbeField("menu.items"));
            return true;
        }
        CloseMenus();
    }
    return false;
}

// Does nothing when no menu shows, so callers needn't check first and no stray Escape reaches the
// page. Several presses are allowed because one may leave an outer menu open.
void MenuScan::CloseMenus() {
    for (int press = 0; press < 3 && !m_session.ProbeField("menu.items").empty(); ++press) {
        m_session.Key("Escape");
        m_session.WaitUntil([&] { return m_session.ProbeField("menu.items").empty(); }, milliseconds(1500));
    }
}

void MenuScan::CheckShownTexts(const std::string& where) {
    for (const Window& window : m_session.Windows())
        if (LooksLikeClassName(window.title)) Note(where + ": a window titled \"" + window.title + "\"");
    for (const std::string& text : Split(m_session.ProbeField("buttons.shown"), '|'))
        if (kEnglishButtons.count(text)) Note(where + ": a button reads \"" + text + "\"");
}

// The set must have been taken before the command ran: whatever is not in it counts as opened by
// the command. Escape goes to the window in front, and after four presses the windows still there
// become one finding with their titles.
void MenuScan::CloseNewWindows(const std::string& where, const std::set<unsigned>& before) {
    auto opened = [&] {
        for (unsigned id : WindowIds())
            if (!before.count(id)) return true;
        return false;
    };
    for (int press = 0; press < 4 && opened(); ++press) {
        m_session.Key("Escape");
        m_session.WaitUntil([&] { return !opened(); }, milliseconds(2000));
    }
    if (!opened()) return;
    std::string titles;
    for (const Window& window : m_session.Windows())
        if (!before.count(window.id) && WindowIds().count(window.id)) titles += " \"" + window.title + "\"";
    Note(where + ": Esc does not close" + titles);
}

// Answers false when the pictures can't be compared, for instance after a change of size, so that
// case counts as no visible effect.
bool MenuScan::PixelsChanged(const ImageData& before) {
    const ImageData now = m_session.Screenshot("");
    if (before.IsNull() || now.width != before.width || now.height != before.height || m_restless.size() != now.argb.size())
        return false;
    // The status bar's tickers and clock run at the display's bottom.
    constexpr int kStatusBand = 30;
    int changed = 0;
    for (int y = 0; y < now.height - kStatusBand; ++y)
        for (int x = 0; x < now.width; ++x) {
            // Row by row index, the same as in the mask: on a display 1600 wide, x 10 and y 2 give
            // 3210.
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(now.width) + static_cast<size_t>(x);
            if (!m_restless[i] && now.argb[i] != before.argb[i]) ++changed;
        }
    // More than a caret or a hover mark.
    return changed > 200;
}

// Runs one command from start to finish. It must be called with the menus closed, and reopen must
// bring the item back into reach and update its place, since the planned coordinates may be out of
// date.
void MenuScan::Try(const std::string& where, const MenuScanItem& planned,
                   const std::function<bool(MenuScanItem&)>& reopen) {
    // The state to compare with is taken before reopen, as an open menu would otherwise be part of
    // it.
    const std::set<unsigned> before = WindowIds();
    const auto snapshot = Snapshot();
    // The picture is needed only for the last check below, which is made only when sub-menus are
    // walked.
    const ImageData picture = m_walkSubMenus ? m_session.Screenshot("") : ImageData();
    MenuScanItem item = planned;
    if (!reopen(item)) {
        Note(where + ": the terminal does not answer (the menu does not open)");
        return;
    }
    // Counts greyed items too, but not those that couldn't be reached again.
    ++m_chosen;
    // A greyed item is not clicked; resting the mouse on it must bring a reason into the status
    // bar. Nothing was chosen, so the page needs no restoring on this way out.
    if (item.Greyed()) {
        m_session.MoveMouse(item.x, item.y);
        if (!m_session.WaitUntil([&] { return !m_session.ProbeField("status.prompt").empty(); }, milliseconds(2500)))
            Note(where + ": greyed without a reason in the status bar");
        CloseMenus();
        return;
    }
    // Read while the drop-down is still open: if the same items show after the click, it is only
    // that menu staying open, while other items mean the command opened a menu of its own.
    const std::string dropDown = m_session.ProbeField("menu.items");
    m_session.Click(item.x, item.y);
    auto popupAtCursor = [&] {
        const std::string shown = m_session.ProbeField("menu.items");
        return !shown.empty() && shown != dropDown;
    };
    auto newWindow = [&] {
        for (unsigned id : WindowIds())
            if (!before.count(id)) return true;
        return false;
    };
    // A window, a pop-up menu at the cursor or anything the probe shows.
    bool acted = m_session.WaitUntil(
        [&] { return newWindow() || popupAtCursor() || Snapshot() != snapshot; },
        milliseconds(3000));
    // Must come before the picture is compared, because an open menu alone would change enough
    // pixels to pass for an effect.
    CloseMenus();
    if (!acted && m_walkSubMenus) acted = PixelsChanged(picture);
    if (!acted) {
        // Choosing the checked one of a list (the page in front) keeps it.
        if ((item.flags & kChecked) && !kToggles.count(item.id))
            std::cout << "[scan " << m_page << "] " << where << ": nothing to do here" << std::endl;
        else
            Note(where + ": does nothing");
    }
    CheckShownTexts(where);
    // A switch that did nothing is not chosen again, as there is nothing to put back.
    if (acted && kToggles.count(item.id)) {
        // A notice the switch shows is answered first (a floating bar stays:
        // choosing the switch again takes it away).
        for (int press = 0; press < 2 && newWindow() && !m_session.ProbeField("buttons.shown").empty(); ++press) {
            m_session.Key("Escape");
            m_session.WaitUntil([&] { return m_session.ProbeField("buttons.shown").empty(); }, milliseconds(2000));
        }
        // Put the bar, mode or option back.
        if (reopen(item) && !item.Greyed()) {
            m_session.Click(item.x, item.y);
            // The switch is back when the extra window is gone and the probe fields equal those
            // from before the first click.
            m_session.WaitUntil([&] { return !newWindow() && Snapshot() == snapshot; }, milliseconds(2500));
        }
        CloseMenus();
    }
    // Comes after the switching back, so that a bar the switch has taken away is not reported as a
    // window Esc can't close.
    CloseNewWindows(where, before);
    if (!m_restore())
        Note(where + ": the page cannot be brought back (in front: " + m_session.ProbeField("page.class") + " " +
             m_session.ProbeField("page.id") + ", menu: " + m_session.ProbeField("menu.items") + ", windows: " +
             m_session.ProbeField("buttons.shown") + ")");
}

// Both bounds are included: 0 and 2 scan the first three menus. A last beyond the bar simply ends
// at its last cell, and a menu that doesn't open is noted without stopping the scan.
void MenuScan::ScanMenus(size_t first, size_t last) {
    const std::vector<MenuScanItem> cells = ParseButtons(m_session.ProbeField("menu.bar"));
    if (cells.empty()) Note("no menu bar");
    for (size_t cell = first; cell < cells.size() && cell <= last; ++cell) {
        std::vector<MenuScanItem> items;
        if (!OpenMenu(static_cast<int>(cell), items)) {
            Note("menu " + std::to_string(cell) + " does not open");
            continue;
        }
        // The list was only needed as a plan; WalkItems opens the menu anew for each item and
        // expects it closed. The empty path below stands for the drop-down itself.
        CloseMenus();
        WalkItems(static_cast<int>(cell), {}, items);
    }
}

// Opens a chain of menus and leaves it open, with items holding the innermost list. The path {3,
// 1} opens the fourth item's sub-menu and then the second item's sub-menu inside it; an empty path
// stops at the drop-down. After a failure a menu may still be open, so callers close the menus
// themselves.
bool MenuScan::OpenPath(int cell, const std::vector<size_t>& path, std::vector<MenuScanItem>& items) {
    if (!OpenMenu(cell, items)) return false;
    for (const size_t position : path) {
        if (position >= items.size()) {
            CloseMenus();
            return false;
        }
        const std::string outer = m_session.ProbeField("menu.items");
        // A reference into items, so the list may be replaced only after the move and the click
        // below have used it.
        const MenuScanItem& opener = items[position];
        auto opened = [&] {
            const std::string shown = m_session.ProbeField("menu.items");
            return !shown.empty() && shown != outer;
        };
        // Resting on the item is tried first; the click follows only if no other item list has
        // appeared.
        m_session.MoveMouse(opener.x, opener.y);
        if (!m_session.WaitUntil(opened, milliseconds(2000))) {
            m_session.Click(opener.x, opener.y);
            if (!m_session.WaitUntil(opened, milliseconds(2000))) return false;
        }
        items = ParseMenuItems(m_session.ProbeField("menu.items"));
    }
    return true;
}

// Goes through one menu level depth first. The items are a plan read earlier: each command is
// found again in a freshly opened menu, because the command before it may have changed the menu.
void MenuScan::WalkItems(int cell, const std::vector<size_t>& path, const std::vector<MenuScanItem>& items) {
    for (size_t k = 0; k < items.size(); ++k) {
        const MenuScanItem planned = items[k];
        // A sub-menu with either of the two lowest flag bits set, or any sub-menu when walking
        // them is switched off, falls through to the test below and is passed over.
        if ((planned.flags & kSubMenu) && m_walkSubMenus && !(planned.flags & 0x03)) {
            std::vector<size_t> inner = path;
            inner.push_back(k);
            std::vector<MenuScanItem> subItems;
            const bool opened = OpenPath(cell, inner, subItems);
            if (!opened) {
                // What showed instead, for the finding.
                const std::string where = "menu " + std::to_string(cell) + " sub-menu " + std::to_string(k);
                m_session.Screenshot("sub-menu-" + std::to_string(cell) + "-" + std::to_string(k));
                Note(where + " does not open (shown: " + m_session.ProbeField("menu.items") + ")");
            }
            // The levels below start from closed menus, as Try takes its state for comparison
            // before it opens anything.
            CloseMenus();
            if (opened) WalkItems(cell, inner, subItems);
            continue;
        }
        if ((planned.flags & (kSubMenu | kSeparator)) || planned.id == kExit || planned.id == 0) continue;
        // Asked before the id is recorded, so a skipped command does not end up among the tried
        // ones.
        if (m_skipped.count(planned.id)) continue;
        // A command in two menus reaches the page by the same id: once is enough.
        if (!m_tried.insert(planned.id).second) continue;
        const std::string where = "menu " + std::to_string(cell) + " item " + std::to_string(planned.id);
        // The same item again: its place, else the first item of its id.
        auto reopen = [&](MenuScanItem& now) {
            std::vector<MenuScanItem> fresh;
            if (!OpenPath(cell, path, fresh)) {
                CloseMenus();
                return false;
            }
            // The old place is preferred while it still holds the same id; the search after it
            // covers a menu whose items have shifted.
            if (k < fresh.size() && fresh[k].id == planned.id) {
                now = fresh[k];
                return true;
            }
            for (const MenuScanItem& candidate : fresh)
                if (candidate.id == planned.id) {
                    now = candidate;
                    return true;
                }
            // The menu is open but lacks the item, and Try returns at once on false, so it has to
            // be closed here.
            CloseMenus();
            return false;
        };
        Try(where, planned, reopen);
    }
}

// The buttons go through the same Try as menu items, but without the checks for skipped or already
// tried ids, so a command also found in a menu is tried here again.
void MenuScan::ScanTitleToolBar() {
    const std::vector<MenuScanItem> buttons = ParseButtons(m_session.ProbeField("toolbar.title"));
    if (buttons.empty()) Note("no title tool bar");
    for (const MenuScanItem& planned : buttons) {
        const std::string where = "tool button " + std::to_string(planned.id);
        // There is no menu to open: the button only has to be in the bar still, and its current
        // place is taken. If it has gone, Try notes that the terminal does not answer.
        auto again = [&](MenuScanItem& now) {
            for (const MenuScanItem& button : ParseButtons(m_session.ProbeField("toolbar.title")))
                if (button.id == planned.id) {
                    now = button;
                    return true;
                }
            return false;
        };
        Try(where, planned, again);
    }
}

}  // namespace e2e
