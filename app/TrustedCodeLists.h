// The lists of code the program may load or start (platform/TrustedCode.h):
// "Setting\shipped-code.lst", written by a package that ships external
// libraries or programs (the demo ships none), and
// "Setting\trusted-code.lst", the trader's own, which grows only by the
// trader's yes. Neither is a file any answer may replace. The executable's
// own folder counts as shipped. Loaded once at start-up, after the program
// folder is known.
#pragma once

constexpr const char* kShippedCodeList = "shipped-code.lst";
constexpr const char* kTrustedCodeList = "trusted-code.lst";

void LoadTrustedCodeLists();
