// The formula plug-in: the exports the program looks up, with their
// argument shapes: the keyboard wizard (opening, the market kinds and the
// page hot keys it lists), the monitor hits, and the formula windows over
// the program's formula library.
#include <cstddef>
#include <cstring>
#include <ctime>
#include <string_view>

#include "app/ui/AlertPaneRecord.h"
#include "app/ui/PluginRecords.h"
#include "app/ui/TaskPluginRecords.h"
#include "platform/CString.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/MessageBox.h"
#include "plugins/Comp/ConditionAlarmDlg.h"
#include "plugins/Comp/ControlColors.h"
#include "plugins/Comp/FormulaHostLink.h"
#include "plugins/Comp/FormulaManagerDlg.h"
#include "plugins/Comp/FormulaTreePage.h"
#include "plugins/Comp/PluginDialog.h"
#include "plugins/Comp/FormulaRequests.h"
#include "plugins/Comp/KeyboardWizard.h"
#include "plugins/Comp/MonitorHitWnd.h"
#include "plugins/Comp/MonitorTaskDlg.h"
#include "plugins/Comp/StockSelectDlg.h"
#include "plugins/Comp/SystemTestDlg.h"

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

PLUGIN_EXPORT int NuvOpenCompile(PluginWindow window, int, int mode);

namespace {

constexpr int32_t kIndicatorAlarmKind = 29903;
constexpr int32_t kSelectionMonitorKind = 29904;
// The program's command record carries its mode in the request's data.
constexpr int kCommandModeOffset = 12;
constexpr uint32_t kAutomaticStartMode = 3;

// A page hot key: the value names the record, the request's input the
// add (0) or remove (1) flag.
bool TakePageHotKey(int value, const ExpressRequest& request) {
    const auto* record = handles::ResolveAs<PageHotKeyRecord>(static_cast<uint32_t>(value));
    const auto* flag = handles::ResolveAs<int32_t>(request.input);
    if (!record || !flag) return false;
    const auto* key = handles::ResolveAs<CString>(record->hotKey);
    const auto* name = handles::ResolveAs<CString>(record->name);
    if (!key || !name) return false;
    CKeyboardWizardWnd::Lists().SetPageHotKey(key->GetString(), name->GetString(), *flag == 1);
    return true;
}

void* OpenWizard(const ExpressRequest& request) {
    const auto* text = handles::ResolveAs<CString>(request.input);
    const auto* where = handles::ResolveAs<WizardWindowRecord>(request.output);
    if (!text || !where) return nullptr;
    return CKeyboardWizardWnd::Instance()->Open(*where, text->GetString());
}

// A monitor hit (the request's input names it) joins its kind's hit window;
// with its task's 加入预警列表 it also becomes one line of the alarm pane of
// its kind (the callback the request names), with 弹出结果窗口 the hit window
// comes up without taking the focus. Answers 1. A pane's registration and
// anything without a hit answer nothing.
void* ShowMonitorHit(const ExpressRequest& request) {
    const auto* given = handles::ResolveAs<MonitorHitExpress>(request.input);
    if (!given) return nullptr;
    // The record holds only during the call; its name may lack its end.
    const MonitorHitExpress hit = *given;
    CString task(std::string_view(hit.task, strnlen(hit.task, sizeof hit.task)));
    task.Trim();
    MonitorTaskSpec settings;  // a task file that cannot be read keeps the defaults
    if (const FormulaTaskServices* tasks = FormulaHostLink::Get().Tasks()) tasks->readMonitorTask(hit.kind, task, &settings);
    const auto* conditionText = handles::ResolveAs<CString>(hit.condition);
    CString date = hit.date ? CString::Formatted("%i", hit.date) : CString();
    CString price = CString::Formatted("%.3f", static_cast<double>(hit.price));
    if (CMonitorHitWnd* window = CMonitorHitWnd::For(hit.kind)) {
        CMonitorHitWnd::Line line;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        line.time = CString::Formatted("%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
        line.code = CString(std::string_view(hit.stock.m_code.m_szCode, strnlen(hit.stock.m_code.m_szCode, 6)));
        line.name = CString(std::string_view(hit.stock.m_szName, strnlen(hit.stock.m_szName, sizeof hit.stock.m_szName)));
        line.name.Trim();
        line.task = task;
        line.condition = conditionText ? *conditionText : CString();
        line.price = price;
        line.stock = hit.stock.m_code;
        window->Add(line);
        if (settings.popUp) window->ShowWithoutFocus();
    }
    uint32_t callbackHandle = 0;
    std::memcpy(&callbackHandle, request.data + 20, sizeof callbackHandle);
    const auto* callback = handles::ResolveAs<AlertPaneCallback>(callbackHandle);
    if (settings.addToAlarmList && callback && callback->call) {
        AlertPaneRecord record{};
        record.stock = hit.stock;
        record.text1 = handles::Register(&task);
        record.text2 = handles::Register(&date);
        record.text3 = handles::Register(&price);
        record.colour = hit.kind == kIndicatorAlarmKind ? 1 : 0;
        callback->call(0, &record);
        handles::Release(record.text1);
        handles::Release(record.text2);
        handles::Release(record.text3);
    }
    return reinterpret_cast<void*>(intptr_t{1});
}

void CloseEveryWindow() {
    CKeyboardWizardWnd::DestroyInstance();
    CConditionAlarmDlg::Destroy();
    CPluginDialog::CloseAll();
    CMonitorHitWnd::DestroyAll();
    CFormulaTreePage::DestroyAll();
}
}  // namespace

// The program closes the plug-in before releasing it: no window of the
// plug-in may outlive its code.
PLUGIN_EXPORT void NuvCloseCompile(int) {
    CloseEveryWindow();
    FormulaHostLink::Get().Reset();
    CControlColors::Get().Reset();
}

PLUGIN_EXPORT void* NuvOpenExpress(int value, ExpressParam* param) {
    if (!param || param->size != sizeof(ExpressParam)) return nullptr;
    auto* request = handles::ResolveAs<ExpressRequest>(param->request);
    if (!request) return nullptr;
    switch (request->TestCommand(0xFFFF)) {
    case kWizardOpen:
        return OpenWizard(*request);
    case kExpressIndicatorAlarm:
    case kExpressSelectionAlarm:
        return ShowMonitorHit(*request);
    case kWizardEntries:
        if (const auto* block = handles::ResolveAs<WizardEntryBlock>(request->output))
            CKeyboardWizardWnd::Lists().TakeEntries(*block);
        return nullptr;
    case 0:
        if (TakePageHotKey(value, *request)) return nullptr;
        // Value 0 with a window in the second word: the formula tree page.
        if (value == 0 && request->output) return OpenFormulaTreePage(request->output);
        break;
    case 0x900:
    case 0x930:
    case 0x980: return OpenStockSelection(CStockSelectDlg::kConditionPage);
    case 0x920: return OpenStockSelection(CStockSelectDlg::kIndicatorPage);
    case 0x990:
    case 0x9B0: {
        // The same codes with mode 3 are the program's automatic starts
        // (2448, 2480): the monitor runs without a window.
        const int kind = request->TestCommand(0xFFFF) == 0x990 ? kIndicatorAlarmKind : kSelectionMonitorKind;
        uint32_t mode = 0;
        std::memcpy(&mode, request->data + kCommandModeOffset, sizeof mode);
        return mode == kAutomaticStartMode ? StartMonitor(kind) : OpenMonitorTasks(kind);
    }
    case 0xE00: return OpenConditionAlarm();
    case 0x950: return OpenSystemTest(false);
    case 0x960: return OpenSystemTest(true);
    case kExpressMainClosing:
        CloseEveryWindow();
        return nullptr;
    case 0xB00:
    case 0xB01:
        NuvOpenCompile(reinterpret_cast<PluginWindow>(FormulaHostLink::Get().MainWindow()), 0, 0);
        return nullptr;
    default: {
        bool handled = false;
        void* result = RunFormulaRequest(request->TestCommand(0xFFFF), *request, handled);
        if (handled) return result;
        break;
    }
    }
    request->output = 0;  // look-ups find nothing
    return nullptr;
}

// The program's formula services, once at load, and its task services.
PLUGIN_EXPORT void NuvSetFormulaHost(const FormulaPluginHost* host) { FormulaHostLink::Get().SetHost(host); }
PLUGIN_EXPORT void NuvSetTaskHost(const FormulaTaskServices* tasks) { FormulaHostLink::Get().SetTasks(tasks); }

// Mode 2 (start-up, the main window): takes the shared-object array and
// puts the library's common indicators on the program's list. Mode 0: the
// formula manager, modal over the window.
PLUGIN_EXPORT int NuvOpenCompile(PluginWindow window, int, int mode) {
    FormulaHostLink& link = FormulaHostLink::Get();
    if (mode == 2) {
        if (link.TakeSharedObjects(reinterpret_cast<HWND>(window))) link.AnnounceCommon();
        return 0;
    }
    if (mode != 0) return 0;
    if (!link.Ready()) {
        MessageBox(nullptr, "公式库尚未装入，无法打开公式管理。", "公式管理", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    CFormulaManagerDlg manager(CWnd::FromHandle(reinterpret_cast<HWND>(window)));
    manager.DoModal();
    return 0;
}
// 0x100C: a formula whose common flag changed (the common-indicator page).
PLUGIN_EXPORT int NuvOnMessage(intptr_t message, int code, void* data) {
    if (code == 0x100C) {
        AnnounceCommonChange(data);
        return 1;
    }
    // "Compile Drag Data": the text (a CString handle) becomes the source of
    // the library formula in data, compiled by the program's compiler.
    static const UINT compileMessage = RegisterWindowMessage("Compile Drag Data");
    if (static_cast<UINT>(message) != compileMessage || !data) return 0;
    const FormulaPluginHost* host = FormulaHostLink::Get().Host();
    const auto* text = handles::ResolveAs<CString>(static_cast<uint32_t>(code));
    if (!host || !text || host->size < offsetof(FormulaPluginHost, compileText) + sizeof host->compileText ||
        !host->compileText)
        return 0;
    return host->compileText(data, text->GetString()) == 0 ? 1 : 0;
}
// The program's control colours (its colour table), for the windows opened
// from now on.
PLUGIN_EXPORT void NuvSetControlColor(int, void* table) { CControlColors::Get().Take(table); }
PLUGIN_EXPORT int NuvShowExpression(void*) { return 0; }
// A library formula by name (a CString), indicators first: its value.
PLUGIN_EXPORT void* NuvFindExpression(const void* name) {
    const auto* text = static_cast<const CString*>(name);
    return text ? FindFormulaByName(*text) : nullptr;
}
