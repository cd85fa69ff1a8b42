/*
 * Runs colour and font scheme files through ApplyColorFontSchemeTo and checks what reaches a
 * CEnvironment. SetUp writes a style file naming one colour and one font scheme and loads the
 * defaults; the tests then write sections under those names and apply them on top. A record is
 * split at semicolons: the first field is its kind (1 colour, 2 font, 8 option), the second the id
 * that picks the item, whatever the text before the equals sign says. Font sizes are multiplied by
 * the zoom on reading and divided by it on saving.
 */
#include "app/ColorFontScheme.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/Environment.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "tests/app/EnvironmentFixture.h"

namespace {

class ColorFontSchemeTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        WriteSetting("windowstyle.ini",
                     "[页面风格]\r\n当前风格=经典\r\n配色模板=黑底\r\n字体模板=大字\r\n"
                     "[经典]\r\n风格ID=3\r\n");
        // The style file has to be on disk before LoadWindowStyle reads it.
        env = std::make_unique<CEnvironment>();
        env->InitColorsAndFonts();
        ASSERT_EQ(env->LoadWindowStyle(), 1);
    }
    void WriteColorScheme(const std::string& lines) { WriteSetting("ColorTempl.cfg", "[黑底]\r\n" + lines); }
    void WriteFontScheme(const std::string& lines) { WriteSetting("FontTempl.cfg", "[大字]\r\n" + lines); }
    // Empty names stand for the schemes the style file gives as current.
    int ApplyCurrent() { return ApplyColorFontSchemeTo(*env, "", "", 3); }

    std::unique_ptr<CEnvironment> env;
};

// After the id come style, width and colour. The colour is a COLORREF with red in the low byte, so
// 255 is pure red and 16777215 (0xFFFFFF) is white.
TEST_F(ColorFontSchemeTest, ColourRecordsSetStyleWidthAndColour) {
    WriteColorScheme("上涨-9=1;9;2;3;255\r\n背景-4=1;4;-1;0;16777215\r\n");
    EXPECT_EQ(ApplyCurrent(), 0);
    const CLineAttr* up = env->FindColorItem(9);
    EXPECT_EQ(up->style, 2);
    EXPECT_EQ(up->width, 3);
    EXPECT_EQ(up->color, RGB(255, 0, 0));
    EXPECT_EQ(env->FindColorItem(4)->color, RGB(255, 255, 255));
}

TEST_F(ColorFontSchemeTest, RecordsForUnknownOrUnlistedIdsAndShortRecordsChangeNothing) {
    WriteColorScheme(
        "a=1;45;0;0;255\r\n"      // no item has id 45
        "b=1;2;0;0;255\r\n"       // "Farrow菜单文本" is not listed
        "c=8;4018;1;1\r\n"        // no option 4018
        "d=1;10;0;0\r\n"          // four fields only
        "e=8;4000\r\n"            // too short for an option record
        "f=2;2001;-20;0;0;0;400;0;0;0;1;0;0;0;0;Arial\r\n"  // font records belong to the font scheme
        "g=7;9;0;0;255\r\n");     // unknown kind
    // Taken before applying, to show that the option records above change no bit.
    const ULONGLONG mask = env->GetOptionMask();
    EXPECT_EQ(ApplyCurrent(), 0);
    // Slots and ids are numbered apart: slot 9 and id 9 hold different colours here.
    EXPECT_EQ(env->GetColorSlot(9)->color, RGB(255, 255, 0));  // the unlisted item keeps its default
    EXPECT_EQ(env->FindColorItem(10)->color, RGB(0, 230, 0));
    EXPECT_EQ(env->FindColorItem(9)->color, RGB(255, 60, 60));
    EXPECT_EQ(env->GetOptionMask(), mask);
    EXPECT_EQ(env->FindFontItem(2001)->font->LogFont().lfHeight, -12);
}

// After the id come the item type, 1 for a bit and 2 for a value, and then the number. So 4014
// sets bit 0x40000, 4013 clears 0x20000, and 4024 stores 30 under key 26170.
TEST_F(ColorFontSchemeTest, OptionRecordsSetClearOrReplaceTheValue) {
    WriteColorScheme(
        "日线图, 自动除权-4014=8;4014;1;2\r\n"        // any non-zero number sets
        "日线图, 显示除权详细文本-4013=8;4013;1;0\r\n"  // 0 clears
        "多日线天数-4024=8;4024;2;30\r\n");
    EXPECT_EQ(ApplyCurrent(), 0);
    EXPECT_TRUE(env->TestOptionMask(0x40000, 0));
    EXPECT_FALSE(env->TestOptionMask(0x20000, 0));
    EXPECT_EQ(env->GetOptionIntByKey(26170), 30);
}

// A complete font record has 16 fields: kind, id and the 14 LOGFONT members in their order, face
// name last. At zoom 1.2 the height -20 becomes -24 and the width -10 becomes -12, while weight,
// italic and character set are taken as written.
TEST_F(ColorFontSchemeTest, FontRecordsAreScaledByTheZoomAndReplaceTheFont) {
    WriteFontScheme(
        "指数条-2001=2;2001;-20;-10;0;0;700;1;0;0;134;0;0;0;0;黑体\r\n"
        "x-45=2;45;-20;0;0;0;400;0;0;0;1;0;0;0;0;Arial\r\n"
        "y-2002=2;2003;-20;0;0;0;400;0;0;0;1;0;0;0\r\n");  // 15 fields: ignored
    env->ChangeFontZoom(1);
    env->ChangeFontZoom(1);  // 1.2
    // Only the address is kept, to show that another font object took the place of this one.
    const CFont* before = env->FindFontItem(2001)->font.get();
    EXPECT_EQ(ApplyCurrent(), 0);
    const CEnvValueItem* item = env->FindFontItem(2001);
    ASSERT_NE(item->font, nullptr);
    EXPECT_NE(item->font.get(), before);
    const LOGFONT& lf = item->font->LogFont();
    EXPECT_EQ(lf.lfHeight, -24);
    EXPECT_EQ(lf.lfWidth, -12);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfCharSet, 134);
    EXPECT_EQ(std::string(lf.lfFaceName), "黑体");
    EXPECT_EQ(env->FindFontItem(2003)->font->LogFont().lfHeight, -16);
}

// The cut toward zero shrinks negative heights too; rounding down would turn -9.9 into -10.
TEST_F(ColorFontSchemeTest, ZoomTruncatesTowardZero) {
    WriteFontScheme("a-2001=2;2001;-9;7;0;0;400;0;0;0;1;0;0;0;0;宋体\r\n");
    env->ChangeFontZoom(1);  // 1.1
    ApplyCurrent();
    EXPECT_EQ(env->FindFontItem(2001)->font->LogFont().lfHeight, -9);  // -9.9
    EXPECT_EQ(env->FindFontItem(2001)->font->LogFont().lfWidth, 7);    // 7.7
}

TEST_F(ColorFontSchemeTest, HeightWrittenAtAZoomReadsBackAtThatZoom) {
    // A scheme writer at zoom 0.9 stores a 9-pixel font as -9 / 0.9 = -10.
    WriteFontScheme("a-2001=2;2001;-10;10;0;0;400;0;0;0;1;0;0;0;0;宋体\r\n");
    // 0.9 has no exact binary form. The product has to come out as 9 and not a hair below it,
    // since the cut toward zero would then leave 8.
    env->ChangeFontZoom(-1);  // 0.9
    ApplyCurrent();
    EXPECT_EQ(env->FindFontItem(2001)->font->LogFont().lfHeight, -9);
    EXPECT_EQ(env->FindFontItem(2001)->font->LogFont().lfWidth, 9);
}

// 12 times 1e30 is far outside int, and converting such a float to int is undefined in C++, so the
// size has to be held to the int limits instead of being cast as it is.
TEST_F(ColorFontSchemeTest, GarbageStoredZoomCannotOverflowTheFontSize) {
    const float huge = 1e30f;
    registry::SetBinary(registry::Root::CurrentUser, kFontSettingsKey, kFontZoomValue, &huge, sizeof huge);
    WriteFontScheme("a-2001=2;2001;-12;12;0;0;400;0;0;0;1;0;0;0;0;宋体\r\n");
    // Built after the registry write so that it takes up the stored zoom. LoadWindowStyle is not
    // called on it, and the schemes are passed by name.
    CEnvironment fresh;
    fresh.InitColorsAndFonts();
    EXPECT_EQ(ApplyColorFontSchemeTo(fresh, "黑底", "大字", 3), 0);
    const LOGFONT& lf = fresh.FindFontItem(2001)->font->LogFont();
    EXPECT_EQ(lf.lfHeight, INT_MIN);
    EXPECT_EQ(lf.lfWidth, INT_MAX);
}

// lfFaceName has 32 chars with the terminator, so 31 of the 40 letters fit.
TEST_F(ColorFontSchemeTest, LongFaceNameIsCutToTheField) {
    const std::string face(40, 'F');
    WriteFontScheme("a-2001=2;2001;-12;0;0;0;400;0;0;0;1;0;0;0;0;" + face + "\r\n");
    ApplyCurrent();
    EXPECT_EQ(std::string(env->FindFontItem(2001)->font->LogFont().lfFaceName), std::string(31, 'F'));
}

// The style file still names the scheme that would give colour 1, so a 2 proves that the argument
// was used.
TEST_F(ColorFontSchemeTest, NamedSchemesWinOverTheCurrentOnes) {
    WriteSetting("ColorTempl.cfg", "[黑底]\r\na=1;9;0;0;1\r\n[白底]\r\na=1;9;0;0;2\r\n");
    EXPECT_EQ(ApplyColorFontSchemeTo(*env, "白底", "", 3), 0);
    EXPECT_EQ(env->FindColorItem(9)->color, 2u);
}

// Without a colour scheme name the call returns -1 and leaves the fonts alone as well, although a
// font scheme is named and present. The style file is rewritten after SetUp has loaded it, so the
// names must be looked up when the schemes are applied.
TEST_F(ColorFontSchemeTest, NoSchemeNameChangesNothing) {
    WriteSetting("windowstyle.ini", "[页面风格]\r\n当前风格=经典\r\n字体模板=大字\r\n[经典]\r\n风格ID=3\r\n");
    WriteFontScheme("a-2001=2;2001;-30;0;0;0;400;0;0;0;1;0;0;0;0;Arial\r\n");
    EXPECT_EQ(ApplyCurrent(), -1);
    EXPECT_EQ(env->FindFontItem(2001)->font->LogFont().lfHeight, -12);
}

// Start-up goes from the defaults to the schemes and then to the ex-rights mode of the main
// profile, so the last step can undo an option the scheme has set.
TEST_F(ColorFontSchemeTest, StartUpLaysSchemesAndExRightsOverTheDefaults) {
    WriteColorScheme("a=1;9;0;0;1\r\nb=8;4015;1;1\r\n");
    WritePrivateProfileString("system", "除权设置", "-1", SettingPath("CorvelStar.ini").c_str());
    CEnvironment fresh;
    EXPECT_EQ(fresh.InitForStartUp(), -1);
    EXPECT_EQ(fresh.GetStyleName(), "经典");
    EXPECT_EQ(fresh.FindColorItem(9)->color, 1u);
    EXPECT_TRUE(fresh.TestOptionMask(kOptionAutoExRights, 0));
    EXPECT_FALSE(fresh.TestOptionMask(kOptionBackwardExRights, 0));  // the profile's mode wins over the scheme
}

// An option saved to the scheme takes the value and writes its line under
// the scheme the main profile names; with none named the value is kept and
// nothing is written. A bit item keeps its value text.
TEST_F(ColorFontSchemeTest, AnOptionSavedToTheSchemeWritesItsLine) {
    EnvOptionItem days(4024, "多日线天数", 26170, EnvOptionItem::kValue, "10");
    EXPECT_FALSE(days.SaveToScheme(8, "30"));
    EXPECT_EQ(days.value, CString("30"));
    EXPECT_TRUE(ReadSetting("ColorTempl.cfg").empty());

    // The key ColorTempl.cfg under [system] holds the scheme name, which becomes the section the
    // line is written to.
    WritePrivateProfileString("system", "ColorTempl.cfg", "黑底", SettingPath("CorvelStar.ini").c_str());
    EXPECT_TRUE(days.SaveToScheme(8, "45"));
    EnvOptionItem bit(4014, "日线图, 自动除权", 0x40000, EnvOptionItem::kBit, "x");
    EXPECT_TRUE(bit.SaveToScheme(8, "1"));
    EXPECT_EQ(bit.value, CString("x"));
    const std::string scheme = ReadSetting("ColorTempl.cfg");
    EXPECT_NE(scheme.find("[黑底]"), std::string::npos) << scheme;
    // The line's name is the item's name and id joined by a hyphen; its value repeats the kind,
    // the id, the item type and the number.
    EXPECT_NE(scheme.find("多日线天数-4024=8;4024;2;45"), std::string::npos) << scheme;
    EXPECT_NE(scheme.find("日线图, 自动除权-4014=8;4014;1;"), std::string::npos) << scheme;
}

// This is no prefix test: "1" is like "123" and "10" is like "1", since one byte decides. An empty
// text on either side gives FALSE, even against another empty one.
TEST(EnvOptionItemTest, StartsLikeComparesTheFirstByteOfTwoNonEmptyTexts) {
    struct Case {
        const char* value;
        const char* text;
        BOOL expected;
    };
    const Case cases[] = {{"1", "1", TRUE}, {"10", "1", TRUE}, {"1", "123", TRUE}, {"0", "1", FALSE},
                          {"", "1", FALSE}, {"1", "", FALSE},  {"", "", FALSE}};
    for (const Case& c : cases) {
        EnvOptionItem item(1, "a", 0, EnvOptionItem::kValue, c.value);
        EXPECT_EQ(item.StartsLike(c.text), c.expected) << c.value << " / " << c.text;
    }
}

}  // namespace

// At zoom 1.25 a -12 font is stored -9 and -9 reads -11; a font read and
// saved untouched keeps the numbers it was read with instead of shrinking
// on every save (-9, -8, ...).
TEST_F(ColorFontSchemeTest, FontLinesAtAZoomAndAnUntouchedFontKeepsItsNumbers) {
    const float zoom = 1.25f;
    registry::SetBinary(registry::Root::CurrentUser, kFontSettingsKey, kFontZoomValue, &zoom, sizeof zoom);
    // Built once the zoom is stored, so it works at 1.25, while env from SetUp stays at 1.0.
    CEnvironment zoomed;
    zoomed.InitColorsAndFonts();
    ASSERT_EQ(zoomed.LoadWindowStyle(), 1);
    CEnvValueItem* item = zoomed.FindFontItem(2001);
    item->ReplaceFont(MakeItemFont("宋体", 12, false));
    // -12 / 1.25 = -9.6, cut to -9. The first 11 characters cover kind, id, height and width.
    EXPECT_EQ(FontSchemeValue(zoomed, *item).Left(11), CString("2;2001;-9;0"));

    WriteFontScheme("a-2001=2;2001;-9;0;0;0;400;0;0;0;1;0;0;0;0;宋体\r\n");
    ApplyColorFontSchemeTo(zoomed, "", "", 3);
    // -9 * 1.25 = -11.25, cut to -11. Dividing that back gives -8.8, so a save that forgot the
    // numbers it had read would write -8.
    EXPECT_EQ(item->font->LogFont().lfHeight, -11);
    EXPECT_EQ(FontSchemeValue(zoomed, *item), CString("2;2001;-9;0;0;0;400;0;0;0;1;0;0;0;0;宋体"));
    ApplyColorFontSchemeTo(*env, "", "", 3);
    EXPECT_EQ(env->FindFontItem(2001)->font->LogFont().lfHeight, -9) << "at zoom 1.0";

    // An item with a null font is saved as zeros and an empty face name.
    CEnvValueItem missing(7, nullptr, "无字体");
    EXPECT_EQ(FontSchemeValue(zoomed, missing), CString("2;7;0;0;0;0;0;0;0;0;0;0;0;0;0;"));
    // A zoom left in the registry would reach environments built later.
    registry::DeleteValue(registry::Root::CurrentUser, kFontSettingsKey, kFontZoomValue);
}
