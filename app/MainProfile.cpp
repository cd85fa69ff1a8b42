/*
 * Guards one path string with a mutex; the getter returns a copy, so callers hold no reference to
 * the shared string.
 */
#include "app/MainProfile.h"

#include <mutex>

namespace {

std::mutex g_lock;

CString& Path() {
    static CString path("CorvelStar.ini");
    return path;
}

}  // namespace

CString GetMainProfilePath() {
    std::lock_guard<std::mutex> guard(g_lock);
    return Path();
}

void SetMainProfilePath(const char* path) {
    std::lock_guard<std::mutex> guard(g_lock);
    // Null stores an empty path, not the default name.
    Path() = path ? path : "";
}
