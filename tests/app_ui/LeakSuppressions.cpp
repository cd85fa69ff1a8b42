// Sanitizer runs of the application tests.
#if defined(__SANITIZE_ADDRESS__)
// The font library keeps its caches until the process ends; the leak checker
// is told so, so that a sanitizer run reports only the program's own leaks.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
