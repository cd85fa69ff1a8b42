// Every item of the main menu, sub-menus' items included, chosen on each
// page kind a trader works on (board, intraday, K-line, F10, information,
// split page): each must open a window or a menu, change what the probe
// shows or what the window shows, or be greyed with its reason in the status
// bar (MenuScan.h). Dialogs it opens are closed with Esc; 退出 and the
// connection commands are left out. Each page kind's walk comes in parts of
// a few menus, so that the parts run side by side.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/MenuScan.h"

namespace {

using e2e::milliseconds;

// 连接主站, 断开连接, 连接到资讯, 断开资讯连接: they change the session itself.
const std::set<unsigned> kConnectionCommands = {30004, 30005, 30034, 30035};

enum class PageKind { Board, Intraday, KLine, F10, Information, Split };

struct WalkPart {
    PageKind page;
    size_t first, last;
};

class MenuWalkScenario : public ::testing::TestWithParam<WalkPart> {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
    }

    bool ChooseQuoteBoard() { return e2e::ChooseQuoteBoard(session); }

    // 资讯's first column of its first enabled sub-menu (演示资讯 →
    // 交易所公告 in the demo folder) opens the information page; the folder
    // holds no item behind the quick codes 71 to 76 offline.
    bool OpenInformationColumn() {
        constexpr size_t kInformationMenu = 5;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::vector<e2e::MenuScanItem> cells = e2e::ParseButtons(session.ProbeField("menu.bar"));
            if (cells.size() <= kInformationMenu) return false;
            session.Click(cells[kInformationMenu].x, cells[kInformationMenu].y);
            if (!session.WaitUntil([&] { return !session.ProbeField("menu.items").empty(); }, milliseconds(3000))) continue;
            const std::string outer = session.ProbeField("menu.items");
            for (const e2e::MenuScanItem& group : e2e::ParseMenuItems(outer)) {
                if (!(group.flags & 0x10) || group.Greyed()) continue;
                session.MoveMouse(group.x, group.y);
                session.WaitUntil([&] { return session.ProbeField("menu.items") != outer; }, milliseconds(2000));
                for (const e2e::MenuScanItem& column : e2e::ParseMenuItems(session.ProbeField("menu.items")))
                    if (column.id != 0 && !column.Greyed() && !(column.flags & 0x810)) {
                        session.Click(column.x, column.y);
                        if (session.WaitForField("page.class", kInfoPageClass, milliseconds(4000))) return true;
                        break;
                    }
                break;
            }
            for (int press = 0; press < 2 && !session.ProbeField("menu.items").empty(); ++press) session.Key("Escape");
        }
        return false;
    }

    // An item of 窗口 by its command: the menu lists the open windows above
    // the saved pages, so that the places of the pages move.
    void ChooseWindowItem(unsigned id) {
        constexpr size_t kWindowMenu = 7;
        const std::vector<e2e::MenuScanItem> cells = e2e::ParseButtons(session.ProbeField("menu.bar"));
        if (cells.size() <= kWindowMenu) return;
        session.Click(cells[kWindowMenu].x, cells[kWindowMenu].y);
        if (!session.WaitUntil([&] { return !session.ProbeField("menu.items").empty(); }, milliseconds(3000))) return;
        for (const e2e::MenuScanItem& item : e2e::ParseMenuItems(session.ProbeField("menu.items")))
            if (item.id == id) return session.Click(item.x, item.y);
        session.Key("Escape");
    }

    bool OnStock(const std::string& id) {
        return session.ProbeField("page.id") == id && session.ProbeField("page.stock") == "600000";
    }

    // Esc steps back (at most three steps) until done; true when it is.
    bool StepBackUntil(const std::function<bool()>& done) {
        for (int press = 0; press < 3 && !done(); ++press) {
            session.Key("Escape");
            session.WaitUntil(done, milliseconds(1500));
        }
        return done();
    }

    // Brings the page of the kind to the front (from wherever the last item
    // left the terminal); true when it is.
    bool Show(PageKind kind) {
        switch (kind) {
        case PageKind::Board:
            return session.ProbeField("page.class") == "CViewReport" || ChooseQuoteBoard();
        case PageKind::Intraday:
            if (StepBackUntil([&] { return OnStock("96"); })) return true;
            return (session.ShowStock("600000") || (ChooseQuoteBoard() && session.ShowStock("600000"))) &&
                   session.WaitForField("page.id", "96", milliseconds(4000));
        case PageKind::KLine:
            if (StepBackUntil([&] { return OnStock("105"); })) return true;
            return (session.ShowStock("600000") || (ChooseQuoteBoard() && session.ShowStock("600000"))) &&
                   session.ShowKLine();
        case PageKind::F10:
            if (session.ProbeField("page.class") == "CViewInfo" && !session.ProbeField("info.page").empty()) return true;
            if (!Show(PageKind::Intraday)) return false;
            for (int press = 0; press < 3 && session.ProbeField("page.class") != "CViewInfo"; ++press) {
                session.Key("F10");
                session.WaitForField("page.class", "CViewInfo", milliseconds(3000));
            }
            return session.ProbeField("page.class") == "CViewInfo";
        case PageKind::Information:
            if (session.ProbeField("page.class") == kInfoPageClass) return true;
            return (Show(PageKind::Board) && OpenInformationColumn()) ||
                   (StepBackUntil([&] { return session.ProbeField("page.class") == kInfoPageClass; }));
        case PageKind::Split:
            if (StepBackUntil([&] { return session.ProbeField("split.units") == kSplitUnits; })) return true;
            if (!Show(PageKind::Board)) return false;
            for (int attempt = 0; attempt < 3 && session.ProbeField("split.units") != kSplitUnits; ++attempt) {
                ChooseWindowItem(kSplitPageItem);
                session.WaitUntil([&] { return session.ProbeField("split.units") == kSplitUnits; }, milliseconds(4000));
            }
            return session.ProbeField("split.units") == kSplitUnits;
        }
        return false;
    }

    static constexpr const char* kInfoPageClass = "CInfoTreeDisp";
    // 窗口 → 3、演示拆分: the demo folder's third saved page.
    static constexpr unsigned kSplitPageItem = 29118;
    static constexpr const char* kSplitUnits = "沪深报价*;走势图*;日线图*;报*";
    e2e::Session session;
};

TEST_P(MenuWalkScenario, EveryEnabledItemChangesWhatTheTraderSees) {
    const WalkPart part = GetParam();
    e2e::SessionOptions options;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    ASSERT_TRUE(Show(part.page)) << session.ProbeField("page.class") << " " << session.ProbeField("page.id");
    const char* names[] = {"board", "intraday", "K-line", "F10", "information", "split"};
    e2e::MenuScan walk(session, names[static_cast<int>(part.page)], [&] { return Show(part.page); });
    walk.WalkSubMenus();
    walk.Skip(kConnectionCommands);
    walk.ScanMenus(part.first, part.last);
    session.Screenshot(std::string("walk-") + names[static_cast<int>(part.page)]);
    std::string all;
    for (const std::string& finding : walk.Findings()) all += "\n  " + finding;
    EXPECT_TRUE(walk.Findings().empty()) << walk.Findings().size() << " findings:" << all;
    EXPECT_GT(walk.Chosen(), 0);
    EXPECT_TRUE(session.Running()) << session.Log();
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The parts walked: each page kind's menus (menu bar positions) in groups
// that take a few minutes each. Left out: the split page's 分析 menu (its
// K-line unit takes the indicator items without a change to see).
std::vector<WalkPart> Parts() {
    std::vector<WalkPart> parts;
    for (PageKind page : {PageKind::Board, PageKind::Intraday, PageKind::KLine, PageKind::F10, PageKind::Information,
                          PageKind::Split})
        for (const auto& [first, last] :
             std::vector<std::pair<size_t, size_t>>{{0, 0}, {1, 1}, {2, 2}, {3, 5}, {6, SIZE_MAX}})
            if (!(first == 2 && page == PageKind::Split)) parts.push_back({page, first, last});
    return parts;
}

std::string PartName(const ::testing::TestParamInfo<WalkPart>& info) {
    const char* names[] = {"Board", "Intraday", "KLine", "F10", "Information", "Split"};
    std::string name = std::string(names[static_cast<int>(info.param.page)]) + "Menus" + std::to_string(info.param.first);
    if (info.param.last != info.param.first) name += info.param.last == SIZE_MAX ? "AndUp" : "To" + std::to_string(info.param.last);
    return name;
}

INSTANTIATE_TEST_SUITE_P(Walk, MenuWalkScenario, ::testing::ValuesIn(Parts()), PartName);

}  // namespace
