// What a value of the login's configuration text may be before it is
// written into a file of the server's own. Each check gives the reason a
// value is refused, or nullptr when it may be written:
// - no value names a program or library: a piece of it (cut at ';', ',',
//   '|', '=' and blanks) that is no web address and ends in a program or
//   library extension (.exe, .dll, .so and .so.<n>, .bat, .cmd, .sh, .jar,
//   .ocx, .msi, .scr, .pif, .vbs, .ps1, .cpl, .lnk, .py, .run, .desktop,
//   .appimage; any letter case, dots and blanks after it ignored) is
//   refused;
// - an item of the information tree or paths runs nothing: its kind (the
//   text after the first ';', blanks ignored, any case) is not EXE, Extern
//   or xiadan, and its address (the text before) is no command address: a
//   text that is no web address and holds '&' (the command links' items,
//   "p&Fenshi&600000&1101"), or any text naming a page command
//   ("Nuv...Command");
// - the home page is a web address (launch::IsWebAddress).
#pragma once

#include <string_view>

namespace logintext {

const char* RefusedValue(std::string_view value);
const char* RefusedItem(std::string_view value);
const char* RefusedHomePage(std::string_view value);

}  // namespace logintext
