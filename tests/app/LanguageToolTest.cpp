#include "app/LanguageTool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include "app/DirectoryTable.h"
#include "tests/support/TestSupport.h"

TEST(LanguageTool, MessageLayoutAndArguments) {
    std::string m = EncodeLanguageToolMessage("c:\\a.txt", 0x1234);
    ASSERT_EQ(m.size(), 136u);
    // The window value 0x1234 is stored at byte 4, low byte first. The text field takes the
    // remaining 128 bytes from byte 8.
    EXPECT_EQ(m.substr(0, 8), std::string("\0\0\0\0\x34\x12\0\0", 8));
    EXPECT_STREQ(m.data() + 8, "c:\\a.txt");
    std::string longPath(200, 'p');
    longPath[126] = '\xB1';  // a double-byte character across the limit
    longPath[127] = '\xED';
    std::string cut = EncodeLanguageToolMessage(longPath.c_str(), 1);
    // The field has room for 127 bytes and a terminator. Byte 126 would be the first half of a
    // character whose second half no longer fits, so the text ends before it.
    EXPECT_EQ(std::strlen(cut.data() + 8), 126u);
    EXPECT_STREQ(LanguageToolArguments("x.txt", 77), "/file:x.txt /HWND:77");
}

TEST(LanguageTool, DoesNothingWithoutTheProgramAndStartsItOtherwise) {
    std::string dir = testsupport::MakeScratchDir("langtool");
    SetProgramFolder(dir.c_str());
    EXPECT_EQ(LaunchLanguageTool("x.txt", 77), LanguageToolResult::Missing);

    testsupport::WriteFileBytes(dir + "CLanguage.exe",
                                "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/out.txt\"\n");
    ::chmod((dir + "CLanguage.exe").c_str(), 0755);
    EXPECT_EQ(LaunchLanguageTool("x.txt", 77), LanguageToolResult::Started);
    std::string out = dir + "out.txt";
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The shell creates out.txt before printf fills it, so the file may exist while still empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(testsupport::ReadFileBytes(out), "/file:x.txt|/HWND:77|");
    ResetDirectoryCachesForTesting();
}
