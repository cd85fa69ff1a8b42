// Business-container libraries for the wrapper's tests: one with every
// export, one without Login, one whose container call fails.
#include <stdexcept>

#define SAMPLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int g_container = 42;
}

SAMPLE_EXPORT void* DLLBizContnr(unsigned argument) {
#if SAMPLE_THROWS
    throw std::runtime_error("no container");
#endif
    return argument == 0 ? &g_container : nullptr;
}

#if !SAMPLE_NO_LOGIN
SAMPLE_EXPORT int Login(void*) { return 1; }
#endif
SAMPLE_EXPORT int LoginEx(void*) { return 1; }
SAMPLE_EXPORT void KillBizContnr() {}
