/*
 * Checks the small value holders behind parameter texts: the defaults they start with, name
 * comparison without regard to case, flag arithmetic, line colours and the release of a font.
 */
#include "app/ParamTexts.h"

#include <gtest/gtest.h>

#include "app/NamedValue.h"

TEST(ParamTexts, DefaultsNameComparisonAndFlags) {
    CParamTexts t;
    EXPECT_TRUE(t.IsNameEmpty());
    EXPECT_EQ(t.m_wFlags, 0);
    EXPECT_EQ(t.m_lineAttr.id, -1);
    EXPECT_EQ(t.m_lineAttr.color, 0xFFFFFFu);

    t.m_strName = "Macd";
    EXPECT_FALSE(t.IsNameEmpty());
    EXPECT_EQ(t.CompareName("MACD"), 0);
    EXPECT_NE(t.CompareName("KDJ"), 0);
    EXPECT_NE(t.CompareName(nullptr), 0);

    t.SetFlags(0x1000 | 0x800);
    t.ClearFlags(0x800);
    // The test returns the masked bits, not 0 or 1: of 0x1800 only 0x1000 is still set.
    EXPECT_EQ(t.TestFlags(0x1800), 0x1000);
    t.AssignFlags(0x8000);
    // Assigning replaces the whole word, so 0x1000 is gone too.
    EXPECT_EQ(t.m_wFlags, 0x8000);

    CNamedValue v;
    EXPECT_EQ(v.m_lValue, 0);
    EXPECT_TRUE(v.m_strName.IsEmpty());
}

TEST(LineAttr, AssignCopyAndInverseColour) {
    CLineAttr source(7, 0x00123456, "红线", 2, 3);
    CLineAttr a;
    a.Assign(&source);
    EXPECT_EQ(a.id, 7);
    EXPECT_EQ(a.GetColor(), 0x00123456u);
    EXPECT_EQ(a.style, 2);
    EXPECT_EQ(a.width, 3);
    EXPECT_EQ(a.name, "红线");

    a.Assign(nullptr);  // drawing default, name kept
    EXPECT_EQ(a.id, -1);
    EXPECT_EQ(a.color, 0xFFFF00u);
    EXPECT_EQ(a.style, 1);
    EXPECT_EQ(a.width, 1);
    EXPECT_EQ(a.name, "红线");

    CLineAttr c(1, 0x00102030, "");
    // Each colour byte is taken from 0xFF: 10, 20, 30 become EF, DF, CF.
    EXPECT_EQ(c.GetInverseColor(), 0x00EFDFCFu);
    CLineAttr top(1, 0xFF000000, "");
    EXPECT_EQ(top.GetInverseColor(), 0x00FFFFFFu);  // top byte always 0
}

TEST(EnvValueItem, ReleaseObjectDeletesTheFont) {
    CEnvValueItem item(2000, MakeItemFont("宋体", 12, false), "字体");
    ASSERT_NE(item.font, nullptr);
    // The pointer must be null afterwards, so the deleted font cannot be reached through the item.
    item.ReleaseObject();
    EXPECT_EQ(item.font, nullptr);
    EXPECT_EQ(item.name, "字体");
}
