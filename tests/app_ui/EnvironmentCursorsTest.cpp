/*
 * Loads the cursors into the shared environment and checks slots 1 to 17 against a table of
 * resource ids. Slots with id 0 must stay null, and the others must hold a cursor that reports the
 * listed id.
 */
#include "app/ui/EnvironmentCursors.h"

#include <gtest/gtest.h>

#include "app/Environment.h"
#include "platform/ui/Cursor.h"

TEST(EnvironmentCursors, LoadedFromTheResourceTable) {
    CEnvironment* env = GetEnvironment();
    LoadEnvironmentCursors(env);
    auto cursor = [&](int n) { return static_cast<HCURSOR>(env->GetCursorHandle(n)); };
    struct Case {
        int n;
        UINT id;  // 0: stays null
    } cases[] = {{1, IDC_ARROW}, {2, 28559}, {3, 28558}, {4, 0},      {5, 28541},  {6, 0},
                 {7, 0},         {8, 28542}, {9, 28543}, {10, 28544}, {11, 28545}, {12, 0},
                 {13, 28546},    {14, 28546}, {15, 28547}, {16, 28548}, {17, 0}};
    for (const Case& c : cases) {
        if (c.id == 0) {
            EXPECT_EQ(cursor(c.n), nullptr) << c.n;
            continue;
        }
        // Stops at a null cursor before its id is asked for.
        ASSERT_NE(cursor(c.n), nullptr) << c.n;
        EXPECT_EQ(GetCursorId(cursor(c.n)), c.id) << c.n;
    }
    // One cursor loaded twice is one handle.
    EXPECT_EQ(cursor(13), cursor(14));
}
