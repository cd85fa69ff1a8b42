// The screen capture through the real window: 工具 → 屏幕截图... covers the
// screen with its frozen picture; a drag from the lower right to the upper
// left selects a piece, a double-click inside asks for its title, 确定 and a
// path in the save dialog write the piece as a BMP with the title band above
// it and the source band below, and "保存完毕！" follows. A right click drops
// a selection; the capture opens again after a save, and Esc drops a
// selection before it ends the capture.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kToolsMenuX = 433, kMenuBarY = 10;
constexpr int kCaptureItemX = 470, kCaptureItemY = 547;  // the menu's last item

bool OpenCapture(e2e::Session& session) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        session.Click(kToolsMenuX, kMenuBarY);
        session.Click(kCaptureItemX, kCaptureItemY);
        if (session.WaitForField("capture.screen", "|0", e2e::milliseconds(4000))) return true;
        session.Key("Escape");
    }
    return false;
}

uint32_t ReadLE(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

TEST(ScreenCaptureScenario, ADraggedPieceIsSavedWithItsTitleBand) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    ASSERT_TRUE(OpenCapture(session)) << session.ProbeField("capture.screen") << session.Log();
    session.Screenshot("capture-open");

    // A first selection, dropped by the right button.
    session.Drag(700, 600, 900, 700);
    ASSERT_TRUE(session.WaitForField("capture.screen", "701,601,900,700|0")) << session.ProbeField("capture.screen");
    session.Click(1200, 800, 3);
    ASSERT_TRUE(session.WaitForField("capture.screen", "|0")) << session.ProbeField("capture.screen");

    // From the lower right to the upper left: 201 x 151.
    session.Drag(500, 400, 300, 250);
    ASSERT_TRUE(session.WaitForField("capture.screen", "300,250,501,401|0")) << session.ProbeField("capture.screen");
    session.Screenshot("capture-selection");
    session.DoubleClick(400, 320);
    ASSERT_TRUE(session.WaitForField("capture.screen", "300,250,501,401|1")) << session.ProbeField("capture.screen");
    session.Type("Quote board");
    session.Screenshot("capture-title");

    const std::string saveAs = e2e::Utf8(u8"另存为"), done = e2e::Utf8(u8"提示");
    const std::string path = session.Path("piece.bmp");
    // 确定 stands under the selection, at its left edge.
    for (int attempt = 0; attempt < 3 && !session.HasWindow(saveAs); ++attempt) {
        session.Click(320, 401 + 30 + 8);
        session.WaitUntil([&] { return session.HasWindow(saveAs); }, e2e::milliseconds(3000));
    }
    ASSERT_TRUE(session.HasWindow(saveAs)) << session.Log();
    session.Key("ctrl+a");
    session.Type(path);
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(done); })) << session.Log();
    session.Screenshot("capture-saved");
    session.Key("Return");
    ASSERT_TRUE(session.WaitForField("capture.screen", "")) << "the capture ends after saving";

    const std::string file = e2e::ReadBytes(path);
    ASSERT_EQ(file.size(), 54u + 604u * 201u) << "24 bits, 201 wide, 25 + 151 + 25 rows";
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(ReadLE(file, 18), 201u);
    EXPECT_EQ(ReadLE(file, 22), 201u);
    EXPECT_EQ(ReadLE(file, 28) & 0xFFFF, 24u);

    // A second capture opens after the save: Esc drops its selection, a
    // second Esc ends it.
    ASSERT_TRUE(OpenCapture(session)) << session.ProbeField("capture.screen") << session.Log();
    session.Drag(800, 600, 1000, 700);
    ASSERT_TRUE(session.WaitForField("capture.screen", "801,601,1000,700|0")) << session.ProbeField("capture.screen");
    session.Screenshot("capture-again");
    session.Key("Escape");
    ASSERT_TRUE(session.WaitForField("capture.screen", "|0")) << session.ProbeField("capture.screen");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitForField("capture.screen", "")) << "Esc without a selection ends the capture";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
