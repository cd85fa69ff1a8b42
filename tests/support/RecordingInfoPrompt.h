// An information pop-up for tests of the frame: installed as the pop-up
// finder, it records the answer types it is sent as "NUV Comm Data" and the
// texts it is asked to show.
#pragma once

#include <string>
#include <vector>

#include "app/PacketRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "app/InfoPromptEntry.h"
#include "platform/ByteReader.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WinApp.h"

namespace testsupport {

class RecordingInfoPrompt : public CWnd, public IInfoPrompt {
public:
    CWnd* PromptWindow() override {
        if (!GetSafeHwnd() && AfxEnsureUiRuntime()) CreateEx(0, nullptr, "prompt", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
        return GetSafeHwnd() ? this : nullptr;
    }
    BOOL ShowLabelPrompt(const char* text, const char* label, CWnd*) override {
        labels.push_back({text, label});
        return TRUE;
    }
    void ShowAlert(const StockInfo&, const BYTE*, const char* text) override { alerts.emplace_back(text); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == g_uMsgCommData && lParam) {
            const auto* record = reinterpret_cast<const CommNotify*>(lParam);
            if (record->m_pData) answers.push_back(LoadUnaligned<WORD>(record->m_pData));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    // The one instance the finder hands out while installed.
    static RecordingInfoPrompt*& Current() {
        static RecordingInfoPrompt* current = nullptr;
        return current;
    }
    static IInfoPrompt* Find(bool create) {
        if (!Current() && create) Current() = new RecordingInfoPrompt;
        return Current();
    }
    static void Install() {
        Reset();
        SetInfoPromptFinder(&Find);
    }
    static void Reset() {
        if (Current()) {
            if (Current()->GetSafeHwnd()) Current()->DestroyWindow();
            delete Current();
            Current() = nullptr;
        }
    }
    static void Uninstall() {
        Reset();
        SetInfoPromptFinder(nullptr);
    }

    std::vector<WORD> answers;
    std::vector<std::pair<std::string, std::string>> labels;
    std::vector<std::string> alerts;
};

}  // namespace testsupport
