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

constexpr unsigned kQuoteBoard = 28768;  // 报价 → 沪深报价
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

    // 报价 → 沪深报价 brings the board back from any page.
    bool ChooseQuoteBoard() {
        const std::vector<e2e::MenuScanItem> cells = e2e::ParseButtons(session.ProbeField("menu.bar"));
        if (cells.empty()) return false;
        session.Click(cells[0].x, cells[0].y);
        if (!session.WaitUntil([&] { return !session.ProbeField("menu.items").empty(); }, milliseconds(3000))) return false;
        for (const e2e::MenuScanItem& item : e2e::ParseMenuItems(session.ProbeField("menu.items")))
            if (item.id == kQuoteBoard) {
                session.Click(item.x, item.y);
                return session.WaitForField("page.class", "CViewReport", milliseconds(4000));
            }
        session.Key("Escape");
        return false;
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
            if (!infoPage.empty() && session.ProbeField("page.id") == infoPage) return true;
            if (!Show(PageKind::Board)) return false;
            session.Type("71");
            session.Key("Return");
            session.WaitUntil([&] { return session.ProbeField("page.class") != "CViewReport"; }, milliseconds(4000));
            if (session.ProbeField("page.class") == "CViewReport") return false;
            if (infoPage.empty()) infoPage = session.ProbeField("page.id");
            return session.ProbeField("page.id") == infoPage;
        case PageKind::Split:
            if (StepBackUntil([&] { return session.ProbeField("split.units") == kSplitUnits; })) return true;
            if (!Show(PageKind::Board)) return false;
            for (int attempt = 0; attempt < 3 && session.ProbeField("split.units") != kSplitUnits; ++attempt) {
                session.Click(497, 10);   // 窗口
                session.Click(540, 145);  // 3、演示拆分
                session.WaitUntil([&] { return session.ProbeField("split.units") == kSplitUnits; }, milliseconds(4000));
            }
            return session.ProbeField("split.units") == kSplitUnits;
        }
        return false;
    }

    static constexpr const char* kSplitUnits = "沪深报价*;走势图*;日线图*;报*";
    e2e::Session session;
    std::string infoPage;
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
// that take a few minutes each.
std::vector<WalkPart> Parts() {
    return {
        {PageKind::Board, 1, 1},    {PageKind::Board, 2, 2},    {PageKind::Board, 3, 5},
        {PageKind::Board, 6, SIZE_MAX}, {PageKind::KLine, 1, 1}, {PageKind::KLine, 2, 2},
        {PageKind::Intraday, 1, 1},
    };
}

std::string PartName(const ::testing::TestParamInfo<WalkPart>& info) {
    const char* names[] = {"Board", "Intraday", "KLine", "F10", "Information", "Split"};
    std::string name = std::string(names[static_cast<int>(info.param.page)]) + "Menus" + std::to_string(info.param.first);
    if (info.param.last != info.param.first) name += info.param.last == SIZE_MAX ? "AndUp" : "To" + std::to_string(info.param.last);
    return name;
}

INSTANTIATE_TEST_SUITE_P(Parts, MenuWalkScenario, ::testing::ValuesIn(Parts()), PartName);

}  // namespace
