// 系统 → 数据维护 through the real window. 安装数据: another format clears
// the path, a cancelled file dialog leaves it empty; 执行安装: a .dad file
// of three demo stocks (two of Shanghai, one of Shenzhen) with three days
// each from before the folder's history is installed; their day files then
// start with those days, and the job's report shows in its prompt.
// 生成数据 → 执行生成: every kind unchecked, one stock added through the
// keyboard wizard, all its history written to an exchange file of that one
// stock, and the report.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace {

// Places on the 1600 x 1000 display and inside the sheet.
constexpr int kSystemMenuX = 113, kMenuBarY = 10;
constexpr int kMaintainItemX = 146, kMaintainItemY = 145;
constexpr int kInstallTabX = 120, kInstallTabY = 25;
constexpr int kPathX = 189, kPathY = 125, kFormatX = 247, kFormatY = 67;
constexpr int kExecuteX = 364, kExecuteY = 297;
constexpr int kTries = 3;
constexpr int kResetX = 56, kResetY = 307;
constexpr int kDayCountX = 307, kDayCountY = 161;
constexpr int kOutputX = 334, kOutputY = 125;
constexpr int kBuildX = 401, kBuildY = 307;

constexpr int32_t kDates[] = {20010305, 20010306, 20010307};
const char* const kStocks[] = {"SH600001", "SH600002", "SZ000002"};

void PutI32(std::string& out, int32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); }
void PutF32(std::string& out, float value) { out.append(reinterpret_cast<const char*>(&value), 4); }

// Noon in Shanghai of the date: the same local date in any zone near it.
int32_t NoonOf(int32_t date) {
    std::tm t{};
    t.tm_year = date / 10000 - 1900;
    t.tm_mon = date / 100 % 100 - 1;
    t.tm_mday = date % 100;
    t.tm_hour = 4;
    return static_cast<int32_t>(timegm(&t));
}

// A .dad file: a 16-byte head, then per stock the marker, the code as 8
// characters, 20 bytes, and 32-byte records (time, open, high, low, close,
// volume, amount, 0).
std::string MakeDad() {
    std::string out(16, '\0');
    for (const char* code : kStocks) {
        PutI32(out, -1);
        out.append(code, 8);
        out.append(20, '\0');
        float price = 8.03f;
        for (int32_t date : kDates) {
            PutI32(out, NoonOf(date));
            for (float p : {price, price + 0.2f, price - 0.1f, price + 0.1f}) PutF32(out, p);
            PutF32(out, 1000.f);
            PutF32(out, 803000.f);
            PutI32(out, 0);
            price += 0.1f;
        }
    }
    return out;
}

// The day file of a code in the program folder (found by its name).
std::string DayFileOf(const std::string& home, const std::string& code) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::recursive_directory_iterator it(home + "/data", error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().filename() == code + ".day" && it->path().parent_path().filename() == "day")
            return it->path().string();
    return {};
}

uint32_t FirstDate(const std::string& bytes) {
    uint32_t date = 0;
    if (bytes.size() >= 4) std::memcpy(&date, bytes.data(), 4);
    return date;
}

// Opens 系统 → 数据维护 (retrying a click that came before the menu); the
// sheet's place, false when it did not come.
bool OpenDataSheet(e2e::Session& session, int& x, int& y) {
    const std::string sheet = e2e::Utf8(u8"数据管理");
    bool open = false;
    for (int attempt = 0; attempt < kTries && !open; ++attempt) {
        session.Click(kSystemMenuX, kMenuBarY);
        session.Click(kMaintainItemX, kMaintainItemY);
        open = session.WaitUntil([&] { return session.HasWindow(sheet); }, std::chrono::milliseconds(5000));
        if (!open) session.Key("Escape");
    }
    return open && session.WindowAt(sheet, x, y);
}

TEST(InstallDataScenario, ADadFileInstallsItsStocksAndTheReportShows) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    std::string dadPath;
    std::vector<std::pair<std::string, size_t>> files;  // each day file and its size before
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        dadPath = home + "/import.dad";
        FILE* file = std::fopen(dadPath.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const std::string bytes = MakeDad();
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        for (const char* code : kStocks) {
            const std::string path = DayFileOf(home, code + 2);
            ASSERT_FALSE(path.empty()) << code;
            files.emplace_back(path.substr(home.size()), e2e::ReadBytes(path).size());
        }
    };
    ASSERT_TRUE(session.Start(options)) << session.Error();

    const std::string sheet = e2e::Utf8(u8"数据管理");
    int x = 0, y = 0;
    ASSERT_TRUE(OpenDataSheet(session, x, y)) << session.Log();
    session.Screenshot("data-manage-build-page");
    session.Click(x + kInstallTabX, y + kInstallTabY);
    // Another format clears a typed path; with the program's own format
    // again, 执行安装 on an empty path asks for the file, and a cancel there
    // leaves the path empty and the sheet open.
    session.Click(x + kPathX, y + kPathY);
    session.Type("/tmp/other.dad");
    EXPECT_TRUE(session.WaitForField("focus.text", "/tmp/other.dad")) << session.ProbeField("focus.text");
    session.Click(x + kFormatX, y + kFormatY);
    session.Keys({"Down", "Return"});
    session.Click(x + kPathX, y + kPathY);
    EXPECT_TRUE(session.WaitForField("focus.text", "")) << session.ProbeField("focus.text");
    session.Screenshot("data-manage-farrow-format");
    session.Click(x + kFormatX, y + kFormatY);
    session.Keys({"Up", "Return"});
    const std::string open = e2e::Utf8(u8"打开数据文件");
    for (int attempt = 0; attempt < kTries && !session.HasWindow(open); ++attempt) {
        session.Click(x + kExecuteX, y + kExecuteY);
        session.WaitUntil([&] { return session.HasWindow(open); }, std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(session.HasWindow(open)) << session.Log();
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(open); })) << session.Log();
    EXPECT_TRUE(session.HasWindow(sheet));
    session.Click(x + kPathX, y + kPathY);
    EXPECT_TRUE(session.WaitForField("focus.text", "")) << session.ProbeField("focus.text");

    session.Type(dadPath);
    EXPECT_TRUE(session.WaitForField("focus.text", dadPath)) << session.ProbeField("focus.text");
    session.Screenshot("data-manage-install-page");
    const std::string prompt = e2e::Utf8(u8"信息提示");
    ASSERT_FALSE(session.HasWindow(prompt));
    session.Click(x + kExecuteX, y + kExecuteY);

    auto installed = [&] {
        for (const auto& [relative, before] : files) {
            const std::string bytes = e2e::ReadBytes(session.Home() + relative);
            if (bytes.size() != before + 3 * 40 || FirstDate(bytes) != static_cast<uint32_t>(kDates[0])) return false;
        }
        return true;
    };
    EXPECT_TRUE(session.WaitUntil(installed, std::chrono::milliseconds(20000))) << session.Log();
    // The report comes when the job ends.
    EXPECT_TRUE(session.WaitUntil([&] { return session.HasWindow(prompt); }, std::chrono::milliseconds(10000)))
        << session.Log();
    EXPECT_FALSE(session.HasWindow(sheet));
    session.Screenshot("install-report");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

TEST(InstallDataScenario, TheBuildPageWritesTheStockAddedThroughTheWizard) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    const std::string output = session.Home() + "/built.dfx";
    int x = 0, y = 0;
    ASSERT_TRUE(OpenDataSheet(session, x, y)) << session.Log();
    // 重置 unchecks the market kinds; a code typed over the page goes to the
    // wizard, whose Enter appends the stock.
    session.Click(x + kResetX, y + kResetY);
    session.Click(x + kDayCountX, y + kDayCountY);
    session.Type("600000");
    const std::string wizard = e2e::Utf8(u8"键盘精灵");
    EXPECT_TRUE(session.WaitUntil([&] { return session.HasWindow(wizard); }, std::chrono::milliseconds(5000)))
        << session.Log();
    session.Key("Return");
    session.Click(x + kOutputX, y + kOutputY);
    session.Type(output);
    EXPECT_TRUE(session.WaitForField("focus.text", output)) << session.ProbeField("focus.text");
    session.Screenshot("data-manage-build-choice");
    session.Click(x + kBuildX, y + kBuildY);

    const std::string prompt = e2e::Utf8(u8"信息提示");
    EXPECT_TRUE(session.WaitUntil([&] { return session.HasWindow(prompt); }, std::chrono::milliseconds(20000)))
        << session.Log();
    EXPECT_FALSE(session.HasWindow(e2e::Utf8(u8"数据管理")));
    // The file lists one source file: the added stock's, with its day records.
    const std::string bytes = e2e::ReadBytes(output);
    ASSERT_GT(bytes.size(), 16u) << session.Log();
    int32_t files = 0;
    std::memcpy(&files, bytes.data() + 8, 4);
    EXPECT_EQ(1, files);
    EXPECT_NE(std::string::npos, bytes.find("600000"));
    EXPECT_EQ(std::string::npos, bytes.find("600001"));
    session.Screenshot("build-report");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
