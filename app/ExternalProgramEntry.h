// The user's external programs as the menus see them: section "外部程序" of
// the main profile, one line per program, "title;command line;parameters;
// identifier;start folder;flags" (flag 0x2: not in the menu). The settings
// page writes the lines keyed by their titles, so menu command 28902 + n
// stands for the n-th line in file order; a line keyed by the command's own
// number is taken first.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

constexpr UINT kFirstExternalProgram = 28902;
constexpr UINT kLastExternalProgram = 28911;

struct ExternalProgramEntry {
    // Bits 0x10 and 0x20: a program (not a library).
    static constexpr DWORD kProgramFlags = 0x30;

    DWORD flags = kProgramFlags;
    CString title;
    CString commandLine;
    CString parameters;
    CString identifier;
    CString startFolder;

    // The entry the settings page adds: "[无标题]", "无" elsewhere, normalised.
    static ExternalProgramEntry MakeNew();
    // Fills empty texts with "[无标题]" / "无"; without a start folder, the
    // folder of a command line that has a drive (a line beginning at the
    // root counts as one), with its trailing '\', else "无".
    void Normalize();
    // Neither title nor command line is empty or "无".
    BOOL IsValid() const;
    // The title names a library: at least 5 characters ending in ".dll".
    BOOL IsDll() const;
    // The text is empty or "无" (no value).
    static bool IsNoneOrEmpty(const CString& text);
};

// Fills entry (when given) from one profile value; its title, or empty for
// a value of fewer than two fields.
CString ParseExternalProgram(const CString& value, ExternalProgramEntry* entry);
// The entry of a menu command (28902 up to 28912); empty for other ids and
// for ids without a line.
CString ReadExternalProgramById(UINT id, ExternalProgramEntry* entry);
