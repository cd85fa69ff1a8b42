/*
 * Brings the formula library up and takes it down again. Start-up installs the hooks, script
 * engine, script reader and image list maker before the library is created with its array of
 * shared objects, then registers the built-in functions and loads the compiled formulas. Shut-down
 * withdraws the engine and the shared maps before it destroys the library. Between the two, a
 * callback in the shared array passes data requests to the main frame as a window message.
 */
#include "app/ColumnGroup.h"
#include "frames/FormulaLibraryStartup.h"

#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/FormulaLibraryHooks.h"
#include "app/FormulaNumber.h"
#include "app/MainFrameAccess.h"
#include "frames/FormulaPluginHost.h"
#include "app/ui/ListImages.h"
#include "data/FinanceFieldTable.h"
#include "formula/CExpressionMap.h"
#include "formula/CFunExpresion.h"
#include "formula/FormulaLibrary.h"
#include "formula/FormulaLibraryAccess.h"
#include "formula/functions/FunctionTable.h"
#include "formula/functions/ScriptFunction.h"
#include "platform/ScriptEngine.h"
#include "platform/ui/CustomResources.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

namespace {

// A resource number written as "123" or "#123"; 0 for anything else.
UINT ResourceNumber(const char* text) {
    if (!text) return 0;
    if (*text == '#') ++text;
    UINT n = 0;
    for (; *text; ++text) {
        // The check on n runs before the multiplication, so a long row of digits cannot overflow:
        // 6553 may still grow to 65539, which the final range check turns into 0.
        if (*text < '0' || *text > '9' || n > 6553) return 0;
        n = n * 10 + static_cast<UINT>(*text - '0');
    }
    return n <= 65535 ? n : 0;
}

// Scripts kept as custom resources of the program.
bool ReadScriptResource(const char* name, const char* type, std::string& code) {
    const UINT id = ResourceNumber(name);
    const UINT kind = ResourceNumber(type);
    const std::string* bytes = id && kind ? FindCustomResource(kind, id) : nullptr;
    if (!bytes) return false;
    code.assign(bytes->c_str());  // a zero-terminated text
    return true;
}

constexpr COLORREF kImageMask = 0x808000;  // red 0, green 128, blue 128
constexpr int kImageSize = 16;


void* AsObject(auto function) { return reinterpret_cast<void*>(function); }

}  // namespace

void* MakeFormulaLibraryImageList() {
    RegisterListImages();
    auto* list = new CImageList;
    CBitmap bitmap;
    // Each step runs only if the one before worked. The image list keeps its own copy of the
    // picture, so the local bitmap may go.
    if (bitmap.LoadBitmap(IDB_FORMULA_IMAGES) && list->Create(kImageSize, kImageSize, ILC_COLOR32 | ILC_MASK, 0, 0) &&
        list->Add(&bitmap, kImageMask) >= 0) {
        return list;
    }
    delete list;
    AfxMessageBox("图片装入不成功,和图片相关的显示将无法进行!");
    return nullptr;
}

extern "C" LRESULT ForwardCompileData(WPARAM wParam, LPARAM lParam) {
    // The same text yields the same message number throughout the session, so sender and receiver
    // agree without a shared constant.
    static const UINT compileData = RegisterWindowMessage("Compile Data");
    CWnd* frame = GetMainFrameWnd();
    HWND window = frame ? frame->GetSafeHwnd() : nullptr;
    return window ? SendMessage(window, compileData, wParam, lParam) : 0;
}

void WireFormulaLibrary() {
    CEnvironment* environment = GetEnvironment();
    // A filled shared-object array marks the library as wired, so a second call ends here.
    if (!environment->m_sharedObjects.empty()) return;
    InstallFormulaLibraryHooks();
    InstallScriptEngine(&CreateScriptEngine);
    SetScriptResourceReader(&ReadScriptResource);
    BuildFinanceFieldTable();
    SetFormulaImageListMaker(MakeFormulaLibraryImageList);
    CreateFormulaLibrary(environment, {static_cast<void*>(&GetColumnCatalogue()), AsObject(&FormulaValueAlloc),
                                       AsObject(&FormulaValueFree), static_cast<void*>(GetFinanceFieldTableAddress()),
                                       AsObject(&ForwardCompileData), nullptr});
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    RegisterBuiltinFunctions(&environment->m_pFormulaMap3);
    CExpressionMap* maps[3] = {environment->m_pFormulaMap1, environment->m_pFormulaMap2,
                               environment->m_pFormulaMap3};
    SetSharedObjects(maps, 3);
    CFunExpresion::SetHelpFile(GetDirectory(DIR_SETTING) + "FunctionHelp.cfg");
    LoadCompiledFormulaFile(environment->m_pFormulaMap1, GetDirectory(DIR_SETTING) + "CompileFile.exp");
}

void UnwireFormulaLibrary() {
    InstallScriptEngine(nullptr);
    SetScriptResourceReader(nullptr);
    CExpressionMap* none[3] = {nullptr, nullptr, nullptr};
    SetSharedObjects(none, 3);
    // The list pointer is fetched before the library is destroyed, and the list is deleted last,
    // after the formulas taken out earlier have been freed.
    auto* images = static_cast<CImageList*>(GetEnvironment()->m_pFormulaImageList);
    DestroyFormulaLibrary(GetEnvironment());
    FreeRemovedFormulas();
    delete images;
}
