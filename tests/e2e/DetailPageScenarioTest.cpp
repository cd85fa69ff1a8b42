// The detail page through the real window: F1 on a stock's chart lists its
// trades, F2 its volume by price, each under the page's title bar, and Esc
// goes back to the chart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// "kind:code:records:rows" of the detail table in front.
bool DetailShows(e2e::Session& session, const std::string& kind, const std::string& code) {
    const std::string table = session.ProbeField("detail.table");
    const std::string prefix = kind + ":" + code + ":";
    if (table.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string records = table.substr(prefix.size(), table.find(':', prefix.size()) - prefix.size());
    return !records.empty() && records != "0";
}

// The records of the detail table in front; -1 when it shows none.
int DetailRecords(e2e::Session& session) {
    const std::string table = session.ProbeField("detail.table");
    const size_t first = table.find(':'), second = first == std::string::npos ? first : table.find(':', first + 1);
    if (second == std::string::npos) return -1;
    return std::atoi(table.c_str() + second + 1);
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Presses the key until the detail table of the kind shows records, at most
// three times (a key pressed while a page opens can be lost under load).
bool PressUntilDetail(e2e::Session& session, const std::string& key, const std::string& kind,
                      const std::string& code) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        session.Key(key);
        if (session.WaitUntil([&] { return DetailShows(session, kind, code); }, std::chrono::milliseconds(6000)))
            return true;
    }
    return false;
}

TEST(DetailPageScenario, F1ListsTheTradesF2ThePriceLevelsAndEscGoesBack) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    const std::string chartClass = session.ProbeField("page.class");
    const std::string chartKind = session.ProbeField("page.kind");

    ASSERT_TRUE(PressUntilDetail(session, "F1", "97", "600000"))
        << session.ProbeField("detail.table") << " " << session.ProbeField("page.class") << session.Log();
    EXPECT_EQ(session.ProbeField("page.class"), "CViewDetail");
    // The title bar above the table names the stock and the table.
    EXPECT_TRUE(session.WaitUntil([&] { return EndsWith(session.ProbeField("detail.title"), "[600000]-成交明细"); }))
        << session.ProbeField("detail.title");
    session.Screenshot("detail-ticks");

    ASSERT_TRUE(PressUntilDetail(session, "F2", "98", "600000")) << session.ProbeField("detail.table");
    EXPECT_TRUE(session.WaitUntil([&] { return EndsWith(session.ProbeField("detail.title"), "[600000]-分价表"); }))
        << session.ProbeField("detail.title");
    // One row per traded price: 600000 traded between 23.17 and 23.93 today,
    // so at most 77 prices (a price between ticks made a row of its own that
    // showed like its neighbour).
    EXPECT_GT(DetailRecords(session), 20) << session.ProbeField("detail.table");
    EXPECT_LE(DetailRecords(session), 77) << session.ProbeField("detail.table");
    session.Screenshot("detail-price-volume");

    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("page.class") == chartClass; }))
        << session.ProbeField("page.class");
    EXPECT_EQ(session.ProbeField("page.kind"), chartKind);
    EXPECT_EQ(session.ProbeField("page.stock"), "600000");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// On the quote board the keys act on the row the trader chose, not on the
// page's stock: F1 lists that row's trades, F2 its volume by price, F10 shows
// its information; Esc goes back to the board each time.
TEST(DetailPageScenario, F1F2AndF10OnABoardRowActOnThatRowsStock) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000")) << session.ProbeField("board.top");
    const std::string boardClass = session.ProbeField("page.class");
    // Rows are 20 pixels apart from the first row's centre at 100.
    const struct {
        const char* key;
        int row;
        const char* code;
        const char* kind;  // the detail table's kind; empty: the information page
    } cases[] = {{"F1", 10, "600010", "97"}, {"F2", 11, "600011", "98"}, {"F10", 12, "600012", ""}};
    for (const auto& c : cases) {
        session.Click(400, 100 + c.row * 20);
        ASSERT_TRUE(session.WaitForField("board.row", c.code)) << c.key << " " << session.ProbeField("board.row");
        if (*c.kind) {
            ASSERT_TRUE(PressUntilDetail(session, c.key, c.kind, c.code))
                << c.key << " " << session.ProbeField("detail.table") << " " << session.ProbeField("page.class");
        } else {
            session.Key(c.key);
            EXPECT_TRUE(session.WaitUntil([&] {
                return session.ProbeField("page.class") == "CViewInfo" && session.ProbeField("page.stock") == c.code;
            })) << session.ProbeField("page.class") << " " << session.ProbeField("page.stock");
        }
        session.Screenshot(std::string("board-") + c.key);
        session.Key("Escape");
        ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("page.class") == boardClass; }))
            << c.key << " " << session.ProbeField("page.class");
    }
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// On an index F1 lists its day minute by minute and F2 every fifth minute,
// each opening at the day's last minute.
TEST(DetailPageScenario, F1AndF2OnAnIndexListItsMinutes) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("1A0001")) << session.ProbeField("page.stock");
    ASSERT_TRUE(PressUntilDetail(session, "F1", "102", "1A0001"))
        << session.ProbeField("detail.table") << " " << session.ProbeField("page.class") << session.Log();
    EXPECT_TRUE(session.WaitUntil([&] { return EndsWith(session.ProbeField("detail.title"), "[1A0001]-大盘一分钟成交明细"); }))
        << session.ProbeField("detail.title");
    EXPECT_GE(DetailRecords(session), 200) << session.ProbeField("detail.table");
    session.Screenshot("detail-index-minutes");

    ASSERT_TRUE(PressUntilDetail(session, "F2", "103", "1A0001")) << session.ProbeField("detail.table");
    EXPECT_TRUE(session.WaitUntil([&] { return EndsWith(session.ProbeField("detail.title"), "[1A0001]-大盘五分钟成交明细"); }))
        << session.ProbeField("detail.title");
    // Every fifth minute and the last one.
    EXPECT_GE(DetailRecords(session), 40) << session.ProbeField("detail.table");
    EXPECT_LE(DetailRecords(session), 60) << session.ProbeField("detail.table");
    session.Screenshot("detail-index-five-minutes");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// Typing a code on the detail page shows that stock's table; the keys stay
// with the page through each new table, so F2, Esc, F1 and a second code work
// as they did the first time.
TEST(DetailPageScenario, ATypedCodeSwitchesTheTableAndTheKeysStayWithThePage) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    const std::string chartClass = session.ProbeField("page.class");
    ASSERT_TRUE(PressUntilDetail(session, "F1", "97", "600000")) << session.ProbeField("detail.table");

    auto typeUntilDetail = [&](const std::string& code) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            session.Type(code);
            session.Key("Return");
            if (session.WaitUntil([&] { return DetailShows(session, "97", code); }, std::chrono::milliseconds(6000)))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(typeUntilDetail("600001")) << session.ProbeField("detail.table");
    EXPECT_TRUE(session.WaitUntil([&] { return EndsWith(session.ProbeField("detail.title"), "[600001]-成交明细"); }))
        << session.ProbeField("detail.title");
    // One press each: a key that found no window with the keyboard is lost.
    session.Key("F2");
    EXPECT_TRUE(session.WaitUntil([&] { return DetailShows(session, "98", "600001"); }))
        << session.ProbeField("detail.table") << " focus " << session.ProbeField("focus.class");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("page.class") == chartClass; }))
        << session.ProbeField("page.class") << " focus " << session.ProbeField("focus.class");
    session.Key("F1");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("page.class") == "CViewDetail"; }))
        << session.ProbeField("page.class");
    ASSERT_TRUE(typeUntilDetail("600002")) << session.ProbeField("detail.table");
    session.Screenshot("detail-typed-code");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// Ctrl+P opens the order detail of the stock shown (its table of trades
// with the five levels, kind 104) under today's title; its menu's 前一日
// shows the day before with that day's trades and 后一日 today again; Esc
// goes back to the chart.
TEST(DetailPageScenario, CtrlPOpensTheOrderDetailAndEscGoesBack) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    const std::string chartClass = session.ProbeField("page.class");
    auto shown = [&] { return session.ProbeField("detail.table").rfind("104:600000:", 0) == 0; };
    for (int attempt = 0; attempt < 3 && !shown(); ++attempt) {
        session.Key("ctrl+p");
        session.WaitUntil(shown, std::chrono::milliseconds(6000));
    }
    ASSERT_TRUE(shown()) << session.ProbeField("detail.table") << " " << session.ProbeField("page.class");
    EXPECT_EQ(session.ProbeField("page.class"), "CViewDetail");
    // The title names the day: today's until another day is chosen.
    EXPECT_TRUE(session.WaitUntil([&] { return EndsWith(session.ProbeField("detail.title"), "[600000]-今日买卖盘明细"); }))
        << session.ProbeField("detail.title");
    session.Screenshot("order-detail");

    // The page's menu steps a day back: the demo's day before, with its
    // trades under its date; a step forward is today again.
    auto chooseFromMenu = [&](int item, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 3 && !done(); ++attempt) {
            session.Click(400, 400, 3);
            e2e::Window menu;
            const bool open = session.WaitUntil([&] {
                for (const e2e::Window& w : session.Windows())
                    if (std::abs(w.x - 400) <= 40 && std::abs(w.y - 400) <= 40 && w.height < 400) {
                        menu = w;
                        return true;
                    }
                return false;
            }, std::chrono::milliseconds(3000));
            if (!open) continue;
            session.Click(menu.x + 50, menu.y + 9 + 20 * item);
            session.WaitUntil(done, std::chrono::milliseconds(6000));
        }
        return done();
    };
    auto dayBefore = [&] {
        return EndsWith(session.ProbeField("detail.title"), "[600000]-2024年12月30日买卖盘明细") &&
               session.ProbeField("detail.table").rfind("104:600000:240:", 0) == 0;
    };
    EXPECT_TRUE(chooseFromMenu(3, dayBefore)) << session.ProbeField("detail.title") << " " << session.ProbeField("detail.table");
    session.Screenshot("order-detail-day-before");
    auto today = [&] { return EndsWith(session.ProbeField("detail.title"), "[600000]-今日买卖盘明细"); };
    EXPECT_TRUE(chooseFromMenu(4, today)) << session.ProbeField("detail.title");

    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("page.class") == chartClass; }))
        << session.ProbeField("page.class");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
