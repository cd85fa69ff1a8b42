// Numbers that must agree, through the real window on 600000 offline: the
// intraday average line ends at the quote panel's 均价, and F2's price
// table splits the day's volume into 外盘 and 内盘 as the panel does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

class QuoteAgreementScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
        ASSERT_TRUE(session.Start()) << session.Error();
        ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
        ASSERT_TRUE(ShowQuotePanels()) << session.ProbeField("right.strip");
    }
    // 隐藏/显示右小图 beside the intraday chart shows the quote panels (a
    // click can come before the pointer arrived: it is repeated).
    bool ShowQuotePanels() {
        auto shown = [&] { return session.ProbeField("right.strip").rfind("600000,", 0) == 0; };
        for (int tries = 0; tries < 3 && !shown(); ++tries) {
            int left = 0, top = 0, right = 0, bottom = 0;
            session.WaitUntil([&] {
                return e2e::Session::ParseRect(session.ProbeField("right.button"), left, top, right, bottom);
            });
            session.Click((left + right) / 2, (top + bottom) / 2);
            session.WaitUntil(shown, std::chrono::milliseconds(5000));
        }
        return shown();
    }
    void TearDown() override {
        if (session.Running()) {
            EXPECT_EQ(session.Stop(), 0) << session.Log();
        }
    }
    // The number a quote panel's cell shows ("23.68", "1.38万"); NAN when
    // the panel has no such cell or no number in it.
    double PanelValue(const std::string& caption) const {
        for (const std::string& cell : e2e::Split(session.ProbeField("right.values"), ';')) {
            if (cell.compare(0, caption.size() + 1, caption + "=") != 0) continue;
            const std::string text = cell.substr(caption.size() + 1);
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            if (end == text.c_str()) return NAN;
            const std::string unit(end);
            if (unit == "万") return value * 1e4;
            if (unit == "亿") return value * 1e8;
            return unit.empty() ? value : NAN;
        }
        return NAN;
    }
    e2e::Session session;
};

// The line and the panel take one rule, amount / volume: the line's last
// minute and 均价 differ by the panel's rounding at most.
TEST_F(QuoteAgreementScenario, TheIntradayAverageLineEndsAtThePanelsAveragePrice) {
    ASSERT_TRUE(session.WaitUntil([&] {
        return !session.ProbeField("trend.average").empty() && PanelValue("均价") > 0;
    })) << session.ProbeField("trend.average") << " | " << session.ProbeField("right.values");
    session.Screenshot("intraday-average");
    const double line = std::atof(session.ProbeField("trend.average").c_str());
    const double panel = PanelValue("均价");
    EXPECT_NEAR(line, panel, 0.0051) << "line " << line << ", panel " << panel;
}

// F2 shows volume in both of its split columns, and its columns add up to
// the panel's 外盘 and 内盘 (in lots of 100 shares; the panel rounds to
// two decimals of 万).
TEST_F(QuoteAgreementScenario, ThePriceTableSplitsTheVolumeAsThePanelDoes) {
    ASSERT_TRUE(session.WaitUntil([&] { return PanelValue("外盘") > 0 && PanelValue("内盘") > 0; }))
        << session.ProbeField("right.values");
    const double panelOuter = PanelValue("外盘"), panelInner = PanelValue("内盘");
    session.Screenshot("intraday-panel");

    std::string spread;
    for (int attempt = 0; attempt < 3 && spread.empty(); ++attempt) {
        session.Key("F2");
        session.WaitUntil([&] { return !session.ProbeField("detail.spread").empty(); }, std::chrono::milliseconds(6000));
        spread = session.ProbeField("detail.spread");
    }
    // "outer,inner|rows,rows": shares over the levels, then the rows of the
    // page whose 外盘 and 内盘 cells show a number.
    ASSERT_TRUE(session.WaitUntil([&] {
        const auto parts = e2e::Split(session.ProbeField("detail.spread"), '|');
        if (parts.size() != 2) return false;
        const auto rows = e2e::Split(parts[1], ',');
        return rows.size() == 2 && std::atoi(rows[0].c_str()) > 0 && std::atoi(rows[1].c_str()) > 0;
    })) << session.ProbeField("detail.spread");
    session.Screenshot("price-table");
    const auto sums = e2e::Split(e2e::Split(session.ProbeField("detail.spread"), '|')[0], ',');
    ASSERT_EQ(sums.size(), 2u);
    const double outerLots = std::atof(sums[0].c_str()) / 100, innerLots = std::atof(sums[1].c_str()) / 100;
    EXPECT_NEAR(outerLots, panelOuter, 51) << session.ProbeField("detail.spread");
    EXPECT_NEAR(innerLots, panelInner, 51) << session.ProbeField("detail.spread");
}

}  // namespace
