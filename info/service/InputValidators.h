// Checks of what a user types into contact forms, and the small file and
// string helpers of the information client's list files. Lengths count the
// bytes of the stored text (a Chinese character counts 2).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

// Not empty, shorter than maxLength (0 or less: no limit) and without digits.
BOOL IsValidPersonName(const std::string& text, int maxLength);
// Two characters at least before a single "@", more than two after it, and
// a "." somewhere after it; shorter than maxLength when that is positive.
BOOL IsValidEmail(const std::string& text, int maxLength);
// At least minLength bytes (0 or less: any), blanks, hyphens and digits
// only; unless anyPrefix, starting with 13, 14, 15, 17, 18 or 19.
BOOL IsValidPhone(const std::string& text, int minLength, BOOL anyPrefix);
// The whole file, opened read-only; 1 with a buffer of its bytes, 0 for a
// filled out buffer, an empty path, a file that does not open, an empty
// file or one over the list files' limit.
int ReadFileBytes(std::unique_ptr<char[]>& out, int& length, const std::string& path);
// The file's CR LF lines without those starting with ";" or "；"; 1 when a
// line remains. A missing file with a default text is created with it (read
// next time) and gives 0.
int LoadTextLines(std::vector<std::string>& out, const std::string& path, const std::string& defaultText);
// The first index from start on whose string equals text without regard to
// case; -1 for an empty text, a start outside 0 .. count or no match.
int FindStringNoCase(const std::vector<std::string>& strings, const std::string& text, int start);
