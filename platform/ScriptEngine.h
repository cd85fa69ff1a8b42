// A script engine for formula scripts: JavaScript (the engine of
// platform/script/, the only library that links Qt's QML module). Texts are
// GBK in and out, as everywhere in the system. An engine belongs to the
// thread that made it; only Interrupt may be called from another thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A value passed to or returned from a script.
struct ScriptVariant {
    enum class Kind { Empty, Boolean, Number, Text, Array, Object };
    Kind kind = Kind::Empty;
    bool boolean = false;
    double number = 0;
    std::string text;                 // GBK
    std::vector<ScriptVariant> items;  // Array

    static ScriptVariant Number(double v) {
        ScriptVariant s;
        s.kind = Kind::Number;
        s.number = v;
        return s;
    }
    static ScriptVariant NumberArray(std::vector<double> values) {
        ScriptVariant s;
        s.kind = Kind::Array;
        s.items.reserve(values.size());
        for (double v : values) s.items.push_back(Number(v));
        return s;
    }
};

// The last error: what the engine says, the source line it happened in (GBK,
// trimmed) and that line's number (1 for the first line of the code given).
struct ScriptError {
    std::string description;
    std::string source;
    int line = 0;
};

class ScriptEngine {
public:
    virtual ~ScriptEngine() = default;
    // Runs the code, so its declarations stay; FALSE with the error kept.
    virtual bool AddCode(std::string_view code) = 0;
    virtual bool ExecuteStatement(std::string_view statement) = 0;
    // Names of the functions the added code declared, in declaration order.
    virtual std::vector<std::string> DeclaredFunctions() const = 0;
    // Calls a declared function by its exact name; FALSE when there is none
    // or the call raised an error (kept).
    virtual bool Call(const std::string& name, const std::vector<ScriptVariant>& args, ScriptVariant& result) = 0;
    virtual bool HasError() const = 0;
    virtual ScriptError LastError() const = 0;
    virtual void ClearError() = 0;
    // Forgets all code.
    virtual void Reset() = 0;
    // Marks the globals the added code made, so that RestoreGlobals can
    // bring a reused engine back to that state: the marked globals get
    // their marked values back and globals made since go. FALSE (nothing
    // marked) when the state cannot be restored that way: a global holding
    // an object or array that a call could change in place, or code with
    // top-level lexical declarations (let, const, class), which live outside
    // the global object. The caller then starts a fresh engine instead.
    virtual bool MarkGlobals() { return false; }
    virtual void RestoreGlobals() {}
    // Stops a running script (any thread); it ends with an error.
    virtual void Interrupt() = 0;
    // A run (code, statement or call) not done after this many milliseconds
    // is interrupted; 0: never.
    virtual void SetTimeLimit(int milliseconds) = 0;
};

// A new JavaScript engine (platform/script/). A process without a Qt
// application object gets a plain one on the first call, so a program that
// wants the window application must make it before its first engine.
std::unique_ptr<ScriptEngine> CreateScriptEngine();
