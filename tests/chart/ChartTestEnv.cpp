// Brings up the window half (off-screen) and the environment's items once.
#include <gtest/gtest.h>

#include "app/Environment.h"
#include "platform/ui/WinApp.h"

namespace {
class ChartEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        GetEnvironment()->InitColorsAndFonts();
    }
};
[[maybe_unused]] ::testing::Environment* const g_chartEnv =
    ::testing::AddGlobalTestEnvironment(new ChartEnvironment);
}  // namespace
