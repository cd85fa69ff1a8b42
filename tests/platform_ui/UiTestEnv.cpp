// Brings up the window half (off-screen) once for the whole test program,
// and after each test moves the simulated mouse away from where the test
// left it.
#include <gtest/gtest.h>

#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace {
class UiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(AfxEnsureUiRuntime()); }
};
[[maybe_unused]] ::testing::Environment* const g_uiEnv = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

class MouseParking : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { ParkSimulatedMouse(); }
};
[[maybe_unused]] const bool g_parking = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new MouseParking);
    return true;
}();
}  // namespace
