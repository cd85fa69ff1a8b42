/*
 * Checks the splitting of a path text into four trimmed fields and the file name made from an
 * answer's title and path.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/InfoPathFields.h"

TEST(InfoPathFieldsTest, SplitTrimsAndDefaultsTheIniFile) {
    const struct {
        const char* text;
        const char *format, *provider, *key, *ini;
    } cases[] = {
        {"a; b ;c;d.ini", "a", "b", "c", "d.ini"},
        {" ; ;k", "", "", "k", "infopath.ini"},
        {"", "", "", "", "infopath.ini"},
        {"a;b;c; ", "a", "b", "c", ""},  // a blank fourth field is present, not missing
    };
    for (const auto& c : cases) {
        const InfoPathFields f = SplitInfoPathFields(c.text);
        EXPECT_STREQ(f.format, c.format) << c.text;
        EXPECT_STREQ(f.provider, c.provider) << c.text;
        EXPECT_STREQ(f.key, c.key) << c.text;
        EXPECT_STREQ(f.iniFile, c.ini) << c.text;
    }
}

TEST(InfoPathFieldsTest, TitledFileNameOfAnAnswer) {
    std::vector<uint8_t> answer(16 + 400, 0);
    // The title field runs from 160 to 223 and the path starts at 224, so reading on to a zero
    // byte would take the path into the title. Only the part after the last backslash is used.
    std::memset(answer.data() + 160, 'T', 64);  // a title filling its field has no NUL
    const char path[] = "srv\\dir\\file.txt";
    std::memcpy(answer.data() + 224, path, sizeof path);
    EXPECT_EQ(MakeTitledFileName(answer.data()).str(), std::string(64, 'T') + "-file.txt");
    EXPECT_TRUE(MakeTitledFileName(nullptr).IsEmpty());
}
