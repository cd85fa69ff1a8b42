// The script host that runs a formula's <script> blocks. The compiler needs
// three operations: choose the language, add code, read the error text.
// Until a real engine is installed the default host refuses every script
// with "script engine unavailable", which the compiler reports as a compile
// message; the rest of the formula is unaffected.
#pragma once

#include "platform/CString.h"

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // Chooses the language by name; an empty name means VBScript.
    virtual void Init(const char* language) = 0;
    // Adds script code; false when the engine rejects it.
    virtual bool AddCode(const char* code) = 0;
    virtual CString GetErrorText() const = 0;
};

using ScriptHostFactory = ScriptHost* (*)();

// Installs the factory of the hosts made for one call (null restores the
// default host). Returns the previous factory.
ScriptHostFactory SetScriptHostFactory(ScriptHostFactory factory);
// A new host from the installed factory; the caller deletes it.
ScriptHost* CreateScriptHost();
// TRUE once a real engine's factory is installed. Without one, compiling
// keeps the script blocks for SCRIPT calls and compiles the rest of the
// formula; running a script reports "script engine unavailable".
bool IsScriptEngineInstalled();
