// Wrappers with which callers outside the compiler make, release and query
// a script host.
#pragma once

#include <vector>

#include "formula/ScriptHost.h"
#include "platform/CString.h"

// A host that keeps a list of texts (the procedure names of the script it
// was given last, in the engine's order) implements this beside ScriptHost.
class ScriptHostTextList {
public:
    virtual ~ScriptHostTextList() = default;
    virtual int GetTextCount() const = 0;
    virtual CString GetTextAt(int index) const = 0;
};

// A new host from the installed factory; release it with ScriptHostDone.
ScriptHost* ScriptHostInit();
void ScriptHostDone(ScriptHost* host);
// Appends the host's texts in order; returns how many were appended (0 for
// a null host or one without a list).
int ScriptHostTexts(const ScriptHost* host, std::vector<CString>& texts);
