// Brings up the window half (off-screen) once for the whole test program.
#include <gtest/gtest.h>

#include "platform/ui/WinApp.h"

namespace {
class UiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(AfxEnsureUiRuntime()); }
};
[[maybe_unused]] ::testing::Environment* const g_uiEnv = ::testing::AddGlobalTestEnvironment(new UiEnvironment);
}  // namespace
