/*
 * Puts text, raw records and a picture on the clipboard and reads them back. Records keep all
 * their bytes when read as bytes, while reading as text stops at a zero byte.
 */
#include "platform/ui/Clipboard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

TEST(Clipboard, TextRecordsLeaveWithTheirBytesAndTheirText) {
    AfxEnsureUiRuntime();
    // The literal is split so that the digits are not taken into the hex escape. The explicit
    // length, 1 + 1 + 6 = 8, keeps a zero byte from ending the record early, as the next one
    // needs.
    const std::string record("\x01\x11" "600000", 8);
    ASSERT_TRUE(SetClipboardBytes(CF_TEXT, record));
    std::string back;
    ASSERT_TRUE(GetClipboardBytes(CF_TEXT, back));
    EXPECT_EQ(back, record);
    // Other programs see the text up to the first zero byte.
    const std::string zeroed("\x01\x00" "600000", 8);
    ASSERT_TRUE(SetClipboardBytes(CF_TEXT, zeroed));
    CString text;
    ASSERT_TRUE(GetClipboardTextGbk(text));
    EXPECT_EQ(text, CString("\x01"));
    // Plain GBK text comes back as it was.
    ASSERT_TRUE(SetClipboardTextGbk("开仓 1,2"));
    ASSERT_TRUE(GetClipboardBytes(CF_TEXT, back));
    EXPECT_EQ(back, "开仓 1,2");
    EXPECT_FALSE(SetClipboardBytes(2, record));
}

TEST(Clipboard, APictureComesBackWithItsPixels) {
    AfxEnsureUiRuntime();
    ImageData picture;
    picture.width = 3;
    picture.height = 2;
    picture.argb = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF101010u, 0xFFFFFFFFu, 0xFF000000u};
    ASSERT_TRUE(SetClipboardImage(picture));
    ImageData back;
    ASSERT_TRUE(GetClipboardImage(back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.argb, picture.argb);
    // An image without pixels is refused.
    EXPECT_FALSE(SetClipboardImage(ImageData{}));
}
