// The update check: fetches the update description named by VerURL
// (Setting\FilterMenu.cfg, section VersionInfo; "#LocVersion#" becomes the
// program's version text) into Setting\UpdateConfig.ini, and compares its
// version (section UPDATE, key Version; text after "|" plays no part) with
// the program's own.
//
// Before anything is fetched the user is asked, the question naming the
// address; a no (to this question or a later one) puts back the upgrade
// files a server delivered (delivery::DiscardUpgradeFiles).
// Newer: the user is asked on the GUI thread; on OK AutoUpdate.exe starts
// from the program folder with "/<program>/<version>", and only when it
// started the program closes without its exit question; otherwise a
// run-log line says so and the program runs on. Not newer but a non-empty
// section FileConfig: ConfigUpdate.exe starts with "/<program>" "/1".
// Without a VerURL the check ends before fetching anything. A failed
// download keeps the old UpdateConfig.ini.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"

struct UpdateProgramSetup {
    CString programFolder;    // the updaters lie here; ends with a separator
    CString settingFolder;    // FilterMenu.cfg and UpdateConfig.ini; ends with a separator
    std::string programName;  // the executable's file name
    std::string versionText;  // the program's version
};

class CUpdateProgramThread {
public:
    enum class Outcome {
        NotRun,
        NoUrl,           // no VerURL configured
        DownloadFailed,
        Current,         // nothing to do
        ConfigUpdater,   // ConfigUpdate.exe was started (or tried) after a yes
        Declined,        // the user said Cancel (to either updater)
        Updating,        // AutoUpdate.exe started, the program closes
        UpdaterMissing,  // AutoUpdate.exe could not start
    };

    explicit CUpdateProgramThread(UpdateProgramSetup setup) : m_setup(std::move(setup)) {}

    // The whole check; 0 when the download failed, else 1.
    int InitInstance();
    Outcome LastOutcome() const { return m_outcome; }
    // The URL as fetched (after "#LocVersion#" was replaced).
    const CString& RequestedUrl() const { return m_url; }

private:
    bool StartUpdater(const char* exeName, const std::vector<std::string>& args) const;
    // The trader's yes: the question names the address, the updater and
    // the files (each when given).
    bool Ask(const char* question, const char* updater, const CString& files) const;
    // The trader's no: the server's upgrade files are undone.
    void Decline();

    UpdateProgramSetup m_setup;
    Outcome m_outcome = Outcome::NotRun;
    CString m_url;
};

// The running program's setup: program folder, Setting folder, the
// executable's name and string 136.
UpdateProgramSetup CurrentUpdateSetup();

// Runs the check for the running program on a worker thread of its own;
// false when no thread could start. The argument is ignored.
bool StartUpdateProgramThread(void* = nullptr);
