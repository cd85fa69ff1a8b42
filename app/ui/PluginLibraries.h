// Wrappers of the plug-in libraries loaded by name. Each holds the library
// and the addresses of its exports; a call whose export is missing does
// nothing and yields 0 or null. The destructor frees the library.
//
// The formula plug-in is mandatory: when "Comp.dll" cannot be loaded the
// program ends itself (see CCompDll::Load).
#pragma once

#include <functional>

#include "app/PluginModule.h"
#include "app/ui/PluginRecords.h"
#include "app/ui/TaskPluginRecords.h"
#include "platform/CString.h"
#include "platform/DynLib.h"
#include "platform/WinTypes.h"

class CCompDll {
public:
    explicit CCompDll(const char* libraryName = "Comp.dll");
    virtual ~CCompDll() = default;
    CCompDll(const CCompDll&) = delete;
    CCompDll& operator=(const CCompDll&) = delete;

    // TRUE at once when loaded; else loads the library and looks up the
    // seven exports. When the library cannot be loaded the process ends
    // itself (the missing-library action); FALSE only if that returns.
    BOOL Load();
    BOOL IsLoaded() const { return m_library.IsLoaded(); }
    void CloseCompile(int value);
    // Loads on demand; wraps the request in an ExpressParam. The plug-in's
    // window, or null.
    void* OpenExpress(int value, ExpressRequest* request);
    int OpenCompile(PluginWindow window, int value, int mode);
    int OnMessage(intptr_t a, int b, void* data);
    void SetControlColor(int value, void* colours);
    void* FindExpression(const CString* name);

    // What happens when the library is missing; the default ends the
    // process through ForceExit with the own id. Tests replace it.
    static void SetMissingLibraryAction(std::function<void()> action);

    // The program's formula and task services, handed to the plug-in once at
    // load; the formula plug-in host installs them (without them the plug-in
    // gets none).
    using FormulaHostSource = const FormulaPluginHost* (*)();
    using TaskServicesSource = const FormulaTaskServices* (*)();
    static void SetHostSources(FormulaHostSource formula, TaskServicesSource tasks);

    // Export addresses, in the library's order.
    NuvCloseCompileFn m_pNuvCloseCompile = nullptr;
    NuvOpenExpressFn m_pNuvOpenExpress = nullptr;
    NuvOpenCompileFn m_pNuvOpenCompile = nullptr;
    NuvOnMessageFn m_pNuvOnMessage = nullptr;
    NuvSetControlColorFn m_pNuvSetControlColor = nullptr;
    NuvShowExpressionFn m_pNuvShowExpression = nullptr;
    NuvFindExpressionFn m_pNuvFindExpression = nullptr;

private:
    PluginModule m_library;
};

class CDownloadDll {
public:
    explicit CDownloadDll(const char* libraryName = "Download.dll");
    virtual ~CDownloadDll() = default;
    CDownloadDll(const CDownloadDll&) = delete;
    CDownloadDll& operator=(const CDownloadDll&) = delete;

    BOOL Load();
    BOOL IsLoaded() const { return m_library.IsLoaded(); }
    // OperatorA(record) when found; 0 otherwise.
    int Operate(DownloadOperation* operation);

    NuvStartFn m_pNuvStart = nullptr;
    NuvEndFn m_pNuvEnd = nullptr;
    OperatorAFn m_pOperatorA = nullptr;
    NuvSetOptionFn m_pNuvSetOption = nullptr;

private:
    PluginModule m_library;
};

class CTradeDll {
public:
    explicit CTradeDll(const char* libraryName = "vqjy.dll");
    virtual ~CTradeDll() = default;
    CTradeDll(const CTradeDll&) = delete;
    CTradeDll& operator=(const CTradeDll&) = delete;

    BOOL Load();
    // CreateJyWindow(parent, 0); keeps and returns the window (0 when the
    // library or export is missing).
    intptr_t CreateJyWindow(PluginWindow parent);
    intptr_t GetWindow() const { return m_window; }

    TwoValueExportFn m_pCreateJyWindow = nullptr;

private:
    PluginModule m_library;
    intptr_t m_window = 0;
};

class CResourceDll {
public:
    explicit CResourceDll(const char* libraryName = "ResourceDll.dll");
    virtual ~CResourceDll() = default;
    CResourceDll(const CResourceDll&) = delete;
    CResourceDll& operator=(const CResourceDll&) = delete;

    BOOL Load();
    // NuvLoad(program folder with trailing separator, 0), or 0 when missing.
    intptr_t CallLoad(const char* programFolder);

    NuvGetFileFn m_pNuvGetFile = nullptr;
    TwoValueExportFn m_pNuvLoad = nullptr;

private:
    PluginModule m_library;
};

// The call shared by the two-value exports: the export's result, or 0 when
// it is missing.
intptr_t CallWrapperExport(TwoValueExportFn function, intptr_t a, intptr_t b);

// The one formula plug-in wrapper, created during static construction and
// deleted by the main frame's close handling (ReleasePluginObjects).
extern CCompDll* g_pCompDll;
// The one download plug-in wrapper: created and loaded on first use, which
// sends one initialisation operation with the profile path. Never null.
CDownloadDll* GetDownloadDll(const char* profilePath);
// The trading-window wrapper, created by the trading-window command.
extern CTradeDll* g_pTradeDll;
// The close handling's part: CloseCompile(0) and delete every wrapper.
void ReleasePluginObjects();
// A new formula plug-in wrapper when a main window's close deleted it: one
// process starts many main windows only in tests.
void ResetPluginObjectsForTesting();
// Runs the resource plug-in once, as start-up does: load, NuvLoad, unload.
// Returns the export's result (0 when the library or export is missing).
intptr_t RunResourcePlugin(const char* programFolder, const char* libraryName = "ResourceDll.dll");
