/*
 * Loads the plug-in libraries, looks up their exports and calls them through pointers that are
 * checked for null first. Objects named in the packed records cross over as 32-bit handles,
 * registered just for the length of the call. The host sources must be set before the formula
 * plug-in loads, and ReleasePluginObjects deletes the global wrappers at close.
 */
#include "app/ui/PluginLibraries.h"

#include <cstring>
#include <mutex>

#include "app/ui/ProcessExit.h"
#include "platform/HandleRegistry.h"

namespace {

// A static inside a function is built on first use, so the action exists even for calls made
// during static construction.
std::function<void()>& MissingCompAction() {
    static std::function<void()> action = [] { EndOwnProcess(); };
    return action;
}

CCompDll::FormulaHostSource g_formulaHostSource = nullptr;
CCompDll::TaskServicesSource g_taskServicesSource = nullptr;

// Keeps an object registered for the length of one call into a plug-in.
class ScopedHandle {
public:
    // A null object is not registered and yields 0, the records' mark for an unset slot.
    explicit ScopedHandle(void* object) : m_handle(object ? handles::Register(object) : 0) {}
    ~ScopedHandle() {
        if (m_handle) handles::Release(m_handle);
    }
    uint32_t get() const { return m_handle; }

private:
    uint32_t m_handle;
};

}  // namespace

CCompDll* g_pCompDll = new CCompDll;
CTradeDll* g_pTradeDll = nullptr;
static CDownloadDll* g_pDownloadDll = nullptr;

intptr_t CallWrapperExport(TwoValueExportFn function, intptr_t a, intptr_t b) { return function ? function(a, b) : 0; }

// ---- CCompDll -----------------------------------------------------------------

CCompDll::CCompDll(const char* libraryName) : m_library(libraryName) {}

void CCompDll::SetMissingLibraryAction(std::function<void()> action) { MissingCompAction() = std::move(action); }

// Must run before Load succeeds: once the library is loaded, Load returns early and does not ask
// the sources again.
void CCompDll::SetHostSources(FormulaHostSource formula, TaskServicesSource tasks) {
    g_formulaHostSource = formula;
    g_taskServicesSource = tasks;
}

BOOL CCompDll::Load() {
    if (m_library.IsLoaded()) return TRUE;
    if (!m_library.Load()) {
        // The action may be empty, and a replaced one may return; either way the caller gets
        // FALSE.
        if (MissingCompAction()) MissingCompAction()();
        return FALSE;
    }
    m_library.LookUp(m_pNuvCloseCompile, "NuvCloseCompile");
    m_library.LookUp(m_pNuvOpenExpress, "NuvOpenExpress");
    m_library.LookUp(m_pNuvOpenCompile, "NuvOpenCompile");
    m_library.LookUp(m_pNuvOnMessage, "NuvOnMessage");
    m_library.LookUp(m_pNuvSetControlColor, "NuvSetControlColor");
    m_library.LookUp(m_pNuvShowExpression, "NuvShowExpression");
    m_library.LookUp(m_pNuvFindExpression, "NuvFindExpression");
    // The program's formula services go to the plug-in once, at load.
    NuvSetFormulaHostFn setHost = nullptr;
    // The host exports are optional. Without the export or an installed source the hand-over is
    // skipped and the load still succeeds.
    m_library.LookUp(setHost, "NuvSetFormulaHost");
    if (setHost && g_formulaHostSource) setHost(g_formulaHostSource());
    NuvSetTaskHostFn setTasks = nullptr;
    m_library.LookUp(setTasks, "NuvSetTaskHost");
    if (setTasks && g_taskServicesSource) setTasks(g_taskServicesSource());
    return TRUE;
}

void CCompDll::CloseCompile(int value) {
    if (m_pNuvCloseCompile) m_pNuvCloseCompile(value);
}

void* CCompDll::OpenExpress(int value, ExpressRequest* request) {
    // The other calls do not load the library and do nothing until it is there. The pointer is
    // tested again because the load can fail, or succeed without this export.
    if (!m_pNuvOpenExpress) Load();
    if (!m_pNuvOpenExpress) return nullptr;
    // The handle is released when this method returns, so the plug-in can use it only during the
    // call.
    ScopedHandle requestHandle(request);
    ExpressParam param{};
    param.size = sizeof(ExpressParam);
    param.request = requestHandle.get();
    return m_pNuvOpenExpress(value, &param);
}

int CCompDll::OpenCompile(PluginWindow window, int value, int mode) {
    return m_pNuvOpenCompile ? m_pNuvOpenCompile(window, value, mode) : 0;
}

int CCompDll::OnMessage(intptr_t a, int b, void* data) { return m_pNuvOnMessage ? m_pNuvOnMessage(a, b, data) : 0; }

void CCompDll::SetControlColor(int value, void* colours) {
    if (m_pNuvSetControlColor) m_pNuvSetControlColor(value, colours);
}

void* CCompDll::FindExpression(const CString* name) {
    return m_pNuvFindExpression ? m_pNuvFindExpression(name) : nullptr;
}

// ---- CDownloadDll -------------------------------------------------------------

CDownloadDll::CDownloadDll(const char* libraryName) : m_library(libraryName) {}

BOOL CDownloadDll::Load() {
    if (m_library.IsLoaded()) return TRUE;
    if (!m_library.Load()) return FALSE;
    m_library.LookUp(m_pNuvStart, "NuvStart");
    m_library.LookUp(m_pNuvEnd, "NuvEnd");
    m_library.LookUp(m_pOperatorA, "OperatorA");
    m_library.LookUp(m_pNuvSetOption, "NuvSetOption");
    return TRUE;
}

int CDownloadDll::Operate(DownloadOperation* operation) { return m_pOperatorA ? m_pOperatorA(operation) : 0; }

CDownloadDll* GetDownloadDll(const char* profilePath) {
    // Only the first call uses profilePath. Later calls return the same wrapper, even when its
    // load failed, and do not try again.
    if (g_pDownloadDll) return g_pDownloadDll;
    g_pDownloadDll = new CDownloadDll;
    if (g_pDownloadDll->Load()) {
        CString profile(profilePath);
        DownloadNameBlock names{};
        // The block starts zeroed and the copy stops one byte short, so the text stays terminated.
        strncpy(names.site, "资讯站点", sizeof(names.site) - 1);
        strncpy(names.name, "资讯", sizeof(names.name) - 1);
        // Declared after the objects they name, the handles are released before those objects are
        // destroyed.
        ScopedHandle profileHandle(&profile);
        ScopedHandle namesHandle(&names);
        DownloadOperation init{};
        init.target = profileHandle.get();
        init.nameBlock = namesHandle.get();
        init.operation = kDownloadInit;
        g_pDownloadDll->Operate(&init);
    }
    return g_pDownloadDll;
}

// ---- CTradeDll ----------------------------------------------------------------

CTradeDll::CTradeDll(const char* libraryName) : m_library(libraryName) {}

BOOL CTradeDll::Load() {
    if (m_library.IsLoaded()) return TRUE;
    if (!m_library.Load()) return FALSE;
    m_library.LookUp(m_pCreateJyWindow, "CreateJyWindow");
    return TRUE;
}

intptr_t CTradeDll::CreateJyWindow(PluginWindow parent) {
    // A missing export stores 0, replacing any window kept earlier.
    m_window = CallWrapperExport(m_pCreateJyWindow, static_cast<intptr_t>(parent), 0);
    return m_window;
}

// ---- CResourceDll -------------------------------------------------------------

CResourceDll::CResourceDll(const char* libraryName) : m_library(libraryName) {}

BOOL CResourceDll::Load() {
    if (m_library.IsLoaded()) return TRUE;
    if (!m_library.Load()) return FALSE;
    m_library.LookUp(m_pNuvGetFile, "NuvGetFile");
    m_library.LookUp(m_pNuvLoad, "NuvLoad");
    return TRUE;
}

intptr_t CResourceDll::CallLoad(const char* programFolder) {
    // The folder crosses as a plain address in a pointer-sized value, not as a registered handle.
    return CallWrapperExport(m_pNuvLoad, reinterpret_cast<intptr_t>(programFolder), 0);
}

intptr_t RunResourcePlugin(const char* programFolder, const char* libraryName) {
    // The wrapper is local, so the library is freed as soon as the result has been returned.
    CResourceDll wrapper(libraryName);
    if (!wrapper.Load()) return 0;
    return wrapper.CallLoad(programFolder);
}

// ---- close handling -----------------------------------------------------------

void ReleasePluginObjects() {
    if (g_pCompDll) {
        // The plug-in has to close while its library is still loaded, since deleting the wrapper
        // frees it.
        g_pCompDll->CloseCompile(0);
        delete g_pCompDll;
        g_pCompDll = nullptr;
    }
    delete g_pDownloadDll;
    // With the pointers cleared a second call finds nothing to delete, and a later GetDownloadDll
    // would create a new wrapper.
    g_pDownloadDll = nullptr;
    delete g_pTradeDll;
    g_pTradeDll = nullptr;
}

void ResetPluginObjectsForTesting() {
    // An existing wrapper is kept along with its loaded library; only a deleted one is replaced,
    // and the new one is not loaded here.
    if (!g_pCompDll) g_pCompDll = new CCompDll;
}
