// Leak-checker settings shared by every test program.
//
// The font library keeps its caches until the process ends, and the desktop
// bus library one buffer of the window system's connection; the leak checker
// is told so, so that a sanitizer run reports only the program's own leaks.
// Test programs link this file through a static library, which would drop
// an unreferenced member: the test link names the anchor below as undefined
// (tests/CMakeLists.txt), so the member and its settings are always linked.

extern "C" __attribute__((used, visibility("default"))) const char* corvel_test_leak_suppressions() {
#if defined(__SANITIZE_ADDRESS__)
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
#else
    return "";
#endif
}

#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return corvel_test_leak_suppressions();
}
#endif
