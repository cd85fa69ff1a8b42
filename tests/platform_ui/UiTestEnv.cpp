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

#if defined(__SANITIZE_ADDRESS__)
// The font library keeps its caches until the process ends; the leak checker
// is told so, so that a sanitizer run reports only the program's own leaks.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
