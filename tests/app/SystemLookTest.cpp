/*
 * Checks the colours, brushes and fonts that CSystemLook derives from the system settings, which
 * the tests replace with their own. The settings are shared by the whole process, so a test
 * changes them first and then builds a CSystemLook, or calls UpdateSysColors to bring an existing
 * one up to date. Font presence and text height come from hooks, which makes the results
 * independent of the installed fonts.
 */
#include "app/SystemLook.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/SysColors.h"

namespace {

class SystemLookTest : public ::testing::Test {
protected:
    // Runs even after a failed assertion, so hooks and changed colours do not reach the next test.
    void TearDown() override {
        SetFontQueryHooks(nullptr, nullptr);
        ResetSysColorsForTesting();
    }
};

TEST_F(SystemLookTest, ColourRecordsAndBrushesFollowTheSystemColours) {
    CSystemLook look;
    EXPECT_EQ(look.m_clrBtnFace, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(look.m_colorRecords[0].back, GetSysColor(COLOR_BTNFACE));
    // Record 0 takes the button face as its background, while the others stay white whatever the
    // system colours are.
    for (size_t i = 1; i < look.m_colorRecords.size(); ++i) EXPECT_EQ(look.m_colorRecords[i].back, 0xFFFFFFu);
    for (const auto& r : look.m_colorRecords) {
        EXPECT_EQ(r.text, GetSysColor(COLOR_BTNTEXT));
        EXPECT_EQ(r.brush.GetLogBrush().lbColor, r.back);
    }
    EXPECT_EQ(look.m_selectionBrush.GetLogBrush().lbColor, GetSysColor(COLOR_HIGHLIGHT));

    const int index = COLOR_BTNFACE;
    const COLORREF face = RGB(10, 20, 30);
    SetSysColors(1, &index, &face);
    look.UpdateSysColors();
    EXPECT_EQ(look.m_colorRecords[0].brush.GetLogBrush().lbColor, face);
}

TEST_F(SystemLookTest, LightBrushIsACheckerboardOnlyOnPaletteDisplays) {
    const int indices[] = {COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
    const COLORREF colors[] = {RGB(0xC0, 0xC0, 0xC0), RGB(0xFF, 0xFF, 0xFF)};
    SetSysColors(2, indices, colors);
    CSystemLook look;
    for (int bits : {16, 32}) {
        // The solid colour is the mean of face and highlight, rounded down: (0xC0 + 0xFF) / 2 =
        // 0xDF in each channel.
        look.BuildLightBrush(bits);
        EXPECT_FALSE(look.m_lightIsPattern);
        EXPECT_EQ(look.m_lightBrush.GetLogBrush().lbColor, 0xDFDFDFu);
    }
    look.BuildLightBrush(8);
    EXPECT_TRUE(look.m_lightIsPattern);
    // The two rows have opposite bits, 0101 against 1010, which makes the checkerboard when they
    // alternate.
    EXPECT_EQ(look.m_lightPattern[0], 0x5555);
    EXPECT_EQ(look.m_lightPattern[1], 0xAAAA);
}

TEST_F(SystemLookTest, FontFacesFollowTheMenuFontsCharacterSet) {
    // A Chinese menu font keeps its face.
    {
        CSystemLook look;
        EXPECT_EQ(std::string(look.m_regularFont.LogFont().lfFaceName), "宋体");
        EXPECT_EQ(look.m_boldFont.LogFont().lfWeight, 700);
        EXPECT_EQ(look.m_underlineFont.LogFont().lfUnderline, 1);
        // The text height is the measured height plus 2. The hooks below give 13 and 20, hence 15
        // and 22.
        EXPECT_EQ(look.m_textHeight, 12 + 2);
    }
    LOGFONT menu{};
    menu.lfHeight = -11;
    menu.lfWeight = 400;
    menu.lfCharSet = ANSI_CHARSET;
    std::strcpy(menu.lfFaceName, "Segoe UI");
    SetNonClientMenuFont(menu);
    {
        CSystemLook look;
        // Before the hooks are set, an ANSI menu font leads to this face. Once the hook reports
        // Tahoma as present, Tahoma is taken instead.
        EXPECT_EQ(std::string(look.m_regularFont.LogFont().lfFaceName), "MS Sans Serif");
    }
    // The second hook answers 20 for rotated fonts and 13 for others, so the two heights show
    // which font was measured.
    SetFontQueryHooks([](const char* face) { return std::string(face) == "Tahoma"; },
                      [](const LOGFONT& lf) { return lf.lfEscapement ? 20 : 13; });
    CSystemLook look;
    EXPECT_EQ(std::string(look.m_regularFont.LogFont().lfFaceName), "Tahoma");
    EXPECT_EQ(look.m_textHeight, 15);
    EXPECT_EQ(look.m_verticalTextHeight, 22);
    // The vertical fonts always use Arial.
    EXPECT_EQ(std::string(look.m_verticalFont.LogFont().lfFaceName), "Arial");
    // Escapement counts tenths of a degree anticlockwise: 2700 runs the text downwards, and the
    // caption font's 900 runs it upwards.
    EXPECT_EQ(look.m_verticalFont.LogFont().lfEscapement, 2700);
    EXPECT_EQ(look.m_verticalFont.LogFont().lfOrientation, 900);
    EXPECT_EQ(look.m_verticalCaptionFont.LogFont().lfEscapement, 900);
    // The size still comes from the menu font, although the face does not.
    EXPECT_EQ(look.m_verticalFont.LogFont().lfHeight, -11);
}

}  // namespace
