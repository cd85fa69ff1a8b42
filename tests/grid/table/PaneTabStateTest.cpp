// The report tabs a split-page pane keeps: lines in a bounded text.
#include <gtest/gtest.h>

#include <cstring>

#include "app/PaneTabState.h"

namespace {

TEST(PaneTabStateTest, WholeEntriesAreWrittenWhileTheyFitAndReadBackWithinTheBuffer) {
    PaneTabState state;
    const CString entry(std::string(5000, 'a').c_str());
    state.SetEntries({"甲=82;100;1101;", entry, entry, entry});
    // Two of the long entries fit with their line ends and the terminator.
    const std::vector<CString> read = state.GetEntries();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], CString("甲=82;100;1101;"));
    EXPECT_EQ(read[2], entry);

    // A text filling the whole buffer without a terminator is read up to its end.
    std::memset(state.text, 'b', sizeof state.text);
    const std::vector<CString> full = state.GetEntries();
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].GetLength(), PaneTabState::kTextSize);
}

}  // namespace
