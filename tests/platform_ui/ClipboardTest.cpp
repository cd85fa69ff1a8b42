#include "platform/ui/Clipboard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/WinApp.h"

TEST(Clipboard, TextRecordsLeaveWithTheirBytesAndTheirText) {
    AfxEnsureUiRuntime();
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
