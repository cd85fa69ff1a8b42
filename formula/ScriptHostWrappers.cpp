/*
 * Creates script hosts through the installed factory, deletes them, and copies a host's texts when
 * a run-time cast finds a text list.
 */
#include "formula/ScriptHostWrappers.h"

ScriptHost* ScriptHostInit() { return CreateScriptHost(); }

void ScriptHostDone(ScriptHost* host) { delete host; }

int ScriptHostTexts(const ScriptHost* host, std::vector<CString>& texts) {
    const auto* list = dynamic_cast<const ScriptHostTextList*>(host);
    if (!list) return 0;
    const int count = list->GetTextCount();
    for (int i = 0; i < count; ++i) texts.push_back(list->GetTextAt(i));
    return count > 0 ? count : 0;
}
