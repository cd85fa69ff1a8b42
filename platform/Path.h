// System paths: GBK bytes with '\' or '/' separators and Windows'
// case-insensitive names. A GBK trail byte 0x5C (as in "淺" 9C 5C) is not a
// separator. On disk names are UTF-8; only this file converts.
//
// The system's own paths use '\' throughout ("\home\u\corvel\Setting\"):
// the leading separator is the file-system root, so such a path names the
// same file as its native form "/home/u/corvel/Setting/".
#pragma once

#include <string>
#include <string_view>

namespace path {

// True when s[i] is a separator ('\' or '/') and not the trail byte of a
// double-byte character.
bool IsSeparatorAt(std::string_view s, size_t i);

// Position of the last / first separator, or npos.
size_t FindLastSeparator(std::string_view s);
size_t FindFirstSeparator(std::string_view s, size_t from = 0);

// The native (UTF-8, '/') form of a system path. When a component does not
// exist as written but an entry differing only in ASCII letter case does,
// that entry is used (the first in byte order when several do); from the
// first missing component on, the rest is kept as written.
std::string ToNative(std::string_view systemPath);

// The system (GBK) form of a native path; separators are kept as they are.
std::string FromNative(std::string_view nativePath);

// The system form of a native path with every separator turned into '\'.
std::string FromNativeToSystem(std::string_view nativePath);

// Every separator turned into sep (GBK-aware), runs of separators collapsed
// into one.
std::string Normalize(std::string_view systemPath, char sep = '\\');

bool EndsWithSeparator(std::string_view p);
// p with exactly one trailing separator (sep unless p already ends with one).
std::string WithTrailingSeparator(std::string_view p, char sep = '\\');
// p without trailing separators (a lone root separator is kept).
std::string WithoutTrailingSeparator(std::string_view p);

// folder + name with one separator between them (sep when one is added).
std::string Join(std::string_view folder, std::string_view name, char sep = '\\');

// Pieces of "\a\b\name.ext": Folder "\a\b\" (with the separator, empty when
// there is none), FileName "name.ext", Extension ".ext" (from the last '.' of
// the name, empty when none), Title "name".
std::string Folder(std::string_view p);
std::string FileName(std::string_view p);
std::string Extension(std::string_view p);
std::string Title(std::string_view p);

// ASCII-only case folding that leaves double-byte characters whole, and the
// comparison built on it (Windows' rule for file names and INI names).
std::string FoldCase(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Orders like strcmp over FoldCase(a), FoldCase(b).
int CompareNoCase(std::string_view a, std::string_view b);

// The running executable's full path and folder, in system form ('\').
std::string ExecutablePath();
std::string ExecutableFolder();

// A relative system path made absolute against the working folder (system
// form, '\'); an absolute one is returned unchanged.
std::string MakeAbsolute(std::string_view systemPath);

}  // namespace path
