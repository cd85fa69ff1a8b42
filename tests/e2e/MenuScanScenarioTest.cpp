// Every menu item and title-bar tool button, chosen once on the board, on a
// K-line page and on an index page (MenuScan.h says what each must do).
// Each page kind's scan comes in parts of a few menus, so that the parts run
// side by side and none takes more than a few minutes.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "tests/e2e/MenuScan.h"

namespace {

using e2e::milliseconds;

class MenuScanScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
    }

    // Esc steps back until the page is the one wanted (at most three steps),
    // then the page's own key.
    bool BackTo(const std::string& id, const std::string& key) {
        for (int press = 0; press < 3 && session.ProbeField("page.id") != id; ++press) {
            session.Key("Escape");
            session.WaitForField("page.id", id, milliseconds(1500));
        }
        if (session.ProbeField("page.id") != id && !key.empty()) {
            session.Key(key);
            session.WaitForField("page.id", id, milliseconds(4000));
        }
        return session.ProbeField("page.id") == id;
    }

    bool ChooseQuoteBoard() { return e2e::ChooseQuoteBoard(session); }

    void Report(const e2e::MenuScan& scan) {
        std::string all;
        for (const std::string& finding : scan.Findings()) all += "\n  " + finding;
        EXPECT_TRUE(scan.Findings().empty()) << scan.Findings().size() << " findings:" << all;
        std::cout << "[scan] " << scan.Chosen() << " items chosen" << std::endl;
        EXPECT_GE(scan.Chosen(), atLeast);
        EXPECT_TRUE(session.Running()) << session.Log();
        EXPECT_EQ(session.Stop(), 0) << session.Log();
    }

    void ScanKLine(size_t first, size_t last, bool toolBar);

    e2e::Session session;
    // The items and buttons a scan has to choose at least (fewer means that
    // menus failed to open or the bar lost its buttons).
    int atLeast = 11;
};

// Which page a part of the scan runs on and which menus (menu bar positions)
// it chooses from: the parts run side by side, each on its own display.
enum class PageKind { Board, KLine, Index };
struct ScanPart {
    const char* name;
    PageKind page;
    size_t first, last;
    bool toolBar;
    int atLeast;
};

class MenuScanPart : public MenuScanScenario {
protected:
    void Run(const ScanPart& part);
    void ScanBoard(const ScanPart& part);
    void ScanIndex(const ScanPart& part);
    void Scan(e2e::MenuScan& scan, const ScanPart& part, const std::string& shot) {
        scan.ScanMenus(part.first, part.last);
        if (part.toolBar) scan.ScanTitleToolBar();
        session.Screenshot(shot);
        Report(scan);
    }
};

void MenuScanPart::ScanBoard(const ScanPart& part) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    const std::string board = session.ProbeField("page.id");
    e2e::MenuScan scan(session, "board", [&] {
        if (BackTo(board, "")) return true;
        return ChooseQuoteBoard() && session.WaitForField("page.id", board, milliseconds(4000));
    });
    Scan(scan, part, "scan-board-end");
}

// The K-line page has the most items that open windows and pages.
void MenuScanScenario::ScanKLine(size_t first, size_t last, bool toolBar) {
    ASSERT_TRUE(session.Start()) << session.Error();
    auto kline = [&] {
        if (session.ProbeField("page.id") == "105" && session.ProbeField("page.stock") == "600000") return true;
        if (session.ShowStock("600000") && session.ShowKLine()) return true;
        // From a page that takes no codes: the board first.
        return ChooseQuoteBoard() && session.ShowStock("600000") && session.ShowKLine();
    };
    ASSERT_TRUE(kline()) << session.ProbeField("page.id");
    e2e::MenuScan scan(session, "K-line", kline);
    scan.ScanMenus(first, last);
    if (toolBar) scan.ScanTitleToolBar();
    session.Screenshot("scan-kline-end");
    Report(scan);
}

void MenuScanPart::ScanIndex(const ScanPart& part) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    session.Key("F3");
    ASSERT_TRUE(session.WaitForField("page.id", "18")) << session.ProbeField("page.id");
    e2e::MenuScan scan(session, "index", [&] { return BackTo("18", "F3") || (ChooseQuoteBoard() && BackTo("18", "F3")); });
    Scan(scan, part, "scan-index-end");
}

void MenuScanPart::Run(const ScanPart& part) {
    atLeast = part.atLeast;
    switch (part.page) {
        case PageKind::Board: ScanBoard(part); break;
        case PageKind::KLine: ScanKLine(part.first, part.last, part.toolBar); break;
        case PageKind::Index: ScanIndex(part); break;
    }
}

// Every menu of the bar (nine) and the title tool bar on each page kind,
// with about three quarters of the items each chose when it was cut so;
// plain cases (not parameterised ones), so that each has a name CTest can
// be told about (tests/e2e/LongScenarios.cmake).
#define MENU_SCAN_PART(name, page, first, last, toolBar, least) \
    TEST_F(MenuScanPart, name) { Run(ScanPart{#name, PageKind::page, first, last, toolBar, least}); }
MENU_SCAN_PART(OnTheBoardMenus0To2, Board, 0, 2, false, 28)
MENU_SCAN_PART(OnTheBoardMenus3To5, Board, 3, 5, false, 17)
MENU_SCAN_PART(OnTheBoardMenus6, Board, 6, 6, false, 14)
MENU_SCAN_PART(OnTheBoardMenus7, Board, 7, 7, false, 7)
MENU_SCAN_PART(OnTheBoardMenus8AndUp, Board, 8, SIZE_MAX, false, 4)
MENU_SCAN_PART(OnTheBoardTheToolBar, Board, SIZE_MAX, SIZE_MAX, true, 13)
MENU_SCAN_PART(OnAKLinePageMenus0To1, KLine, 0, 1, false, 10)
MENU_SCAN_PART(OnAKLinePageMenus2, KLine, 2, 2, false, 17)
MENU_SCAN_PART(OnAKLinePageMenus3, KLine, 3, 3, false, 9)
MENU_SCAN_PART(OnAKLinePageMenus4To5, KLine, 4, 5, false, 8)
MENU_SCAN_PART(OnAKLinePageMenus6, KLine, 6, 6, false, 14)
MENU_SCAN_PART(OnAKLinePageMenus7, KLine, 7, 7, false, 9)
MENU_SCAN_PART(OnAKLinePageMenus8AndUp, KLine, 8, SIZE_MAX, false, 4)
MENU_SCAN_PART(OnAKLinePageTheToolBar, KLine, SIZE_MAX, SIZE_MAX, true, 13)
MENU_SCAN_PART(OnAnIndexPageMenus0To2, Index, 0, 2, false, 28)
MENU_SCAN_PART(OnAnIndexPageMenus3To5, Index, 3, 5, false, 17)
MENU_SCAN_PART(OnAnIndexPageMenus6, Index, 6, 6, false, 14)
MENU_SCAN_PART(OnAnIndexPageMenus7, Index, 7, 7, false, 8)
MENU_SCAN_PART(OnAnIndexPageMenus8AndUp, Index, 8, SIZE_MAX, false, 4)
MENU_SCAN_PART(OnAnIndexPageTheToolBar, Index, SIZE_MAX, SIZE_MAX, true, 13)
#undef MENU_SCAN_PART

}  // namespace
