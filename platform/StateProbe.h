// A small text view of what the program shows, for the end-to-end tests that
// drive the real window with real X input and need to know which page, stock
// or row the program is on. Off unless the environment variable
// CORVEL_E2E_PROBE names a file; then the GUI thread writes every registered
// field there as "name=value" lines (sorted by name, values without line
// breaks) ten times a second, only when something changed, through the
// atomic replace, so a reader never sees half a file.
//
// The registry lives in the shared platform library so that the plug-ins
// and the program register into one table. Any folder may register a field; a later registration of a name replaces
// the earlier one. Readers run on the GUI thread and must not change state.
#pragma once

#include <functional>
#include <string>

namespace stateprobe {

using FieldReader = std::function<std::string()>;

void RegisterField(const std::string& name, FieldReader read);
// Every field, "name=value\n" each, sorted by name.
std::string Snapshot();
// The file named by CORVEL_E2E_PROBE, empty when the probe is off.
std::string PathFromEnvironment();
// Writes the snapshot to path when it differs from the last one written.
bool WriteIfChanged(const std::string& path);
// Forgets every field and the last snapshot (tests).
void Reset();

}  // namespace stateprobe
