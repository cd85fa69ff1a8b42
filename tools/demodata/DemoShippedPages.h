// The list of shipped pages: every page of the prepared program folder
// (without the foreign mark) with its SHA-256, so that the terminal runs
// command links only in these pages while they stay unchanged.
#pragma once

#include <string>

namespace demodata {

// Writes HOME/Setting/shipped-pages.lst ("<sha-256> <path below HOME>" a
// line, paths in UTF-8 with '/'); returns how many pages it lists, -1 when
// the list cannot be written.
int WriteShippedPageList(const std::string& home);

}  // namespace demodata
