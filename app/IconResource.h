// The program's icon in a Windows executable file: the icon group 10111 of
// the resource section, saved as an icon file or replaced from one. Both
// work on the file's bytes, so any executable in that format can be read;
// our own ELF executable has no resource section and answers "none".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

constexpr unsigned kOwnIconGroupId = 10111;

// Results of ReplaceExecutableIcon (and of the extraction, which uses the
// same codes for the same failures).
enum IconResourceResult {
    ICONRES_OK = 1,
    ICONRES_NO_EXECUTABLE = -1,  // the executable cannot be opened
    ICONRES_NO_ICON_FILE = -2,   // the icon file cannot be opened (or is malformed)
    ICONRES_NO_RESOURCES = -3,   // no resource section
    ICONRES_NO_GROUP_TYPE = -4,  // no icon-group type
    ICONRES_NO_MEMORY = -5,
    ICONRES_NO_ICON_TYPE = -6,   // no icon type, or an image of the group is missing
    ICONRES_NO_GROUP = -7,       // no group 10111
    ICONRES_MISMATCH = -8,       // image count or type differs
    ICONRES_IMAGE_TOO_LARGE = -9,
};

// The icon file (.ico bytes) of group groupId in the executable's bytes.
int ExtractIconGroup(const std::string& executable, unsigned groupId, std::string& iconFile);
// Replaces the images of group groupId in the executable's bytes with those
// of an icon file; the bytes are changed only on success.
int ReplaceIconGroup(std::string& executable, unsigned groupId, const std::string& iconFile);

// An icon file of one side x side image of 256 colours (a fixed palette of
// a 6 x 6 x 6 colour cube and greys) from ARGB pixels, row 0 at the top;
// pixels with alpha below 128 are transparent. Empty for a side outside
// 1-255 or too few pixels.
std::string MakeIconFile256(int side, const std::vector<uint32_t>& argb);
// Replaces the images of the icon file target with those of the icon file
// source, with ReplaceIconGroup's checks: the same image count, else
// ICONRES_MISMATCH; no image larger than the one it replaces, else
// ICONRES_IMAGE_TOO_LARGE; a source that is no icon file
// ICONRES_NO_ICON_FILE, a target that is none ICONRES_NO_ICON_TYPE. The
// target changes only on success (ICONRES_OK).
int ReplaceIconFileImages(std::string& target, const std::string& source);

// Writes the running program's icon group 10111 as an icon file, creating
// the output's folders. FALSE when any step fails.
BOOL SaveOwnIconToFile(const char* outputPath);
// Replaces the icon group 10111 of an executable file from an icon file and
// writes the executable back (atomically). 1 or a negative result above.
int ReplaceExecutableIcon(const char* executablePath, const char* iconPath);
