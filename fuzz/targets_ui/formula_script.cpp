// Formulas with script blocks, run through the JavaScript engine: a formula
// that compiles calculates over a few bars (each script run bounded in
// time), and survives a store and reload.
#include "formula/functions/ScriptFunction.h"
#include "fuzz/FormulaRun.h"
#include "fuzz/FuzzTarget.h"
#include "platform/ScriptEngine.h"

namespace {

void InstallScripts() {
    InstallScriptEngine(&CreateScriptEngine);
    // A script that loops for ever is interrupted.
    SetScriptTimeLimit(200);
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) { return formulafuzz::RunOne(data, size, &InstallScripts); }
