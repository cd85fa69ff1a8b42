#include "platform/GdiObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(GdiObjectsTest, PointFontKeepsTheFaceAndCutsItAtAWholeCharacter) {
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, "宋体"));
    EXPECT_STREQ(font.LogFont().lfFaceName, "宋体");
    EXPECT_EQ(font.LogFont().lfHeight, -12);

    // 30 ASCII bytes then a double-byte character: only 31 bytes fit, so the
    // character goes whole instead of leaving its lead byte behind.
    const std::string longFace = std::string(30, 'A') + "宋";
    CFont cut;
    ASSERT_TRUE(cut.CreatePointFont(90, longFace.c_str()));
    EXPECT_EQ(std::string(cut.LogFont().lfFaceName), std::string(30, 'A'));
}

}  // namespace
