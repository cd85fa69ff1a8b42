#include "plugins/Comp/FormulaRequests.h"

#include <cstring>

#include "plugins/Comp/FormulaChooserDlg.h"
#include "plugins/Comp/FormulaEditorDlg.h"
#include "plugins/Comp/FormulaFindDlg.h"
#include "plugins/Comp/FormulaNoteDlg.h"
#include "plugins/Comp/FormulaParamDlg.h"
#include "plugins/Comp/FormulaTreePage.h"
#include "plugins/Comp/FormulaFileTransfer.h"
#include "plugins/Comp/FormulaHostLink.h"
#include "plugins/Comp/FormulaRules.h"
#include "plugins/Comp/StockSelectDlg.h"
#include "platform/Path.h"
#include "platform/CString.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr WPARAM kApplyFormula = 4098;  // "Compile Drag Data": show this formula
constexpr uint32_t kFinanceIndicators = 0x10000000;

UINT CompileDragMessage() {
    static const UINT id = RegisterWindowMessage("Compile Drag Data");
    return id;
}

UINT CompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

uint32_t DataWord(const ExpressRequest& request, int offset) {
    uint32_t word = 0;
    std::memcpy(&word, request.data + offset, sizeof word);
    return word;
}

CString TextOf(uint32_t handle) {
    const auto* text = handles::ResolveAs<CString>(handle);
    return text ? *text : CString();
}

HWND Window(uint32_t handle) {
    HWND window = HwndFromHandle(handle);
    return window && ::IsWindow(window) ? window : nullptr;
}

// Opens the chooser; the chosen library value, or null.
void* Choose(HWND owner, const CString& title, int types, const char* group = "") {
    FormulaHostLink& link = FormulaHostLink::Get();
    if (!link.Ready()) return nullptr;
    bool any = false;
    for (void* value : link.List(types))
        if (CExpression* formula = link.FormulaOf(value); formula && (!*group || formula->m_strExtra == group))
            any = true;
    if (!any) {
        // Nothing to choose from: said, not an empty window.
        ::MessageBox(owner, "公式库中没有可以选择的公式。", title.IsEmpty() ? "选择指标" : title.GetString(),
                     MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    CFormulaChooserDlg chooser(owner ? CWnd::FromHandle(owner) : nullptr, title, types, group);
    return chooser.DoModal() == IDOK ? chooser.Chosen() : nullptr;
}

// 0x701, 0x711, 0x704, 0x708, 0x70E: the choice goes to the owner frame
// as the indicator menus send it.
void* ChooseForFrame(uint16_t code, const ExpressRequest& request) {
    FormulaHostLink& link = FormulaHostLink::Get();
    HWND owner = Window(DataWord(request, 4));
    const bool finance = code == 0x711 && (DataWord(request, 0) & kFinanceIndicators);
    void* chosen = Choose(owner ? owner : link.MainWindow(), TextOf(request.input), ChooserTypes(code),
                          finance ? "财务指标" : "");
    HWND target = owner ? owner : link.MainWindow();
    if (chosen && target) ::SendMessage(target, CompileDragMessage(), kApplyFormula, reinterpret_cast<LPARAM>(chosen));
    return nullptr;
}

// 0x721, 0x731: the indicator ranking's choice (choose, add) goes to the
// active frame with "Compile Data" 29870 or 29871.
void* ChooseForRanking(uint16_t code, const ExpressRequest& request) {
    FormulaHostLink& link = FormulaHostLink::Get();
    void* chosen = Choose(link.MainWindow(), TextOf(request.output), 1);
    if (chosen && link.MainWindow())
        ::SendMessage(link.MainWindow(), CompileDataMessage(), code == 0x721 ? 29870 : 29871,
                      reinterpret_cast<LPARAM>(link.FormulaOf(chosen)));
    return nullptr;
}

uint32_t HandleOf(void* object) {
    if (!object) return 0;
    const uint32_t known = handles::Find(object);
    return known ? known : handles::Register(object);
}

// 0x801: a text that names a formula finds it; any other text titles the
// chooser. The compiled formula's handle goes to the output word, 0 on
// cancel or no match.
void* LookUpOrChoose(ExpressRequest& request) {
    request.output = 0;
    const auto* text = handles::ResolveAs<CString>(request.input);
    if (!text) return nullptr;
    FormulaHostLink& link = FormulaHostLink::Get();
    void* value = FindFormulaByName(*text);
    if (!value && !text->IsEmpty() && link.Ready()) {
        // A text that could be a formula name and names none opens nothing.
        if (!CheckFormulaName(*text).IsEmpty()) value = Choose(link.MainWindow(), *text, 1);
    }
    request.output = HandleOf(link.FormulaOf(value));
    return nullptr;
}

// 0x910: a formula file the program received (its record in the data word,
// or a downloaded file's path as a text record) is imported only after the
// trader's yes to a question naming its formulas and the server; the
// selection slot of 定制选股 comes with the same code under a handle kind
// of its own.
void* ImportOrSelect(ExpressRequest& request) {
    if (auto* record = handles::ResolveAs<FormulaFileRecord>(request.output, kFormulaFileHandleKind)) {
        record->result = 0;
        const auto* path = handles::ResolveAs<CString>(record->path);
        const auto* server = handles::ResolveAs<CString>(record->server);
        void* value = path && !path->IsEmpty()
                          ? ImportDeliveredFormulaFile(*path, server && !server->IsEmpty() ? *server : CString("未知"))
                          : nullptr;
        record->result = HandleOf(value);
        return value;
    }
    if (handles::Resolve(request.output, kSelectionSlotHandleKind)) return OpenStockSelection(CStockSelectDlg::kCustomPage);
    // A downloaded formula file named by its path: only a ".fun" file.
    if (const auto* path = handles::ResolveAs<CString>(request.output, kFormulaTextHandleKind)) {
        const std::string_view name = path->view();
        if (name.size() > 4 && path::EqualsNoCase(name.substr(name.size() - 4), ".fun"))
            return ImportDeliveredFormulaFile(*path, "下载的公式文件");
    }
    return nullptr;
}

// The library value a data word names; null when the word does not resolve
// to a formula of the library.
void* LibraryValue(uint32_t handle) {
    void* object = handles::Resolve(handle);
    if (!object) return nullptr;
    for (void* value : FormulaHostLink::Get().List(0xF))
        if (value == object) return value;
    return nullptr;
}

CWnd* MainWnd() {
    HWND main = FormulaHostLink::Get().MainWindow();
    return main ? CWnd::FromHandle(main) : nullptr;
}

// 0x100, 0x200, 0x300: the formula's editor, annotation or parameters; the
// editor also finds the formula by the name in the title word.
void* OpenForFormula(uint16_t code, const ExpressRequest& request) {
    if (!FormulaHostLink::Get().Ready()) return nullptr;
    void* value = LibraryValue(request.output);
    if (!value && code == 0x100)
        if (const auto* name = handles::ResolveAs<CString>(request.input)) value = FindFormulaByName(*name);
    if (!value) return nullptr;
    if (code == 0x200) {
        CFormulaNoteDlg note(MainWnd(), value);
        note.DoModal();
    } else if (code == 0x300) {
        CFormulaParamDlg params(MainWnd(), value);
        params.DoModal();
    } else {
        CFormulaEditorDlg editor(MainWnd(), value);
        editor.DoModal();
    }
    return nullptr;
}

// 0x2000: the common-indicator list changed (its formulas announced with
// NuvOnMessage 0x100C): the library is saved once and the pages told.
void* SaveAfterCommonChange() {
    FormulaHostLink& link = FormulaHostLink::Get();
    if (!link.Ready()) return nullptr;
    link.SaveLibrary(nullptr);
    link.SendAllChanged();
    return nullptr;
}

}  // namespace

void AnnounceCommonChange(const void* formula) {
    FormulaHostLink& link = FormulaHostLink::Get();
    if (!formula || !link.Ready()) return;
    for (void* value : link.List(1)) {
        CExpression* each = link.FormulaOf(value);
        if (each != formula) continue;
        link.Announce(value, false);
        if (each->m_dwFlags & 1) link.Announce(value, true);
        return;
    }
}

void* OpenFormulaTreePage(uint32_t window) {
    HWND parent = HwndFromHandle(window);
    if (!parent || !::IsWindow(parent) || !FormulaHostLink::Get().Ready()) return nullptr;
    return CFormulaTreePage::Create(parent);
}

void* FindFormulaByName(const char* name) {
    if (!name || !*name) return nullptr;
    return FormulaHostLink::Get().Find(name, 0);
}

void* RunFormulaRequest(uint16_t code, ExpressRequest& request, bool& handled) {
    handled = true;
    switch (code) {
    case 0x701: case 0x711: case 0x704: case 0x708: case 0x70E: return ChooseForFrame(code, request);
    case 0x721: case 0x731: return ChooseForRanking(code, request);
    case 0x801: return LookUpOrChoose(request);
    case 0x910: return ImportOrSelect(request);
    case 0x100: case 0x200: case 0x300: return OpenForFormula(code, request);
    case 0xF00:
        if (FormulaHostLink::Get().Ready()) {
            CFormulaEditorDlg editor(MainWnd(), nullptr, 1);
            editor.DoModal();
        }
        return nullptr;
    case 0xD00:
        if (FormulaHostLink::Get().Ready()) {
            CFormulaFindDlg find(MainWnd());
            find.DoModal();
        }
        return nullptr;
    case 0x400: return OpenFormulaTreePage(request.output);
    case 0x2000: return SaveAfterCommonChange();
    default: handled = false; return nullptr;
    }
}
