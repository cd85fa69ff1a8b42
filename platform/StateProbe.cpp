/*
 * Keeps a table of named reader functions and writes their current values to a file as name=value
 * lines. WriteIfChanged takes a Snapshot, compares it with the text last written and replaces the
 * file only if they differ. One mutex guards the table and that text.
 */
#include "platform/StateProbe.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/AtomicFile.h"

namespace stateprobe {
namespace {

struct Probe {
    std::mutex lock;
    std::map<std::string, FieldReader> fields;
    std::string lastWritten;
};

Probe& State() {
    static Probe probe;
    return probe;
}

// One line per field: a line break inside a value would start a false field.
std::string OneLine(std::string value) {
    for (char& c : value) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return value;
}

}  // namespace

void RegisterField(const std::string& name, FieldReader read) {
    std::lock_guard<std::mutex> guard(State().lock);
    State().fields[name] = std::move(read);
}

std::string Snapshot() {
    std::map<std::string, FieldReader> fields;
    {
        std::lock_guard<std::mutex> guard(State().lock);
        // Copied so that the readers run without the lock and may themselves register fields.
        fields = State().fields;
    }
    std::string text;
    // The map keeps names sorted, so equal values give equal text whatever the order of
    // registration. An empty reader yields an empty value.
    for (const auto& [name, read] : fields) text += name + "=" + OneLine(read ? read() : std::string()) + "\n";
    return text;
}

std::string PathFromEnvironment() {
    const char* path = std::getenv("CORVEL_E2E_PROBE");
    return path ? std::string(path) : std::string();
}

bool WriteIfChanged(const std::string& path) {
    if (path.empty()) return false;
    std::string text = Snapshot();
    {
        std::lock_guard<std::mutex> guard(State().lock);
        if (text == State().lastWritten) return true;
    }
    if (!atomicfile::WriteFile(path, text)) return false;
    // Remembered only after a successful write, so a failed one is tried again on the next call.
    std::lock_guard<std::mutex> guard(State().lock);
    State().lastWritten = std::move(text);
    return true;
}

void Reset() {
    std::lock_guard<std::mutex> guard(State().lock);
    State().fields.clear();
    State().lastWritten.clear();
}

}  // namespace stateprobe
