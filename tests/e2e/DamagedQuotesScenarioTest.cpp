// The quote board against a hostile quote server whose answers and pushes
// go out with random bytes in their records (half of them, after each
// normal login): for two minutes every row the board shows keeps a day the
// stock can have had. Each row's 开盘, 最高, 最低 and 现价 lie within the
// daily band around its 昨收 (20 %, the widest limit of the demo's shares,
// with a tick of rounding), the high at or above the other three and the
// low at or below them, and 金额 is a figure of the demo's size. Against the
// same server without faults no quote is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"
#include "tests/e2e/ServerPushes.h"

namespace {

// A number from a cell's text ("12.34", "-0.50", "1234.56"); false for an
// empty cell (nothing traded yet shows no figure).
bool CellNumber(const std::string& text, double& out) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '+') ++begin;
    char* end = nullptr;
    out = std::strtod(begin, &end);
    return end != begin;
}

struct RowDay {
    std::string code;
    std::vector<std::string> cells;  // 开盘, 最高, 最低, 现价, 昨收, 金额
};

std::vector<RowDay> BoardDays(const std::string& field) {
    std::vector<RowDay> rows;
    for (const std::string& row : e2e::Split(field, ',')) {
        const size_t equals = row.find('=');
        if (equals == std::string::npos) continue;
        rows.push_back({row.substr(0, equals), e2e::Split(row.substr(equals + 1), '/')});
    }
    return rows;
}

}  // namespace

TEST(DamagedQuotesScenario, TheBoardsCellsStayWithinTheDayForTwoMinutesOfRandomRecords) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::Session session;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        ASSERT_TRUE(server.ServeSession(home, false,
                                        {"--hostile", "29", "--hostile-percent", "50", "--hostile-only", "random-bytes"}))
            << e2e::ReadBytes(server.TracePath());
    };
    options.arguments = {"/StartAutoConnect"};
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, e2e::milliseconds(20000)))
        << e2e::ReadBytes(server.TracePath());
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport", e2e::milliseconds(20000))) << session.Log();

    int probes = 0, checkedRows = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(e2e::milliseconds(1500));
        const std::string field = session.ProbeField("board.day");
        ++probes;
        for (const RowDay& row : BoardDays(field)) {
            ASSERT_EQ(row.cells.size(), 6u) << field;
            double prevClose = 0;
            if (!CellNumber(row.cells[4], prevClose) || prevClose <= 0) continue;
            double prices[4];
            bool traded = true;
            for (int i = 0; i < 4; ++i) traded = traded && CellNumber(row.cells[i], prices[i]) && prices[i] > 0;
            if (!traded) continue;
            const std::string what = row.code + " " + row.cells[0] + "/" + row.cells[1] + "/" + row.cells[2] + "/" +
                                     row.cells[3] + " 昨收 " + row.cells[4];
            for (const double price : prices) {
                EXPECT_LE(price, prevClose * 1.2 + 0.011) << what;
                EXPECT_GE(price, prevClose * 0.8 - 0.011) << what;
            }
            EXPECT_GE(prices[1], prices[0]) << what;
            EXPECT_GE(prices[1], prices[2]) << what;
            EXPECT_GE(prices[1], prices[3]) << what;
            EXPECT_LE(prices[2], prices[0]) << what;
            EXPECT_LE(prices[2], prices[3]) << what;
            double amount = 0;
            if (CellNumber(row.cells[5], amount)) {
                // 金额 in ten thousands of yuan: the demo's shares trade far
                // below ten thousand million yuan a day.
                EXPECT_GE(amount, 0) << what << " 金额 " << row.cells[5];
                EXPECT_LT(amount, 1e6) << what << " 金额 " << row.cells[5];
            }
            ++checkedRows;
        }
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(checkedRows, probes) << "the board showed traded rows";
    // The server did send damaged records, and the terminal told what it
    // left out.
    EXPECT_NE(e2e::RunLog(session).find("丢弃不合理的行情"), std::string::npos) << e2e::RunLog(session);
    session.Stop();
}

TEST(DamagedQuotesScenario, ThePlainServersQuotesAreAllTaken) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::Session session;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        ASSERT_TRUE(server.ServeSession(home, false)) << e2e::ReadBytes(server.TracePath());
    };
    options.arguments = {"/StartAutoConnect"};
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, e2e::milliseconds(20000)))
        << e2e::ReadBytes(server.TracePath());
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport", e2e::milliseconds(20000))) << session.Log();
    // The live quotes fill the board's rows and keep coming for a while.
    int traded = 0;
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            traded = 0;
            for (const RowDay& row : BoardDays(session.ProbeField("board.day"))) {
                double last = 0;
                if (row.cells.size() == 6 && CellNumber(row.cells[3], last) && last > 0) ++traded;
            }
            return traded >= 10;
        },
        e2e::milliseconds(20000)))
        << session.ProbeField("board.day");
    std::this_thread::sleep_for(e2e::milliseconds(20000));
    const std::string log = e2e::RunLog(session);
    EXPECT_EQ(log.find("丢弃不合理的行情"), std::string::npos) << log;
    EXPECT_EQ(log.find("丢弃不合理的财务记录"), std::string::npos) << log;
    session.Stop();
}
