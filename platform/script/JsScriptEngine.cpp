// JavaScript through QJSEngine.
#include <QCoreApplication>
#include <QJSEngine>
#include <QJSValue>
#include <QJSValueIterator>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "platform/GbkText.h"
#include "platform/ScriptEngine.h"

namespace {

// A returned array longer than this is read no further (a formula has fewer bars).
constexpr quint32 kMaxArrayItems = 1u << 20;

// Script text is GBK outside the engine and UTF-16 inside it. Code, names, string values and error
// messages cross over through these two functions.
QString ToQt(std::string_view gbkText) { return QString::fromStdU16String(gbk::ToUtf16(gbkText)); }
std::string FromQt(const QString& s) { return gbk::FromUtf16(s.toStdU16String()); }

// Line `line` (1-based) of the code, without its line break and outer blanks.
std::string SourceLine(std::string_view code, int line) {
    size_t start = 0;
    for (int i = 1; i < line && start <= code.size(); ++i) {
        const size_t next = code.find('\n', start);
        if (next == std::string_view::npos) return std::string();
        start = next + 1;
    }
    if (start > code.size()) return std::string();
    size_t end = code.find('\n', start);
    if (end == std::string_view::npos) end = code.size();
    std::string_view text = code.substr(start, end - start);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return std::string(text);
}

// Whether the code holds the word let, const or class anywhere (outside
// names like "letter"); such declarations at the top level live outside the
// global object. A word inside a string or comment also counts: the caller
// then only takes the slower, always-right way.
bool HasLexicalDeclaration(std::string_view code) {
    const auto isWordChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    };
    for (const std::string_view word : {"let", "const", "class"}) {
        // The search resumes one character after a rejected match. In "letter" the match at 0
        // fails because 't' follows it, and in "outlet" because 't' stands before it, but a later
        // free-standing "let" is still found.
        for (size_t at = code.find(word); at != std::string_view::npos; at = code.find(word, at + 1)) {
            const bool startsWord = at == 0 || !isWordChar(code[at - 1]);
            const size_t end = at + word.size();
            if (startsWord && (end == code.size() || !isWordChar(code[end]))) return true;
        }
    }
    return false;
}

// Interrupts the engine when a run outlasts its limit.
class RunGuard {
public:
    // Starts a watcher thread beside the run. A limit of zero or less starts none, and Finish then
    // reports false.
    RunGuard(QJSEngine* engine, int milliseconds) {
        if (milliseconds <= 0) return;
        m_thread = std::thread([this, engine, milliseconds] {
            std::unique_lock<std::mutex> lock(m_lock);
            // The predicate covers early wake-ups and a run that finished before the wait began.
            // wait_for gives false only when the time is up and m_done is still unset, so a run
            // that ended in time is not interrupted.
            if (!m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_done; })) {
                m_timedOut = true;
                engine->setInterrupted(true);
            }
        });
    }
    // Does the work of Finish when the scope is left without it, for instance by an exception,
    // because destroying a joinable std::thread terminates the program. After Finish there is
    // nothing left to join.
    ~RunGuard() {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }
    // Ends the watch; TRUE when the run was stopped for taking too long.
    bool Finish() {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_done = true;
        }
        m_wake.notify_all();
        // Joining before m_timedOut is read means the watcher can no longer change it, nor
        // interrupt the engine after this point.
        if (m_thread.joinable()) m_thread.join();
        return m_timedOut;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    // Guarded by m_lock, so the watcher cannot miss the change between its check and its wait.
    bool m_done = false;
    bool m_timedOut = false;
    std::thread m_thread;
};

// Runs script code in one QJSEngine and keeps what is needed to reuse it. AddCode evaluates code
// and records the functions it declared, and Call then runs one by name. Between calls,
// MarkGlobals and RestoreGlobals can bring the globals back to a marked state without a new
// engine; where marking answers false, Reset gives a fresh one. Evaluate and Call both run under a
// RunGuard and leave their failures in m_error.
class JsScriptEngine final : public ScriptEngine {
public:
    JsScriptEngine() { Reset(); }

    bool AddCode(std::string_view code) override {
        // Set before the code runs and kept until Reset, so it also holds for code that fails
        // halfway.
        m_lexical = m_lexical || HasLexicalDeclaration(code);
        if (!Evaluate(code)) return false;
        CollectFunctions();
        return true;
    }
    // Unlike AddCode this does not collect functions. One declared by a statement is listed only
    // after the next successful AddCode.
    bool ExecuteStatement(std::string_view statement) override { return Evaluate(statement); }

    std::vector<std::string> DeclaredFunctions() const override { return m_functions; }

    // The result is emptied first, so a failed call leaves no value of an earlier one. A missing
    // name reads as undefined and takes the not-callable exit, which returns false and leaves the
    // error state as it was.
    bool Call(const std::string& name, const std::vector<ScriptVariant>& args, ScriptVariant& result) override {
        result = ScriptVariant{};
        QJSValue function = m_engine->globalObject().property(ToQt(name));
        if (!function.isCallable()) return false;
        QJSValueList values;
        values.reserve(static_cast<qsizetype>(args.size()));
        for (const ScriptVariant& a : args) values.push_back(ToJs(a));
        RunGuard guard(m_engine.get(), m_limit);
        QJSValue r = function.call(values);
        // The watcher must be finished before the flag is checked. An interrupted engine with
        // timedOut false was stopped through Interrupt.
        const bool timedOut = guard.Finish();
        if (timedOut || m_engine->isInterrupted()) return Stopped(timedOut);
        // hasError covers a thrown value that is no Error object, such as throw 5. An Error object
        // that the function merely returns counts as a failure too.
        if (m_engine->hasError() || r.isError()) {
            // catchError also clears the pending exception, so it does not carry over into the
            // next run.
            const QJSValue error = m_engine->hasError() ? m_engine->catchError() : r;
            // The code that declared the function is not at hand here, so the error gets its line
            // number but an empty source line.
            KeepError(error, std::string_view());
            return false;
        }
        result = FromJs(r, 0);
        return true;
    }

    bool HasError() const override { return m_hasError; }
    ScriptError LastError() const override { return m_error; }
    void ClearError() override {
        m_hasError = false;
        m_error = ScriptError{};
    }

    void Reset() override {
        // Keeps Interrupt, called from another thread, from using the engine while it is being
        // replaced.
        std::lock_guard<std::mutex> lock(m_engineLock);
        m_engine = std::make_unique<QJSEngine>();
        m_functions.clear();
        m_builtins.clear();
        m_marked.clear();
        m_hasMark = false;
        m_lexical = false;
        // Whatever a new engine already holds is its own. CollectFunctions, MarkGlobals and
        // RestoreGlobals pass over these names, so this must run before any script code does.
        QJSValueIterator it(m_engine->globalObject());
        while (it.hasNext()) {
            it.next();
            m_builtins.insert(it.name());
        }
        ClearError();
    }

    // Remembers the script's globals by name and value, and answers false when that would not be
    // enough to restore them. With var a = 5 and a plain function F, two entries are kept; with
    // var list = [] the answer is false.
    bool MarkGlobals() override {
        m_marked.clear();
        // A let, const or class binding does not show up on the global object, so the walk below
        // could not see it.
        if (m_lexical) return false;
        QJSValueIterator it(m_engine->globalObject());
        while (it.hasNext()) {
            it.next();
            if (m_builtins.count(it.name())) continue;
            const QJSValue value = it.value();
            // An object is held by reference, so a call could change its contents and putting the
            // same reference back would undo nothing. The same goes for a function that already
            // carries properties.
            if ((value.isObject() && !value.isCallable()) || HasOwnProperties(value)) {
                m_marked.clear();
                return false;
            }
            m_marked.emplace_back(it.name(), value);
        }
        m_hasMark = true;
        return true;
    }

    // Undoes what calls did to the globals since the mark. If a was marked as 5 and a call set a =
    // 7 and b = 1, then b is removed or made undefined and a is 5 again.
    void RestoreGlobals() override {
        if (!m_hasMark) return;
        QJSValue global = m_engine->globalObject();
        // Names are gathered first and removed afterwards, so the global object does not change
        // under the iterator.
        std::vector<QString> added;
        QJSValueIterator it(global);
        while (it.hasNext()) {
            it.next();
            if (m_builtins.count(it.name())) continue;
            const bool marked = std::any_of(m_marked.begin(), m_marked.end(),
                                            [&](const auto& entry) { return entry.first == it.name(); });
            if (!marked) added.push_back(it.name());
        }
        for (const QString& name : added) {
            // A global declared with var cannot be deleted; it goes back to undefined.
            if (!global.deleteProperty(name)) global.setProperty(name, QJSValue(QJSValue::UndefinedValue));
        }
        for (auto& [name, value] : m_marked) {
            // Properties a call gave a declared function go with it.
            std::vector<QString> own;
            QJSValueIterator props(value);
            while (props.hasNext()) {
                props.next();
                own.push_back(props.name());
            }
            // MarkGlobals accepts only functions without properties, so every property found on
            // one now was added later.
            for (const QString& prop : own) value.deleteProperty(prop);
            global.setProperty(name, value);
        }
        ClearError();
    }

    // Meant to be called while a script runs on another thread. Evaluate and Call do not hold
    // m_engineLock during a run, otherwise this would wait for the very run it has to stop.
    void Interrupt() override {
        std::lock_guard<std::mutex> lock(m_engineLock);
        if (m_engine) m_engine->setInterrupted(true);
    }

    // Zero or a negative value switches the limit off, because RunGuard then starts no watcher.
    void SetTimeLimit(int milliseconds) override { m_limit = std::max(0, milliseconds); }

private:
    static bool HasOwnProperties(const QJSValue& value) {
        if (!value.isCallable()) return false;
        QJSValueIterator props(value);
        return props.hasNext();
    }

    bool Evaluate(std::string_view code) {
        QStringList stack;
        RunGuard guard(m_engine.get(), m_limit);
        // Lines count from 1, as SourceLine expects. The stack is filled only when an exception
        // was thrown, which reveals a thrown value that is not an Error object.
        const QJSValue r = m_engine->evaluate(ToQt(code), QString(), 1, &stack);
        const bool timedOut = guard.Finish();
        if (timedOut || m_engine->isInterrupted()) return Stopped(timedOut);
        if (r.isError() || !stack.isEmpty()) {
            KeepError(r, code);
            return false;
        }
        return true;
    }

    bool Stopped(bool timedOut) {
        // The flag stays set until it is cleared, and every later run would end at once.
        m_engine->setInterrupted(false);
        m_hasError = true;
        m_error = ScriptError{};
        m_error.description = timedOut ? "the script ran too long and was stopped" : "the script was stopped";
        return false;
    }

    // A thrown Error gives a text like "TypeError: ..." and its line; any other thrown value, such
    // as 5, gives "uncaught exception: 5".
    void KeepError(const QJSValue& error, std::string_view code) {
        m_hasError = true;
        m_error = ScriptError{};
        if (error.isError()) {
            m_error.description = FromQt(error.property("name").toString() + ": " + error.property("message").toString());
            m_error.line = error.property("lineNumber").toInt();
        } else {
            m_error.description = "uncaught exception: " + FromQt(error.toString());
        }
        if (m_error.line > 0) m_error.source = SourceLine(code, m_error.line);
    }

    // Walks all globals again after each AddCode, so a variable holding a function counts as well.
    // Known names are skipped, which keeps a redeclared function at its first place in the list.
    void CollectFunctions() {
        QJSValueIterator it(m_engine->globalObject());
        while (it.hasNext()) {
            it.next();
            if (m_builtins.count(it.name()) || !it.value().isCallable()) continue;
            const std::string name = FromQt(it.name());
            if (std::find(m_functions.begin(), m_functions.end(), name) == m_functions.end()) m_functions.push_back(name);
        }
    }

    // Arrays are converted item by item at any depth. An Object arrives in the script as a new
    // empty object, and Empty as undefined.
    QJSValue ToJs(const ScriptVariant& v) {
        switch (v.kind) {
            case ScriptVariant::Kind::Boolean: return QJSValue(v.boolean);
            case ScriptVariant::Kind::Number: return QJSValue(v.number);
            case ScriptVariant::Kind::Text: return QJSValue(ToQt(v.text));
            case ScriptVariant::Kind::Array: {
                QJSValue array = m_engine->newArray(static_cast<uint>(v.items.size()));
                for (size_t i = 0; i < v.items.size(); ++i) array.setProperty(static_cast<quint32>(i), ToJs(v.items[i]));
                return array;
            }
            case ScriptVariant::Kind::Object: return m_engine->newObject();
            case ScriptVariant::Kind::Empty: break;
        }
        return QJSValue(QJSValue::UndefinedValue);
    }

    // Arrays inside arrays keep their kind but not their items.
    static ScriptVariant FromJs(const QJSValue& v, int depth) {
        ScriptVariant s;
        // Arrays are objects to QJSValue too, so this test has to come before isObject.
        if (v.isArray()) {
            s.kind = ScriptVariant::Kind::Array;
            if (depth > 0) return s;
            const quint32 length = std::min(v.property("length").toUInt(), kMaxArrayItems);
            s.items.reserve(length);
            for (quint32 i = 0; i < length; ++i) s.items.push_back(FromJs(v.property(i), depth + 1));
        } else if (v.isBool()) {
            s.kind = ScriptVariant::Kind::Boolean;
            s.boolean = v.toBool();
        } else if (v.isNumber()) {
            s = ScriptVariant::Number(v.toNumber());
        } else if (v.isString()) {
            s.kind = ScriptVariant::Kind::Text;
            s.text = FromQt(v.toString());
        } else if (v.isObject()) {
            s.kind = ScriptVariant::Kind::Object;
        }
        return s;
    }

    // Guards the m_engine pointer between Reset and Interrupt; it does not cover script runs.
    std::mutex m_engineLock;
    std::unique_ptr<QJSEngine> m_engine;
    std::vector<std::string> m_functions;
    // Global names of the fresh engine, taken by Reset.
    std::set<QString> m_builtins;
    std::vector<std::pair<QString, QJSValue>> m_marked;  // MarkGlobals
    bool m_hasMark = false;
    bool m_lexical = false;  // code added with let, const or class
    bool m_hasError = false;
    ScriptError m_error;
    // Milliseconds for one run, so 10 seconds unless SetTimeLimit changes it. Reset leaves it
    // alone.
    int m_limit = 10000;
};

}  // namespace

std::unique_ptr<ScriptEngine> CreateScriptEngine() {
    // The engine needs an application object. The program has its window
    // application by now; a process without one (tools, tests) gets a plain
    // one, made once and kept.
    static std::once_flag made;
    std::call_once(made, [] {
        if (QCoreApplication::instance()) return;
        // QCoreApplication keeps referring to argc and argv for as long as it lives, so they have
        // to be static.
        static int argc = 1;
        static char name[] = "corvel";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    });
    return std::make_unique<JsScriptEngine>();
}
