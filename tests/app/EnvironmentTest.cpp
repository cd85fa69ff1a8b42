/*
 * Exercises CEnvironment: its colour, font, option and indicator line items, the option mask, the
 * cursors and the font zoom. Tests on items start from Built(), because lookups find nothing until
 * InitColorsAndFonts has run. The zoom takes another path: it comes from the registry and goes
 * back there through SaveFontZoom or the destructor. Those tests therefore store bytes before they
 * construct an environment, and use inner scopes to make the destructor run before they read the
 * registry again.
 */
#include "app/Environment.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "app/DataTipStyle.h"
#include "platform/Registry.h"
#include "platform/SysColors.h"
#include "tests/app/EnvironmentFixture.h"

namespace {

class EnvironmentTest : public EnvironmentFixture {
protected:
    // The constructor alone leaves the item lists without entries, so this adds the
    // InitColorsAndFonts call that the item tests depend on.
    std::unique_ptr<CEnvironment> Built() {
        auto env = std::make_unique<CEnvironment>();
        env->InitColorsAndFonts();
        return env;
    }
    // Takes raw bytes and not a float, so that a test can also store values of the wrong length.
    static void StoreZoomBytes(const std::string& bytes) {
        registry::SetBinary(registry::Root::CurrentUser, kFontSettingsKey, kFontZoomValue, bytes.data(),
                            bytes.size());
    }
    // The registry value is the four bytes of the float as they lie in memory.
    static void StoreZoom(float zoom) { StoreZoomBytes(std::string(reinterpret_cast<const char*>(&zoom), 4)); }
    // An empty optional means that no value exists, which lets a test tell "never written" from
    // "written as 1.0".
    static std::optional<std::string> StoredZoomBytes() {
        return registry::GetBinary(registry::Root::CurrentUser, kFontSettingsKey, kFontZoomValue);
    }
    // Copies sizeof f bytes, so the string must hold at least four. The copy avoids reading a
    // float through a char pointer.
    static float AsFloat(const std::string& bytes) {
        float f = 0;
        std::memcpy(&f, bytes.data(), sizeof f);
        return f;
    }
};

TEST_F(EnvironmentTest, ColourLookupProbesThePositionThenScans) {
    auto env = Built();
    // Position 4 of the list holds "上涨" (id 9); "背景" (id 4) is found by the scan.
    ASSERT_GT(env->GetColorItemList().size(), 4u);
    EXPECT_EQ(env->GetColorItemList()[4]->id, 9);
    ASSERT_NE(env->FindColorItem(4), nullptr);
    EXPECT_EQ(env->FindColorItem(4)->name, "背景");
    // 2 and 3 are positions in the list but the ids of no item, so a probe that trusted the
    // position without comparing the id would fail here.
    for (SHORT id : {2, 3, 45, -1, 141}) EXPECT_EQ(env->FindColorItem(id), nullptr) << id;
    EXPECT_EQ(env->FindColorItem(9)->color, RGB(255, 60, 60));
    EXPECT_EQ(env->FindColorItem(10)->color, RGB(0, 230, 0));
    EXPECT_EQ(env->FindColorItem(4)->color, RGB(0, 0, 0));
}

TEST_F(EnvironmentTest, IndicatorLineItemsByIndexAndFormulaLookUpsWithoutALibrary) {
    auto env = Built();
    const auto& lines = env->GetIndicatorLines();
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(env->GetLineColorItem(0), lines[0].get());
    // With 23 lines the valid indexes run from 0 to 22; one step outside on either side gives
    // null.
    EXPECT_EQ(env->GetLineColorItem(22), lines[22].get());
    EXPECT_EQ(env->GetLineColorItem(23), nullptr);
    EXPECT_EQ(env->GetLineColorItem(-1), nullptr);
    // No formula library (and no formula code here): nulls and empty texts.
    EXPECT_EQ(env->FindFormulaExpression("MA", 1), nullptr);
    // Both calls start from a non-empty name, so the empty text has to come from the lookup and
    // not from the argument.
    CString name = "kept";
    EXPECT_EQ(env->GetSharedFormulaNameAt(name, 0), "");
    name = "kept";
    EXPECT_EQ(env->GetAdjacentSharedFormulaName(name, "MA", TRUE), "");
}

TEST_F(EnvironmentTest, LookupsBeforeTheItemsAreBuiltFindNothing) {
    // Deliberately not Built(): the item lists have no entries yet, and each lookup has to cope
    // with that.
    CEnvironment env;
    EXPECT_EQ(env.FindColorItem(4), nullptr);
    EXPECT_EQ(env.FindFontItem(2001), nullptr);
    EXPECT_EQ(env.FindOptionItem(4000), nullptr);
    EXPECT_EQ(env.GetOptionIntByKey(26170), 0);
    // A colour slot can be used even now: slot 0 is white and carries the id -1, so callers may
    // dereference it.
    EXPECT_EQ(env.GetColorSlot(0)->color, 0xFFFFFFu);
    EXPECT_EQ(env.GetColorSlot(0)->id, -1);
}

TEST_F(EnvironmentTest, DefaultOptionMaskAndValues) {
    auto env = Built();
    EXPECT_EQ(env->GetOptionMask(), 0x615310FAull);
    // Only the low 32 bits of the default are compared here.
    EXPECT_EQ(GetDefaultOptionMask() & 0xFFFFFFFFull, 0x615310FAull);
    EXPECT_TRUE(env->TestOptionMask(kOptionShowExRightsText, 0));
    EXPECT_FALSE(env->TestOptionMask(kOptionAutoExRights, 0));
    // An empty mask tests as false, although "every given bit is set" would hold trivially for it.
    EXPECT_FALSE(env->TestOptionMask(0, 0));
    EXPECT_EQ(env->GetOptionIntByKey(26170), 10);  // 多日线天数
    EXPECT_EQ(env->GetOptionIntByKey(26228), 131194);
    EXPECT_EQ(env->GetOptionIntByKey(12345), 0);
    EXPECT_EQ(env->m_barClampCount, 3);
}

TEST_F(EnvironmentTest, OptionMaskOperationsWorkOnBothWords) {
    CEnvironment env;
    // The first argument is the low word and the second the high word of one 64-bit mask.
    env.SetOptionMask(0x5, 0x80000000u);
    EXPECT_TRUE(env.TestOptionMask(0x5, 0x80000000u));
    EXPECT_TRUE(env.TestOptionMask(0, 0x80000000u));
    EXPECT_FALSE(env.TestOptionMask(0x7, 0));  // every given bit must be set
    // Taking bit 0 from 0x5 leaves 0x4, and the high word becomes zero, so the whole mask equals
    // 4.
    env.ClearOptionMask(0x1, 0x80000000u);
    EXPECT_EQ(env.GetOptionMask(), 0x4ull);
    // Bit 32 of the mask is bit 0 of the high word, which is why the next check passes 1 as its
    // second argument. The old 0x4 must be gone, since this call replaces and does not add.
    env.ReplaceOptionMask(0x100000000ull);
    EXPECT_TRUE(env.TestOptionMask(0, 1));
    EXPECT_FALSE(env.TestOptionMask(0x4, 0));
}

TEST_F(EnvironmentTest, ExRightsModesSetTheOptionBits) {
    // Mode -1 is automatic without backward, 1 is automatic with backward, and 0 switches both
    // off.
    struct Case {
        int mode;
        bool automatic;
        bool backward;
    };
    for (const Case& c : {Case{-1, true, false}, Case{1, true, true}, Case{0, false, false}}) {
        CEnvironment env;
        // The mask is not empty before the call, so the expected bits must come from the mode and
        // not from a blank start.
        env.ReplaceOptionMask(c.mode == 0 ? 0xC0000 : 0x80000);
        env.ApplyExRightsMode(c.mode);
        // The conversion to bool folds any nonzero result to true, so the comparison does not
        // depend on which value stands for "set".
        EXPECT_EQ(bool(env.TestOptionMask(kOptionAutoExRights, 0)), c.automatic) << c.mode;
        EXPECT_EQ(bool(env.TestOptionMask(kOptionBackwardExRights, 0)), c.backward) << c.mode;
    }
}

TEST_F(EnvironmentTest, DefaultCopiesAreIndependentOfTheItems) {
    auto env = Built();
    CLineAttr* up = env->FindColorItem(9);
    // Changes the live item only; the default copy with the same id must still hold the colour it
    // was built with.
    up->color = RGB(1, 2, 3);
    const auto& copies = env->GetDefaultColorCopies();
    auto copy = std::find_if(copies.begin(), copies.end(), [](const auto& c) { return c->id == 9; });
    ASSERT_NE(copy, copies.end());
    EXPECT_EQ((*copy)->color, RGB(255, 60, 60));

    CEnvValueItem* font = env->FindFontItem(2001);
    const auto& fontCopies = env->GetDefaultFontCopies();
    auto fontCopy = std::find_if(fontCopies.begin(), fontCopies.end(), [](const auto& c) { return c->id == 2001; });
    ASSERT_NE(fontCopy, fontCopies.end());
    ASSERT_NE((*fontCopy)->font, nullptr);
    // Equal contents would not be enough for a font: a shared object would let a change to the
    // item's font reach the default.
    EXPECT_NE((*fontCopy)->font.get(), font->font.get());
    EXPECT_EQ(std::string((*fontCopy)->font->LogFont().lfFaceName), "宋体");

    EXPECT_EQ(env->GetDefaultOptionCopies().size(), 53u);
}

TEST_F(EnvironmentTest, SystemColoursAreReadWhenTheTableIsBuilt) {
    const int index = COLOR_BTNFACE;
    const COLORREF changed = RGB(1, 1, 1);
    // The colour is changed before the build and put back before the lookup. If the item asked the
    // system on each access, it would return the restored colour and the check would fail.
    SetSysColors(1, &index, &changed);
    auto env = Built();
    const COLORREF restored = RGB(212, 208, 200);
    SetSysColors(1, &index, &restored);
    EXPECT_EQ(env->FindColorItem(120)->color, changed);  // 状态条背景 keeps the colour it was built with
    // System colours outlive this test. The check above is an EXPECT, which does not leave the
    // function, so the reset also runs after a failure.
    ResetSysColorsForTesting();
}

TEST_F(EnvironmentTest, ReportAndDataTipStyleComeFromTheTipItems) {
    // Static, because a lambda without captures can still reach them. They keep their contents
    // between runs of the test, so the list is cleared first.
    static std::vector<COLORREF> handed;
    static std::string textFace;
    handed.clear();
    // Must be installed before Built(), since the handler is called while the items are being set
    // up.
    SetDataTipStyleHandler([](CFont* text, CFont*, COLORREF& textBack, COLORREF& textFore, COLORREF& titleBack,
                              COLORREF& titleFore) {
        textFace = text ? text->LogFont().lfFaceName : "";
        // The colours are recorded before textBack is overwritten, so handed[0] keeps the original
        // system colour while item 123 ends up as RGB(9, 9, 9).
        handed = {textBack, textFore, titleBack, titleFore};
        textBack = RGB(9, 9, 9);  // references reach the items' colour fields
    });
    auto env = Built();
    // Removed before the first assertion, so that a failing ASSERT cannot leave the handler
    // installed for later tests.
    SetDataTipStyleHandler(nullptr);
    ASSERT_EQ(handed.size(), 4u);
    EXPECT_EQ(handed[0], GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(handed[1], GetSysColor(COLOR_INFOTEXT));
    EXPECT_EQ(textFace, "Arial");
    EXPECT_EQ(env->FindColorItem(123)->color, RGB(9, 9, 9));
    // The report tip members point at the items themselves, so a later change to an item shows
    // through them.
    EXPECT_EQ(env->m_reportTipBack, env->FindColorItem(139));
    EXPECT_EQ(env->m_reportTipFore, env->FindColorItem(140));
    EXPECT_EQ(env->m_reportTipFont, env->FindFontItem(2018));
}

TEST_F(EnvironmentTest, CursorTableNamesTheResourceCursors) {
    EXPECT_EQ(CEnvironment::GetCursorResourceId(2), 28559u);
    EXPECT_EQ(CEnvironment::GetCursorResourceId(13), CEnvironment::GetCursorResourceId(14));
    // Numbers without a resource cursor give 0.
    for (int n : {0, 4, 6, 7, 12, 18}) EXPECT_EQ(CEnvironment::GetCursorResourceId(n), 0u) << n;
    CEnvironment env;
    // The handle is only stored and handed back, so the address of any local variable serves as a
    // recognisable value.
    int handle = 0;
    env.SetCursorHandle(5, &handle);
    EXPECT_EQ(env.GetCursorHandle(5), &handle);
    EXPECT_EQ(env.GetCursorHandle(18), nullptr);
}

TEST_F(EnvironmentTest, EmptyValueTextIsBlankAndFullWidthMinus) {
    // Written as bytes so that the check does not depend on the encoding of the source: one for
    // the blank, two for the double-byte minus.
    EXPECT_EQ(GetEmptyValueText().str(), std::string("\x20\xA3\xAD"));
}

// ---- Font zoom --------------------------------------------------------------

TEST_F(EnvironmentTest, FontZoomStepsStopAtTheLimits) {
    // A positive argument steps up by 0.1, a negative one steps down, and 0 goes back to 1.0. The
    // result is false when the zoom stays as it was. The comparisons allow for rounding because
    // 0.1 has no exact float form.
    CEnvironment env;
    EXPECT_FLOAT_EQ(env.GetFontZoom(), 1.0f);
    EXPECT_FALSE(env.ChangeFontZoom(0));  // already 1.0
    EXPECT_TRUE(env.ChangeFontZoom(1));
    EXPECT_FLOAT_EQ(env.GetFontZoom(), 1.1f);
    // Here 1 asks about the upper limit and 0 about the lower one, unlike in ChangeFontZoom, where
    // 0 means reset.
    EXPECT_FALSE(env.IsFontZoomAtLimit(1));
    EXPECT_TRUE(env.ChangeFontZoom(1));
    EXPECT_FLOAT_EQ(env.GetFontZoom(), 1.2f);
    EXPECT_TRUE(env.IsFontZoomAtLimit(1));
    EXPECT_FALSE(env.ChangeFontZoom(1));
    EXPECT_FLOAT_EQ(env.GetFontZoom(), 1.2f);

    EXPECT_TRUE(env.ChangeFontZoom(0));
    EXPECT_FLOAT_EQ(env.GetFontZoom(), 1.0f);
    EXPECT_TRUE(env.ChangeFontZoom(-1));
    EXPECT_FLOAT_EQ(env.GetFontZoom(), 0.9f);
    EXPECT_FALSE(env.IsFontZoomAtLimit(0));
    EXPECT_TRUE(env.ChangeFontZoom(-1));
    EXPECT_FLOAT_EQ(env.GetFontZoom(), 0.8f);
    EXPECT_TRUE(env.IsFontZoomAtLimit(0));
    EXPECT_FALSE(env.ChangeFontZoom(-1));
    EXPECT_FLOAT_EQ(env.GetFontZoom(), 0.8f);
    // From the lower limit the zoom still grows again.
    EXPECT_FALSE(env.IsFontZoomAtLimit(1));
    EXPECT_TRUE(env.ChangeFontZoom(1));
    EXPECT_FLOAT_EQ(env.GetFontZoom(), 0.9f);
}

TEST_F(EnvironmentTest, StoredZoomOutsideTheStepRangeRefusesSteps) {
    // A stored 2.5 is accepted as it is, but one step would give 2.6 or 2.4, both outside 0.8 to
    // 1.2. Both limits therefore report true, and only the reset leads back.
    StoreZoom(2.5f);
    CEnvironment env;
    EXPECT_FLOAT_EQ(env.GetFontZoom(), 2.5f);
    EXPECT_TRUE(env.IsFontZoomAtLimit(1));
    EXPECT_TRUE(env.IsFontZoomAtLimit(0));
    EXPECT_FALSE(env.ChangeFontZoom(1));
    EXPECT_FALSE(env.ChangeFontZoom(-1));
    EXPECT_FLOAT_EQ(env.GetFontZoom(), 2.5f);
    EXPECT_TRUE(env.ChangeFontZoom(0));
    EXPECT_FLOAT_EQ(env.GetFontZoom(), 1.0f);
}

TEST_F(EnvironmentTest, StepsFromAStoredZoomOnlyLandInsideTheStepRange) {
    struct Case {
        float stored;
        float afterUp;    // zoom after one step up
        float afterDown;  // zoom after one step down from the stored zoom
    };
    const Case cases[] = {
        {1.25f, 1.25f, 1.15f},  // above the range: only the way back in
        {0.75f, 0.85f, 0.75f},  // below the range: only the way back in
        {0.8f, 0.9f, 0.8f},     // a stored 0.8 does not step down to 0.7
        {1.2f, 1.2f, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Stored anew for each case, since the destructors of the previous round may have written
        // their own zoom.
        StoreZoom(c.stored);
        CEnvironment up;
        // The exact comparison is fine here: where no step is expected, the table holds the same
        // literal twice.
        EXPECT_EQ(bool(up.IsFontZoomAtLimit(1)), c.afterUp == c.stored);
        up.ChangeFontZoom(1);
        EXPECT_FLOAT_EQ(up.GetFontZoom(), c.afterUp);
        // Built while the first environment is still alive. That one writes its changed zoom only
        // when destroyed, so this one still starts from the stored value.
        CEnvironment down;
        EXPECT_EQ(bool(down.IsFontZoomAtLimit(0)), c.afterDown == c.stored);
        down.ChangeFontZoom(-1);
        EXPECT_FLOAT_EQ(down.GetFontZoom(), c.afterDown);
    }
}

TEST_F(EnvironmentTest, OptionIntOfAnOutOfRangeValueIsClamped) {
    auto env = Built();
    // The value is kept as text. 99999999999 does not fit an int, and the result must stop at
    // INT_MAX and not wrap around.
    env->FindOptionByKey(26170)->value = "99999999999";
    EXPECT_EQ(env->GetOptionIntByKey(26170), INT_MAX);
    env->FindOptionByKey(26170)->value = "-99999999999";
    EXPECT_EQ(env->GetOptionIntByKey(26170), INT_MIN);
}

TEST_F(EnvironmentTest, BadStoredZoomReadsAsOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float zero = 0.0f;
    const float negative = -1.0f;
    // The first three have 0, 2 and 13 bytes and fail on their length. The last three have the
    // right four bytes and must be refused for their value.
    const std::string cases[] = {
        std::string(),
        std::string("\x01\x02", 2),
        std::string("garbage bytes"),
        std::string(reinterpret_cast<const char*>(&nan), 4),
        std::string(reinterpret_cast<const char*>(&zero), 4),
        std::string(reinterpret_cast<const char*>(&negative), 4),
    };
    for (const std::string& bytes : cases) {
        StoreZoomBytes(bytes);
        CEnvironment env;
        EXPECT_FLOAT_EQ(env.GetFontZoom(), 1.0f) << bytes.size();
    }
}

TEST_F(EnvironmentTest, ZoomRoundTripsThroughTheRegistryStoreOnce) {
    StoreZoom(1.1f);
    {
        // The zoom goes from 1.1 up to 1.2, is saved, and drops to 1.1 again. Finding 1.2
        // afterwards proves that the destructor did not write a second time.
        CEnvironment env;
        EXPECT_FLOAT_EQ(env.GetFontZoom(), 1.1f);
        env.ChangeFontZoom(1);
        env.SaveFontZoom();
        env.ChangeFontZoom(-1);  // after the save: not written again by the destructor
    }
    const auto stored = StoredZoomBytes();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 4u);
    EXPECT_FLOAT_EQ(AsFloat(*stored), 1.2f);
    CEnvironment again;
    EXPECT_FLOAT_EQ(again.GetFontZoom(), 1.2f);
}

TEST_F(EnvironmentTest, DestructorWritesAChangedZoomButNoUntouchedDefault) {
    { CEnvironment untouched; }
    // Nothing was stored beforehand, so a value here could only come from the destructor of the
    // untouched environment.
    EXPECT_FALSE(StoredZoomBytes());
    {
        CEnvironment env;
        // No explicit save follows, so the 0.9 can reach the registry only when the scope ends.
        env.ChangeFontZoom(-1);
    }
    const auto stored = StoredZoomBytes();
    ASSERT_TRUE(stored);
    EXPECT_FLOAT_EQ(AsFloat(*stored), 0.9f);
}

}  // namespace
