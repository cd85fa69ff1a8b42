// The formula plug-in's link to the program: the services table handed over
// at load (FormulaPluginHost), the shared-object array asked from the main
// window ("Compile Data" 0), and what every window of the plug-in does with
// them: reading a library formula, listing the library, announcing common
// indicators, saving the library once and telling the pages.
#pragma once

#include <string>
#include <vector>

#include "app/ui/PluginRecords.h"
#include "app/ui/TaskPluginRecords.h"
#include "formula/CExpression.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"

class CWnd;
class FormulaNumber;

// Formula types and their names, in the order the windows list them.
struct FormulaTypeName {
    int type;
    const char* name;
};
inline constexpr FormulaTypeName kFormulaTypes[] = {
    {1, "技术指标"}, {2, "条件选股"}, {4, "交易系统"}, {8, "五彩K线"}};
const char* FormulaTypeText(int type);

// The fields of a library formula that the windows show and edit.
struct FormulaFields {
    void* value = nullptr;  // the library value
    int type = 0;
    DWORD flags = 0;
    CString name, description, note, paramHelp, text, group;
    std::vector<FormulaParamRecord> params;
    bool IsCommon() const { return (flags & 1) != 0; }
};

class FormulaHostLink {
public:
    static FormulaHostLink& Get();

    void SetHost(const FormulaPluginHost* host);
    // The task services (the monitors' task files); null before the
    // program handed them over.
    void SetTasks(const FormulaTaskServices* tasks);
    const FormulaTaskServices* Tasks() const { return m_tasks; }
    // The table, or null before the program handed it over.
    const FormulaPluginHost* Host() const { return m_host; }
    // Takes the shared-object array from the main window; false without one.
    bool TakeSharedObjects(HWND mainWindow);
    HWND MainWindow() const { return m_mainWindow; }
    bool Ready() const { return m_host && m_objects; }
    void Reset();

    std::vector<void*> List(int typeMask) const;
    void* Find(const char* name, int type) const;
    FormulaFields Read(void* value) const;
    CExpression* FormulaOf(void* value) const { return m_host && value ? m_host->formulaOf(value) : nullptr; }

    // The common-indicator list of the program: '+' adds an indicator, '-'
    // takes it out (the library event callback of the array).
    void Announce(void* value, bool add) const;
    // Announces every common indicator of the library, in library order.
    void AnnounceCommon() const;

    // Saves the whole library once; a failure tells the user with the path
    // (the change stays in memory for the next save). True when saved.
    bool SaveLibrary(CWnd* owner) const;
    // "Compile Update Data" to the main window: (M, formula) for one changed
    // formula, (M - 1, null) when formulas went or came. The plug-in's own
    // formula trees are filled again first.
    void SendChanged(void* value) const;
    void SendAllChanged() const;
    // "Compile Data" (code, parameter) to the main window: its answer, 0
    // without a main window.
    LRESULT AskProgram(WPARAM code, void* parameter) const;
    // The library file's path as the user reads it.
    CString LibraryPath() const;
    // Value arrays of the program's value allocator (count values, each
    // without a value) for the program to fill; null without the array.
    FormulaNumber* AllocValues(int count) const;
    void FreeValues(FormulaNumber* values) const;

private:
    const FormulaPluginHost* m_host = nullptr;
    const FormulaTaskServices* m_tasks = nullptr;
    void* const* m_objects = nullptr;
    HWND m_mainWindow = nullptr;
};

// The formula's text without the end mark the engine keeps after it.
CString WithoutEndMark(const CString& text);
