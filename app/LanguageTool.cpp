/*
 * Hands a file path to an external program, either by messaging its running copy or by starting
 * it. The launch function looks for the program file, then its process, then that process's
 * window, and the first miss decides the outcome. The encoder serves the message route and the
 * argument builder the start route.
 */
#include "app/LanguageTool.h"

#include <cstring>

#include "app/DirectoryTable.h"
#include "app/ProcessTool.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"

std::string EncodeLanguageToolMessage(const char* filePath, DWORD window) {
    // Value-initialised, so the bytes after the path go out as zeros rather than leftover stack
    // contents.
    LanguageToolMessage m{};
    m.reserved = 0;
    m.window = window;
    gbk::CopyToField(m.filePath, sizeof m.filePath, filePath ? filePath : "");
    std::string out(sizeof m, '\0');
    std::memcpy(out.data(), &m, sizeof m);
    return out;
}

CString LanguageToolArguments(const char* filePath, DWORD window) {
    // The handle is printed as a signed decimal, so 0xFFFFFFFF appears as -1.
    return CString::Formatted("/file:%s /HWND:%i", filePath ? filePath : "", static_cast<int>(window));
}

LanguageToolResult LaunchLanguageTool(const char* filePath, DWORD window) {
    CString tool = GetProgramFolder() + "CLanguage.exe";
    if (!files::IsFile(tool.view())) return LanguageToolResult::Missing;

    CProcessTool tools;
    // The exact program: any program of the folder would also match this one.
    DWORD pid = tools.FindProcessByPath(tool, TRUE);
    // A zero target, whether no process or no window was found, falls through to a fresh start.
    uint32_t target = pid ? tools.FindProcessWindow(pid, 0) : 0;
    if (target) {
        IProcessWindowDirectory* dir = GetProcessWindowDirectory();
        std::string message = EncodeLanguageToolMessage(filePath, window);
        // The window's own handle goes as the sender argument.
        dir->SendCopyData(target, target, kLanguageToolCopyDataId, message.data(), message.size());
        dir->Activate(target, false);
        return LanguageToolResult::Sent;
    }
    return tools.Launch(tool, LanguageToolArguments(filePath, window), "") > 0 ? LanguageToolResult::Started
                                                                             : LanguageToolResult::Failed;
}
