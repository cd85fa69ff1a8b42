// Formula scripts: CScriptHost, the host of one script engine (JavaScript,
// platform/ScriptEngine.h) as the compiler and SCRIPT use it, and the SCRIPT
// function, which runs a procedure of the formula's script with the bar
// values of its arguments and takes back one value per bar.
//
// The engine is made by a maker the composition root installs with
// InstallScriptEngine (tests too); without one the compiler's default host
// answers "script engine unavailable". This library stays free of Qt.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "formula/ScriptHost.h"
#include "formula/ScriptHostWrappers.h"
#include "formula/functions/MarketDataFunctions.h"
#include "platform/ScriptEngine.h"

using ScriptEngineMaker = std::unique_ptr<ScriptEngine> (*)();
// Reads a script kept as a resource of the program (name, type); FALSE when
// there is none.
using ScriptResourceReader = bool (*)(const char* name, const char* type, std::string& code);

class CScriptHost : public ScriptHost, public ScriptHostTextList {
public:
    explicit CScriptHost(ScriptEngineMaker maker);
    ~CScriptHost() override;

    // Makes the engine when there is none; an empty language is JavaScript.
    void Init(const char* language) override;
    void SetLanguage(const char* language);
    const char* GetLanguage() const { return m_language; }
    BOOL Reset();
    bool AddCode(const char* code) override;
    BOOL AddCodeFromFile(const char* path);
    BOOL AddCodeFromResource(const char* name, const char* type, void* module);
    BOOL ExecuteStatement(const char* statement);
    // Runs a procedure by its stored name (exact); FALSE when it is not in the
    // list or the engine is missing. A run that fails still answers TRUE
    // (the error stays with the engine); `result` is then empty.
    BOOL Run(const CString& name, const std::vector<ScriptVariant>& params, ScriptVariant& result);
    BOOL ReloadProcedures();
    // The stored name equal to `name`, else empty.
    CString FindProcedure(const CString& name) const;
    // The first stored name equal to `name` ignoring ASCII case, else empty.
    CString FindProcedureNoCase(const CString& name) const;
    int GetProcedureCount() const { return static_cast<int>(m_procedures.size()); }
    CString GetProcedureName(int index) const;
    // "Error: <description>, <source line>; in line <n>", at most 256 bytes
    // (whole characters); clears the engine's error. Empty without an error.
    CString GetErrorText() const override;

    int GetTextCount() const override { return GetProcedureCount(); }
    CString GetTextAt(int index) const override { return GetProcedureName(index); }

    ScriptEngine* Engine() const { return m_engine.get(); }

private:
    ScriptEngineMaker m_maker;
    std::unique_ptr<ScriptEngine> m_engine;
    std::vector<CString> m_procedures;
    char m_language[41] = {};
};

// Installs the engine maker and the hosts' factory (null uninstalls both).
void InstallScriptEngine(ScriptEngineMaker maker);
// Lets go of the script engines SCRIPT keeps for the calling thread (one per
// formula); the next call of each formula starts a new engine.
void ForgetScriptHosts();
// How long a script may run before it is stopped (default 10000 ms).
void SetScriptTimeLimit(int milliseconds);
void SetScriptResourceReader(ScriptResourceReader reader);

// A script value as a number: a number itself, TRUE -1 and FALSE 0, anything
// else (text, object, empty, array) 0.
double VariantToDouble(const ScriptVariant& value);

CORVEL_DECLARE_EVALUATOR(EvalScript);
