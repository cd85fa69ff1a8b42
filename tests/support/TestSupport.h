// Shared helpers for tests: scratch folders and small file builders.
#pragma once

#include <string>

namespace testsupport {

// A fresh empty folder under the build's temp area, removed at exit.
// Returned in native form, ending with '/'.
std::string MakeScratchDir(const std::string& tag);

// Writes bytes to a native path, creating parent folders.
void WriteFileBytes(const std::string& nativePath, const std::string& bytes);
std::string ReadFileBytes(const std::string& nativePath);

}  // namespace testsupport
