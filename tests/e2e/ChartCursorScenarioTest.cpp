// The chart cursor driven by the keyboard in the real window: the K-line
// page's title values follow the cross cursor bar by bar, and the intraday
// page's cursor tags show the cursor minute's time and price.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/MenuScan.h"

namespace {

using e2e::milliseconds;

// The cursor bar of "bar,date"; -1 without a cursor or a K-line page.
int CursorBar(const e2e::Session& session) {
    const std::string text = session.ProbeField("kline.cursor");
    return text.empty() ? -1 : std::atoi(text.c_str());
}

// Every panel's title was drawn for bar.
bool TitlesAt(const std::string& titles, int bar) {
    if (titles.empty()) return false;
    for (const std::string& panel : e2e::Split(titles, ';'))
        if (panel.empty() || std::atoi(panel.c_str()) != bar) return false;
    return true;
}

// "label@x,y;..." (chart.figurebuttons, kline.bottomtabs): each label
// with its centre on the screen.
struct Spot {
    std::string label;
    int x = 0, y = 0;
};
std::vector<Spot> ParseSpots(const std::string& field) {
    std::vector<Spot> spots;
    for (const std::string& item : e2e::Split(field, ';')) {
        const size_t at = item.rfind('@');
        if (at == std::string::npos) continue;
        Spot spot;
        spot.label = item.substr(0, at);
        if (std::sscanf(item.c_str() + at + 1, "%d,%d", &spot.x, &spot.y) == 2) spots.push_back(spot);
    }
    return spots;
}

// "HH:MM" or "HHMM" as minutes of the day; -1 when the text holds no time.
int MinuteOfDay(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    if (digits.size() != 4) return -1;
    const int value = std::atoi(digits.c_str());
    return value / 100 * 60 + value % 100;
}

// The drawn cross cursor of trend.crosscursor ("x,y|time box|value box").
struct TrendCross {
    int x = -1, y = -1;
    int time[4] = {0, 0, 0, 0}, value[4] = {0, 0, 0, 0};
};

bool ParseTrendCross(const std::string& text, TrendCross& c) {
    const std::vector<std::string> parts = e2e::Split(text, '|');
    return parts.size() == 3 && std::sscanf(parts[0].c_str(), "%d,%d", &c.x, &c.y) == 2 &&
           e2e::Session::ParseRect(parts[1], c.time[0], c.time[1], c.time[2], c.time[3]) &&
           e2e::Session::ParseRect(parts[2], c.value[0], c.value[1], c.value[2], c.value[3]);
}

// The share of a box's pixels in the label boxes' blue fill.
double BlueShare(const ImageData& shot, const int box[4]) {
    int blue = 0, all = 0;
    for (int y = std::max(box[1], 0); y < box[3] && y < shot.height; ++y)
        for (int x = std::max(box[0], 0); x < box[2] && x < shot.width; ++x, ++all)
            blue += shot.ColorAt(x, y) == RGB(0, 0, 255);
    return all ? static_cast<double>(blue) / all : 0.0;
}

// The share of a run of pixels (a row when across, else a column) that
// differs between two pictures.
double ChangedShare(const ImageData& a, const ImageData& b, int x, int y, int length, bool across) {
    int changed = 0, all = 0;
    for (int k = 0; k < length; ++k) {
        const int px = across ? x + k : x, py = across ? y : y + k;
        if (px < 0 || py < 0 || px >= a.width || py >= a.height || px >= b.width || py >= b.height) continue;
        ++all;
        changed += (a.Pixel(px, py) & 0xFFFFFF) != (b.Pixel(px, py) & 0xFFFFFF);
    }
    return all ? static_cast<double>(changed) / all : 0.0;
}

// The tag's text is the minute's price (in thousandths of a yuan).
bool ShowsPrice(const std::string& tag, const std::string& units) {
    if (tag.empty() || units.empty()) return false;
    const double shown = std::atof(tag.c_str()) * 1000.0, held = std::atof(units.c_str());
    return held > 0 && shown > held - 5.0 && shown < held + 5.0;
}

class ChartCursorScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
    }
    // The keys go to the page, not to a window under the pointer.
    void PointerAside() { session.MoveMouse(60, 960); }
    void OpenIntraday(const char* code) {
        ASSERT_TRUE(session.ShowStock(code)) << session.ProbeField("page.stock");
        ASSERT_TRUE(session.WaitForField("page.id", "96")) << session.ProbeField("page.id");
    }
    // 工具 → 十字光标 with real clicks.
    bool ChooseCrossCursorItem() {
        constexpr unsigned kCrossCursor = 29801;
        const std::vector<e2e::MenuScanItem> cells = e2e::ParseButtons(session.ProbeField("menu.bar"));
        for (const e2e::MenuScanItem& cell : cells) {
            session.Click(cell.x, cell.y);
            if (!session.WaitUntil([&] { return !session.ProbeField("menu.items").empty(); }, milliseconds(3000)))
                continue;
            for (const e2e::MenuScanItem& item : e2e::ParseMenuItems(session.ProbeField("menu.items")))
                if (item.id == kCrossCursor && !item.Greyed()) {
                    session.Click(item.x, item.y);
                    PointerAside();
                    return true;
                }
            session.Key("Escape");
            session.WaitUntil([&] { return session.ProbeField("menu.items").empty(); }, milliseconds(1500));
        }
        return false;
    }
    e2e::Session session;
};

TEST_F(ChartCursorScenario, KLineTitleValuesFollowTheCursorAcrossTheArrowKeys) {
    ASSERT_TRUE(session.Start()) << session.Error();
    PointerAside();
    OpenIntraday("600000");
    session.Key("F5");
    ASSERT_TRUE(session.WaitForField("page.id", "105")) << session.ProbeField("page.id");
    ASSERT_TRUE(session.WaitUntil([&] { return std::atoi(session.ProbeField("kline.bars").c_str()) > 2; }));
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("kline.title").empty(); }));

    session.Key("Left");
    ASSERT_TRUE(session.WaitUntil([&] { return CursorBar(session) > 1; })) << session.ProbeField("kline.cursor");
    const int last = CursorBar(session);
    ASSERT_TRUE(session.WaitUntil([&] { return TitlesAt(session.ProbeField("kline.title"), last); }))
        << session.ProbeField("kline.title");
    const std::string atLast = session.ProbeField("kline.title");
    session.Screenshot("kline-cursor-last");

    session.Key("Left");
    ASSERT_TRUE(session.WaitUntil([&] { return CursorBar(session) == last - 1; })) << session.ProbeField("kline.cursor");
    EXPECT_TRUE(session.WaitUntil([&] { return TitlesAt(session.ProbeField("kline.title"), last - 1); }))
        << session.ProbeField("kline.title");
    const std::string before = session.ProbeField("kline.title");
    EXPECT_NE(before, atLast) << "the values of another day";
    session.Screenshot("kline-cursor-before-last");

    session.Key("Right");
    ASSERT_TRUE(session.WaitUntil([&] { return CursorBar(session) == last; })) << session.ProbeField("kline.cursor");
    EXPECT_TRUE(session.WaitForField("kline.title", atLast)) << session.ProbeField("kline.title");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// A panel added with "+" describes the cursor's bar with the others, before
// and after the cursor moves; on the first bar, where KDJ's K and D have no
// value yet, its J shows none either (not the 0 of 3*K-2*D).
TEST_F(ChartCursorScenario, EveryPanelTitleDescribesTheBarUnderTheCursor) {
    ASSERT_TRUE(session.Start()) << session.Error();
    PointerAside();
    OpenIntraday("600000");
    session.Key("F5");
    ASSERT_TRUE(session.WaitForField("page.id", "105")) << session.ProbeField("page.id");
    ASSERT_TRUE(session.WaitUntil([&] { return std::atoi(session.ProbeField("kline.bars").c_str()) > 2; }));
    session.Key("Left");
    ASSERT_TRUE(session.WaitUntil([&] { return CursorBar(session) > 1; })) << session.ProbeField("kline.cursor");
    const int panels = static_cast<int>(e2e::Split(session.ProbeField("kline.title"), ';').size());

    // "+" of the lowest panel (button 11 of the figures' title buttons).
    std::vector<Spot> plus;
    for (const Spot& button : ParseSpots(session.ProbeField("chart.figurebuttons")))
        if (button.label.rfind("11:", 0) == 0) plus.push_back(button);
    ASSERT_FALSE(plus.empty()) << session.ProbeField("chart.figurebuttons");
    const auto lowest = std::max_element(plus.begin(), plus.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    session.Click(lowest->x, lowest->y);
    PointerAside();
    ASSERT_TRUE(session.WaitUntil([&] {
        return static_cast<int>(e2e::Split(session.ProbeField("kline.title"), ';').size()) == panels + 1;
    })) << session.ProbeField("kline.title");
    const int bar = CursorBar(session);
    EXPECT_TRUE(session.WaitUntil([&] { return TitlesAt(session.ProbeField("kline.title"), bar); }))
        << bar << ": " << session.ProbeField("kline.title");
    session.Key("Left");
    EXPECT_TRUE(session.WaitUntil([&] { return TitlesAt(session.ProbeField("kline.title"), bar - 1); }))
        << bar - 1 << ": " << session.ProbeField("kline.title");

    // KDJ on the new panel (selected by a click), then the chart's first bar.
    const std::vector<Spot> tabs = ParseSpots(session.ProbeField("kline.bottomtabs"));
    const auto kdj = std::find_if(tabs.begin(), tabs.end(), [](const Spot& tab) { return tab.label == "KDJ"; });
    ASSERT_NE(kdj, tabs.end()) << session.ProbeField("kline.bottomtabs");
    session.Click(lowest->x - 200, lowest->y + 40);
    session.Click(kdj->x, kdj->y);
    PointerAside();
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("kline.params").find("KDJ") != std::string::npos; }))
        << session.ProbeField("kline.params");
    for (int i = 0; i < 16; ++i) session.Key("Down");  // every bar in view
    session.Key("Home");
    ASSERT_TRUE(session.WaitUntil([&] { return CursorBar(session) == 0; })) << session.ProbeField("kline.cursor");
    ASSERT_TRUE(session.WaitUntil([&] { return TitlesAt(session.ProbeField("kline.title"), 0); }))
        << session.ProbeField("kline.title");
    const std::vector<std::string> params = e2e::Split(session.ProbeField("kline.params"), ';');
    const std::vector<std::string> titles = e2e::Split(session.ProbeField("kline.title"), ';');
    bool checked = false;
    for (size_t i = 0; i < params.size() && i < titles.size(); ++i) {
        if (params[i].rfind("KDJ", 0) != 0) continue;
        // "0:<first line>,K,D,J,": none of K, D and J has a value.
        const std::vector<std::string> values = e2e::Split(titles[i].substr(titles[i].find(':') + 1), ',');
        ASSERT_GE(values.size(), 4u) << titles[i];
        for (size_t k = values.size() >= 5 ? values.size() - 4 : 1; k < values.size(); ++k)
            EXPECT_EQ(values[k], "") << "KDJ line " << k << " on the first bar: " << titles[i];
        checked = true;
    }
    EXPECT_TRUE(checked) << session.ProbeField("kline.params");
    session.Screenshot("kline-first-bar-titles");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

TEST_F(ChartCursorScenario, TheDataWindowTextsOfTheLastBarMatchItsClose) {
    ASSERT_TRUE(session.Start()) << session.Error();
    PointerAside();
    OpenIntraday("600000");
    session.Key("F5");
    ASSERT_TRUE(session.WaitForField("page.id", "105")) << session.ProbeField("page.id");
    ASSERT_TRUE(session.WaitUntil([&] { return std::atoi(session.ProbeField("kline.bars").c_str()) > 2; }));
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        session.Key("Left");
        shown = session.WaitUntil([&] { return !session.ProbeField("kline.cursordata").empty(); },
                                  e2e::milliseconds(4000));
    }
    ASSERT_TRUE(shown) << session.Log();
    session.Screenshot("kline-cursor-600000");
    // "date|title|body lines": the date is the cursor bar's; the figure under
    // the cursor gives the rest (the price figure: its close line holds the
    // last bar's close; a line over the candles: its value).
    const std::string data = session.ProbeField("kline.cursordata");
    {
        std::FILE* out = std::fopen(session.Path("kline-cursor-600000.txt").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(data.data(), 1, data.size(), out);
        std::fclose(out);
    }
    const std::vector<std::string> lines = e2e::Split(data, '|');
    ASSERT_GE(lines.size(), 3u) << data;
    const std::string cursor = session.ProbeField("kline.cursor");
    EXPECT_EQ(lines[0], cursor.substr(cursor.find(',') + 1)) << data;
    if (lines.size() >= 11) {
        const std::string closeCaption = "\xca\xd5   \xc5\xcc: ";  // 收   盘: in GBK
        ASSERT_EQ(lines[6].rfind(closeCaption, 0), 0u) << lines[6];
        const double close = std::atof(lines[6].c_str() + closeCaption.size()) * 1000.0;
        const double held = std::atof(session.ProbeField("kline.close").c_str());
        EXPECT_NEAR(close, held, 5.0) << lines[6] << " / " << held;
    } else {
        EXPECT_NE(lines[2].find(':'), std::string::npos) << "a line's name and value: " << data;
    }
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// End steps the intraday page's lower figure: buy/sell force, then the
// news panel, then the volume ratio; Page Down goes
// on to the next stock.
TEST_F(ChartCursorScenario, IntradayEndStepsTheSubFiguresToTheNewsWindowAndPageDownTheStock) {
    ASSERT_TRUE(session.Start()) << session.Error();
    PointerAside();
    OpenIntraday("600000");
    ASSERT_TRUE(session.WaitForField("trend.submode", "0")) << session.ProbeField("trend.submode");
    // The news panel shows (its rows follow the "|"; the demo names no news
    // host, so it ends empty).
    const std::string news = "5|";
    const char* const steps[] = {"1", nullptr, "2"};  // null: the news window
    for (const char* shown : steps) {
        const std::string before = session.ProbeField("trend.submode");
        session.Key("End");
        if (shown) {
            EXPECT_TRUE(session.WaitForField("trend.submode", shown)) << session.ProbeField("trend.submode");
        } else {
            EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("trend.submode").rfind(news, 0) == 0; }))
                << session.ProbeField("trend.submode") << " after " << before;
            session.Screenshot("trend-news-600000");
        }
    }
    session.Key("Next");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("page.stock") != "600000"; }))
        << session.ProbeField("page.stock");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

TEST_F(ChartCursorScenario, IntradayCursorTagsShowTheCursorMinutesTimeAndPrice) {
    ASSERT_TRUE(session.Start()) << session.Error();
    PointerAside();
    OpenIntraday("600000");
    auto cursor = [&] { return e2e::Split(session.ProbeField("trend.cursor"), '|'); };
    ASSERT_TRUE(session.WaitUntil([&] { return cursor().size() == 3; })) << session.ProbeField("trend.cursor");

    session.Key("Left");
    ASSERT_TRUE(session.WaitUntil([&] {
        const std::vector<std::string> c = cursor();
        return c.size() == 3 && std::atoi(c[0].c_str()) > 0 && !c[1].empty() && !c[2].empty();
    })) << session.ProbeField("trend.cursor");
    std::vector<std::string> first = cursor();
    const int minute = std::atoi(first[0].c_str());
    EXPECT_GE(MinuteOfDay(first[1]), 0) << first[1];
    EXPECT_TRUE(ShowsPrice(first[2], session.ProbeField("trend.price"))) << first[2];
    session.Screenshot("trend-cursor");

    session.Key("Left");
    ASSERT_TRUE(session.WaitUntil([&] { return std::atoi(cursor()[0].c_str()) == minute - 1; }))
        << session.ProbeField("trend.cursor");
    const std::vector<std::string> second = cursor();
    const int step = MinuteOfDay(first[1]) - MinuteOfDay(second[1]);
    // One minute earlier, or across the midday break (13:00 back to 11:30).
    EXPECT_TRUE(step == 1 || step == 90) << first[1] << " -> " << second[1];
    EXPECT_TRUE(ShowsPrice(second[2], session.ProbeField("trend.price"))) << second[2];
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// 工具 → 十字光标 on the index chart shows the whole cross cursor at once
// (both lines and both value boxes, as the Left key does); chosen again it
// takes the cursor away, and the next Left draws a whole one again.
TEST_F(ChartCursorScenario, TheCrossCursorItemDrawsTheCursorOnTheIndexChart) {
    ASSERT_TRUE(session.Start()) << session.Error();
    PointerAside();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    session.Key("F3");
    ASSERT_TRUE(session.WaitForField("page.id", "18")) << session.ProbeField("page.id");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("trend.steepest").empty(); }));
    ASSERT_EQ(session.ProbeField("trend.crosscursor"), "");
    session.WaitUntil([] { return false; }, milliseconds(800));
    const ImageData before = session.Screenshot("index-cross-before");

    // Both lines cross the chart and both boxes are filled, in one picture
    // taken after the page settled.
    auto drawnWhole = [&](const char* name, TrendCross& c) {
        if (!session.WaitUntil([&] { return ParseTrendCross(session.ProbeField("trend.crosscursor"), c); }))
            return ::testing::AssertionFailure() << "no cursor: " << session.ProbeField("trend.crosscursor");
        session.WaitUntil([] { return false; }, milliseconds(800));
        const ImageData shot = session.Screenshot(name);
        ParseTrendCross(session.ProbeField("trend.crosscursor"), c);
        const double timeBox = BlueShare(shot, c.time), valueBox = BlueShare(shot, c.value);
        const double row = ChangedShare(before, shot, c.x - 300, c.y, 290, true);
        const double column = ChangedShare(before, shot, c.x, c.time[1] - 300, 290, false);
        if (timeBox < 0.3 || valueBox < 0.3 || row < 0.5 || column < 0.5)
            return ::testing::AssertionFailure() << "time box " << timeBox << ", value box " << valueBox << ", row "
                                                 << row << ", column " << column << " at "
                                                 << session.ProbeField("trend.crosscursor");
        return ::testing::AssertionSuccess();
    };
    TrendCross on;
    ASSERT_TRUE(ChooseCrossCursorItem());
    ASSERT_TRUE(drawnWhole("index-cross-menu", on));

    ASSERT_TRUE(ChooseCrossCursorItem());
    EXPECT_TRUE(session.WaitForField("trend.crosscursor", "")) << session.ProbeField("trend.crosscursor");
    session.WaitUntil([] { return false; }, milliseconds(800));
    const ImageData off = session.Screenshot("index-cross-off");
    EXPECT_LT(BlueShare(off, on.time), 0.05);
    EXPECT_LT(BlueShare(off, on.value), 0.05);

    session.Key("Left");
    TrendCross again;
    EXPECT_TRUE(drawnWhole("index-cross-left", again));
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
