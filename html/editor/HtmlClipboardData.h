// The "HTML Format" clipboard data (version 0.9): an ASCII header of byte
// offsets, then the fragment between its start and end comments.
#pragma once

#include <string>
#include <string_view>

// The whole data for a fragment (terminator not included).
std::string BuildHtmlClipboardData(std::string_view fragment);
