// The quote board against a hostile quote server whose answers and pushes
// go out with random bytes in their records (half of them, after each
// normal login): every board the terminal shows while they come keeps for
// each row a day the stock can have had. Each row's 开盘, 最高, 最低 and 现价 lie within the
// daily band around its 昨收 (20 %, the widest limit of the demo's shares,
// with a tick of rounding), the high at or above the other three and the
// low at or below them, and 金额 is a figure of the demo's size. Against the
// same server without faults no quote is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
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

// The hostile answers the server sent so far (its trace names each).
int HostileAnswersSent(const e2e::LiveServer& server) {
    const std::string trace = e2e::ReadBytes(server.TracePath());
    int sent = 0;
    for (size_t at = trace.find("hostile "); at != std::string::npos; at = trace.find("hostile ", at + 1)) ++sent;
    return sent;
}

// Waits until the board's day figures differ from shown and takes them;
// false when they stayed for the bound.
bool NextBoard(e2e::Session& session, std::string& shown, e2e::milliseconds bound = e2e::milliseconds(20000)) {
    return session.WaitUntil(
        [&] {
            const std::string field = session.ProbeField("board.day");
            if (field == shown) return false;
            shown = field;
            return true;
        },
        bound);
}

// Checks one board against the day rules; the rows that had traded.
int CheckBoardDays(const std::string& field) {
    int checkedRows = 0;
    for (const RowDay& row : BoardDays(field)) {
        EXPECT_EQ(row.cells.size(), 6u) << field;
        if (row.cells.size() != 6) continue;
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
    return checkedRows;
}

}  // namespace

// Every board the terminal shows is checked, until the server has sent
// kDamagedAnswers damaged answers, the terminal has said it refused some,
// and the board has moved kBoardsAfter times since (each damaged record had
// its chance to reach a cell).
TEST(DamagedQuotesScenario, TheBoardsCellsStayWithinTheDayWhileRandomRecordsCome) {
    E2E_SKIP_UNLESS_AVAILABLE();
    constexpr int kDamagedAnswers = 600;
    constexpr int kBoardsAfter = 20;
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

    int boards = 0, boardsAfter = -1, checkedRows = 0;
    std::string shown;
    while (boardsAfter < kBoardsAfter) {
        ASSERT_TRUE(NextBoard(session, shown))
            << "the board stood still after " << boards << " boards, " << HostileAnswersSent(server)
            << " damaged answers\n"
            << session.Log();
        ++boards;
        checkedRows += CheckBoardDays(shown);
        if (::testing::Test::HasFailure()) break;
        if (boardsAfter >= 0)
            ++boardsAfter;
        else if (HostileAnswersSent(server) >= kDamagedAnswers &&
                 e2e::RunLog(session).find("丢弃不合理的行情") != std::string::npos)
            boardsAfter = 0;
    }
    EXPECT_GT(checkedRows, boards) << "the board showed traded rows";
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
    // The live quotes fill the board's rows and keep coming: every quote of
    // a hundred boards in a row was taken.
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
    std::string shown = session.ProbeField("board.day");
    for (int board = 0; board < 100; ++board) ASSERT_TRUE(NextBoard(session, shown)) << board;
    const std::string log = e2e::RunLog(session);
    EXPECT_EQ(log.find("丢弃不合理的行情"), std::string::npos) << log;
    EXPECT_EQ(log.find("丢弃不合理的财务记录"), std::string::npos) << log;
    session.Stop();
}
