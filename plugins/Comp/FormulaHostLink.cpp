/*
 * Connects the plug-in to the program through one shared object that holds the host table, the
 * task table, the main window and the program's array of shared objects. The tables are set from
 * outside, and the array is fetched by a message to the main window. Library reads go through the
 * host table, callbacks and value memory through the array, and change notices through registered
 * messages. Most calls check the part they need and do nothing, or return an empty result, while
 * it is absent.
 */
#include "plugins/Comp/FormulaHostLink.h"

#include "app/ui/PluginRecords.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"
#include "plugins/Comp/FormulaTreePage.h"

namespace {

// Positions in the shared-object array that the plug-in reads.
constexpr int kLibraryEventEntry = 3;
constexpr int kValueAllocEntry = 8;
constexpr int kValueFreeEntry = 9;
// Allocation and release must both pass this kind, since they describe the same block.
constexpr int kNumbersKind = 4;  // FormulaNumber[count]

using LibraryEventFn = int (*)(void* formula, void* a, void* b, int event);
using ValueAllocFn = void* (*)(intptr_t parameter, int kind);
using ValueFreeFn = void (*)(void* pointer, int kind);

// Registering the same text gives the same id in each program of the session, which is how both
// sides agree on it; the static keeps it after the first call.
UINT CompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

UINT CompileUpdateMessage() {
    static const UINT id = RegisterWindowMessage("Compile Update Data");
    return id;
}

}  // namespace

const char* FormulaTypeText(int type) {
    for (const FormulaTypeName& each : kFormulaTypes)
        if (each.type == type) return each.name;
    return "";
}

CString WithoutEndMark(const CString& text) {
    // Only zero bytes at the end are cut: "A+B" followed by two of them has length 5 and becomes
    // 3. One in the middle stays, because the length is passed along and not measured again.
    int length = text.GetLength();
    const char* chars = text.GetString();
    while (length > 0 && chars[length - 1] == '\0') --length;
    return CString(chars, length);
}

FormulaHostLink& FormulaHostLink::Get() {
    static FormulaHostLink link;
    return link;
}

void FormulaHostLink::SetHost(const FormulaPluginHost* host) {
    // A table of another size has another layout, so it is refused; the pointer then becomes null
    // even if a valid table was set before.
    m_host = host && host->size == sizeof(FormulaPluginHost) ? host : nullptr;
}

void FormulaHostLink::SetTasks(const FormulaTaskServices* tasks) {
    m_tasks = tasks && tasks->size == sizeof(FormulaTaskServices) ? tasks : nullptr;
}

bool FormulaHostLink::TakeSharedObjects(HWND mainWindow) {
    if (!mainWindow || !::IsWindow(mainWindow)) return false;
    const LRESULT array = ::SendMessage(mainWindow, CompileDataMessage(), 0, 0);
    if (!array) return false;
    m_mainWindow = mainWindow;
    // Only the address is kept, so the program's array must stay valid until Reset. A failed
    // attempt returns earlier and leaves the former window and array in place.
    m_objects = reinterpret_cast<void* const*>(array);
    return true;
}

void FormulaHostLink::Reset() {
    m_objects = nullptr;
    m_mainWindow = nullptr;
}

std::vector<void*> FormulaHostLink::List(int typeMask) const {
    std::vector<void*> values;
    if (!m_host) return values;
    // The first call passes no buffer and only counts; the second fills the buffer, and its own
    // result sets the final size.
    const int count = m_host->listFormulas(typeMask, nullptr, 0x7FFFFFFF);
    values.resize(static_cast<size_t>(count));
    values.resize(static_cast<size_t>(m_host->listFormulas(typeMask, values.data(), count)));
    return values;
}

void* FormulaHostLink::Find(const char* name, int type) const {
    return m_host && name ? m_host->findFormula(name, type) : nullptr;
}

FormulaFields FormulaHostLink::Read(void* value) const {
    FormulaFields fields;
    CExpression* formula = FormulaOf(value);
    // A value without a formula gives fields in their default state.
    if (!formula) return fields;
    fields.value = value;
    fields.type = formula->m_byType;
    fields.flags = formula->m_dwFlags;
    fields.name = formula->m_strName;
    fields.description = formula->m_strDescribe;
    fields.note = formula->m_strNote;
    fields.paramHelp = formula->m_strParamHelp;
    fields.text = WithoutEndMark(formula->m_strText);
    fields.group = formula->m_strExtra;
    FormulaParamRecord records[16];
    const int count = m_host->getParams(formula, records, 16);
    fields.params.assign(records, records + count);
    return fields;
}

void FormulaHostLink::Announce(void* value, bool add) const {
    // Without the shared objects the notice is dropped silently; the library itself does not
    // depend on it.
    if (!m_objects || !value) return;
    auto callback = reinterpret_cast<LibraryEventFn>(m_objects[kLibraryEventEntry]);
    if (callback) callback(value, nullptr, nullptr, add ? '+' : '-');
}

void FormulaHostLink::AnnounceCommon() const {
    // Only formulas of type 1 with the lowest flag bit set are announced, each as an addition.
    for (void* value : List(1))
        if (CExpression* formula = FormulaOf(value); formula && (formula->m_dwFlags & 1)) Announce(value, true);
}

CString FormulaHostLink::LibraryPath() const {
    CString path = m_host ? CString(m_host->programFolder()) : CString();
    return path + "Setting\\CompileFile.exp";
}

bool FormulaHostLink::SaveLibrary(CWnd* owner) const {
    // A missing host counts as a failed save and shows the same warning.
    if (m_host && m_host->saveLibrary(nullptr)) return true;
    const CString text = CString::Formatted("公式库保存失败：%s\n修改仍在内存中，下次保存时写入。", LibraryPath().GetString());
    MessageBox(owner ? owner->GetSafeHwnd() : nullptr, text, "公式管理", MB_OK | MB_ICONWARNING);
    return false;
}

void FormulaHostLink::SendChanged(void* value) const {
    // The plug-in's own trees are refilled first, so they are up to date even when there is no
    // main window to tell.
    CFormulaTreePage::RefillAll();
    if (!m_mainWindow || !::IsWindow(m_mainWindow)) return;
    ::SendMessage(m_mainWindow, CompileUpdateMessage(), CompileUpdateMessage(),
                  reinterpret_cast<LPARAM>(FormulaOf(value)));
}

void FormulaHostLink::SendAllChanged() const {
    CFormulaTreePage::RefillAll();
    // The wParam tells the two notices apart: the message's own id means one formula, given in
    // lParam, and the id minus one means all of them, with lParam 0.
    if (!m_mainWindow || !::IsWindow(m_mainWindow)) return;
    ::SendMessage(m_mainWindow, CompileUpdateMessage(), CompileUpdateMessage() - 1, 0);
}

LRESULT FormulaHostLink::AskProgram(WPARAM code, void* parameter) const {
    // Returns 0 when there is no window, which a caller cannot tell from an answer of 0.
    if (!m_mainWindow || !::IsWindow(m_mainWindow)) return 0;
    return ::SendMessage(m_mainWindow, CompileDataMessage(), code, reinterpret_cast<LPARAM>(parameter));
}

FormulaNumber* FormulaHostLink::AllocValues(int count) const {
    // A count of zero or less gives null. A block obtained here goes back through FreeValues, so
    // that the program's own allocator releases it.
    if (!m_objects || count <= 0) return nullptr;
    auto alloc = reinterpret_cast<ValueAllocFn>(m_objects[kValueAllocEntry]);
    return alloc ? static_cast<FormulaNumber*>(alloc(count, kNumbersKind)) : nullptr;
}

void FormulaHostLink::FreeValues(FormulaNumber* values) const {
    if (!m_objects || !values) return;
    if (auto release = reinterpret_cast<ValueFreeFn>(m_objects[kValueFreeEntry])) release(values, kNumbersKind);
}
