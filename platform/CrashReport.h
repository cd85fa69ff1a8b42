// The crash report writer: handlers for the fatal signals (SEGV, BUS, FPE,
// ILL, ABRT) run on an alternate stack and append a plain-text report to a
// file (the program puts it in its log folder), then hand the signal on to
// the handler that was installed before (the default one ends the process).
// Faults on several threads write whole reports one after another.
//
// After the fixed part (exception code, registers, the frame-pointer walk)
// a report gives the signal, every thread's stack with function, file and
// line (platform/CrashSymbolizer.h), the toolkit's last message and the run
// log's last lines.
//
// The report keeps the program's exception vocabulary: a signal is named by
// the exception code it stands for (an invalid memory access is
// "C0000005 ACCESS_VIOLATION").
//
// Everything the handler does is async-signal-safe: fixed buffers, its own
// formatter and write(2) on a descriptor opened inside the handler; the
// line-table reader runs in a child process.
#pragma once

#include <cstdint>
#include <string>

// The report file for an executable path: the extension of the file name
// replaced by "RPT" when it has at least 3 characters, else ".RPT" appended
// ("/opt/x/corvelstar" -> "/opt/x/corvelstar.RPT").
std::string CrashReportPathFor(const std::string& exePath);

// Installs the handlers. The report goes to reportPath, or (empty) to the
// report file of the running executable. Calling it again only changes the
// path. Returns false when the handlers could not be installed.
bool InstallCrashReporter(const std::string& reportPath = std::string());
// Gives the calling thread an alternate signal stack of its own (released
// when the thread ends) unless it has one, so that a stack overflow on it
// is reported too. The platform's threads call it as they start.
void PrepareThreadForCrashReports();
// Puts back the handlers that were installed before.
void RestoreCrashReporter();
// The file reports currently go to.
std::string GetCrashReportPath();
// The run log, whose last lines a report copies (native path).
void SetCrashReportRunLog(const std::string& nativePath);
// Keeps text as the last message of the window toolkit, which a report
// shows (a fatal one is followed by an abort). Any thread.
void NoteCrashReportMessage(const char* text);

// Exception code of a signal and its si_code (0xC0000005 for SIGSEGV ...).
uint32_t ExceptionCodeForSignal(int signalNumber, int signalCode);
// The name of an exception code; codes outside the table give the system's
// text for them, or "" when there is none.
const char* GetExceptionName(uint32_t code);

// Writes one report for the signal to the open descriptor fd. Used by the
// handler; callable directly (tests) with a null context.
void WriteCrashReport(int fd, int signalNumber, const void* signalInfo, const void* context);
