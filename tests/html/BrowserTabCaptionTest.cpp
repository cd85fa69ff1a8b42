// The caption a browser tab shows for its page's title.
#include <gtest/gtest.h>

#include <string>

#include "html/views/VqIEView.h"

namespace {

TEST(BrowserTabCaptionTest, TitlesAreCutToTwentyBytesOfWholeCharacters) {
    std::string chinese;
    for (int i = 0; i < 25; ++i) chinese += "\xD6\xD0";  // 25 double-byte characters
    struct Case {
        std::string title, caption;
    } cases[] = {
        {chinese, chinese.substr(0, 20) + "..."},
        {"short", "short"},
        {std::string(20, 'a'), std::string(20, 'a')},
        {std::string(21, 'a'), std::string(20, 'a') + "..."},
        // 19 single bytes, then a double-byte character: it is not split.
        {std::string(19, 'a') + "\xD6\xD0" + "x", std::string(19, 'a') + "\xD6\xD0" + "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(CVqIEView::TabCaption(c.title.c_str())), c.caption) << c.title;
}

}  // namespace
