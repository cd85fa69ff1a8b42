// The indicator template name dialog through the real window: 模板 →
// 另存模板... on 600000's K-line page keeps the dialog open without a name,
// saves the page's indicators under a typed name for the stock alone, lists
// that template when opened again, and 删除 takes it out of AdvanceFile.cfg
// at once, though the dialog is then cancelled.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// The bottom strip's 模板 tab and, in the row it opens, 另存模板....
constexpr int kTemplatesTabX = 65, kSaveTemplateX = 130, kStripY = 941;
// From the dialog's top-left corner: the name box, the stock's own scope,
// the list's first row, 删除, 确定 and 取消.
constexpr int kNameX = 390, kNameY = 20, kStockScopeX = 268, kStockScopeY = 135, kFirstRowX = 60, kFirstRowY = 42;
constexpr int kButtonsY = 237, kDeleteX = 230, kOkX = 355, kCancelX = 475;
constexpr int kTries = 3;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The value of the template's line, without its line end; empty without one.
std::string TemplateLine(const std::string& text, const std::string& name) {
    const size_t at = text.find("\n" + name + "=");
    if (at == std::string::npos) return {};
    const size_t from = at + name.size() + 2;
    std::string line = text.substr(from, text.find('\n', from) - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

class TemplateNameScenario : public ::testing::Test {
protected:
    void SetUp() override { E2E_SKIP_UNLESS_AVAILABLE(); }
    // Opens the dialog from the strip; its top-left corner.
    bool OpenDialog(int& left, int& top) {
        for (int attempt = 0; attempt < kTries && !session.HasWindow(title); ++attempt) {
            session.Click(kTemplatesTabX, kStripY);
            session.Click(kSaveTemplateX, kStripY);
            if (!session.WaitUntil([&] { return session.HasWindow(title); }, e2e::milliseconds(3000)))
                session.MoveMouse(60, 960);
        }
        return session.WindowAt(title, left, top);
    }
    bool Closed() {
        return session.WaitUntil([&] { return !session.HasWindow(title); }, e2e::milliseconds(4000));
    }
    const std::string title = e2e::Utf8(u8"保存指标模板");
    e2e::Session session;
};

TEST_F(TemplateNameScenario, ATemplateSavedForTheStockIsListedAndDeletedAtOnce) {
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", e2e::milliseconds(12000), kTries)) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine()) << session.ProbeField("page.id");
    const std::string file = session.Path("Setting/AdvanceFile.cfg");
    int left = 0, top = 0;
    ASSERT_TRUE(OpenDialog(left, top)) << session.Log();

    // 确定 without a name keeps the dialog.
    session.Click(left + kOkX, top + kButtonsY);
    EXPECT_FALSE(Closed()) << "closed without a name";

    session.Click(left + kNameX, top + kNameY);
    session.Type("T1");
    session.Click(left + kStockScopeX, top + kStockScopeY);
    session.Screenshot("template-name");
    session.Click(left + kOkX, top + kButtonsY);
    ASSERT_TRUE(Closed()) << session.Log();
    // The page's indicators, then the stock's own scope (3), its market type
    // 0x1101 and its code.
    const std::string rule = "|3,4353,600000";
    ASSERT_TRUE(session.WaitUntil([&] {
        const std::string line = TemplateLine(ReadText(file), "T1");
        return line.size() > rule.size() + 1 && line.compare(line.size() - rule.size(), rule.size(), rule) == 0;
    })) << ReadText(file);

    // Opened again it lists the template; 删除 takes it out of the file at
    // once, 取消 then leaves it out.
    ASSERT_TRUE(OpenDialog(left, top)) << session.Log();
    session.Click(left + kFirstRowX, top + kFirstRowY);
    session.Screenshot("template-name-listed");
    session.Click(left + kDeleteX, top + kButtonsY);
    EXPECT_TRUE(session.WaitUntil([&] { return ReadText(file).find("\nT1=") == std::string::npos; }))
        << ReadText(file);
    session.Click(left + kCancelX, top + kButtonsY);
    EXPECT_TRUE(Closed()) << session.Log();
    EXPECT_EQ(ReadText(file).find("\nT1="), std::string::npos);
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
