// Version records of the program's modules.
//
// The executable and every plug-in carry a record: a fixed marker, the
// module's name and its version text, each NUL-terminated, somewhere in the
// file's bytes (CORVEL_MODULE_VERSION_RECORD puts it there). The version
// text starts with a three-character edition prefix; the version proper
// follows. The scanner finds the records of a folder's modules and lists
// them under the names the server's lists use: "libComp.so" as "Comp.dll",
// an executable without an extension as "<name>.exe".
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"

// The marker of every record (51 characters and a terminator). The scanner
// builds it at run time, so that its own code never holds it whole.
#define CORVEL_MODULE_VERSION_MARKER "CorvelStar module version record 7f3a9c2e51d04b8-v1"
// The program's version text (string 136) and its edition prefix.
#define CORVEL_VERSION_TEXT "8.00.03.20"
#define CORVEL_VERSION_EDITION "E01"

// Placed once in a module's own source: the record, kept by the linker.
#define CORVEL_MODULE_VERSION_RECORD(moduleName)                                             \
    extern "C" __attribute__((used, visibility("hidden"))) const char                        \
        corvel_module_version_record[] = CORVEL_MODULE_VERSION_MARKER "\0" moduleName "\0" \
            CORVEL_VERSION_EDITION CORVEL_VERSION_TEXT;

struct ModuleVersionRecord {
    CString m_strName;     // the file name under the system's name
    CString m_strVersion;  // at most 15 characters, edition prefix included
};

// The record of one file: false when it cannot be read or holds none.
bool ReadModuleVersionRecord(const std::string& systemPath, std::string& name, std::string& version);

// The modules of folder with a record: executables first, then libraries,
// each in name order. Of the files without an extension only the running
// program is read.
std::vector<ModuleVersionRecord> ScanModuleVersions(const std::string& folder);

// A module as it is on disk: its file name ("libComp.so", "corvelstar") and
// its version text.
struct ModuleFileVersion {
    CString m_strFile;
    CString m_strVersion;
};
// The modules of folder with a record, in the scanner's order, under their
// own file names (what the about box shows).
std::vector<ModuleFileVersion> ListModuleFiles(const std::string& folder);

// "libComp.so" -> "Comp.dll", "corvelstar" -> "corvelstar.exe"; other names
// are kept.
std::string SystemModuleName(const std::string& fileName);

// The modules of the pattern's folder whose system names match its file
// part ("*.exe", "*.dll"; letter case aside), in the scanner's order: with
// withName "name(file)\tversion", else the version text alone, appended to
// list. False when no module matches.
bool ListModuleVersions(const std::string& pattern, std::vector<CString>& list, bool withName);
