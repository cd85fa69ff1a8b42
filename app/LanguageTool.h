// The hand-off to the language tool "CLanguage.exe", a separate program in
// the program folder: a running copy's window gets the file path by
// WM_COPYDATA (identifier 0x2000); otherwise the tool is started with
// "/file:<path> /HWND:<handle>".
#pragma once

#include <string>

#include "platform/CString.h"
#include "platform/WinTypes.h"

constexpr uint32_t kLanguageToolCopyDataId = 0x2000;

#pragma pack(push, 1)
struct LanguageToolMessage {
    DWORD reserved;    // 0
    DWORD window;      // the caller's window handle
    char filePath[128];  // zero-terminated, at most 127 bytes
};
#pragma pack(pop)
static_assert(sizeof(LanguageToolMessage) == 136);

// The 136-byte message for a path (cut at a whole character to 127 bytes).
std::string EncodeLanguageToolMessage(const char* filePath, DWORD window);
// The arguments the tool is started with.
CString LanguageToolArguments(const char* filePath, DWORD window);

enum class LanguageToolResult {
    Missing,  // no "CLanguage.exe" in the program folder: nothing is done
    Sent,     // a running copy's window received the path
    Started,
    Failed,   // it exists but could not be started
};
LanguageToolResult LaunchLanguageTool(const char* filePath, DWORD window);
