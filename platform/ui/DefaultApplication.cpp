/*
 * Decides whether a file can be opened by name alone: the extension gives a MIME type, and a
 * look-up says which program takes that type. The look-up is one function for the whole process
 * behind a mutex; while none is installed, xdg-mime is run. A failure on the way counts as "no
 * program".
 */
#include "platform/ui/DefaultApplication.h"

#include <mutex>

#include <QMimeDatabase>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace {

constexpr int kLookupMilliseconds = 2000;

// Blocks the caller while the tool runs. One that doesn't start or finish in time is killed and
// waited for.
std::string AskDesktop(const std::string& mimeType) {
    QProcess process;
    process.start("xdg-mime", QStringList{"query", "default", QString::fromLatin1(mimeType.c_str())});
    if (!process.waitForStarted(kLookupMilliseconds) || !process.waitForFinished(kLookupMilliseconds)) {
        process.kill();
        process.waitForFinished(kLookupMilliseconds);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
    return process.readAllStandardOutput().trimmed().toStdString();
}

std::mutex& LookupLock() {
    static std::mutex lock;
    return lock;
}

DefaultApplicationLookup& InstalledLookup() {
    static DefaultApplicationLookup lookup;
    return lookup;
}

}  // namespace

DefaultApplicationLookup SetDefaultApplicationLookup(DefaultApplicationLookup lookup) {
    std::lock_guard<std::mutex> guard(LookupLock());
    DefaultApplicationLookup previous = std::move(InstalledLookup());
    InstalledLookup() = std::move(lookup);
    return previous;
}

std::string MimeTypeOfName(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 >= name.size()) return {};
    // Only the extension decides: the name itself may be in any encoding.
    const QString probe = QStringLiteral("x.") + QString::fromLatin1(name.substr(dot + 1).c_str());
    const QMimeType type = QMimeDatabase().mimeTypeForFile(probe, QMimeDatabase::MatchExtension);
    // Qt gives its default type for an unknown extension; that counts as no type.
    if (!type.isValid() || type.isDefault()) return {};
    return type.name().toStdString();
}

bool HasDefaultApplication(const std::string& name) {
    const std::string mimeType = MimeTypeOfName(name);
    if (mimeType.empty()) return false;
    DefaultApplicationLookup lookup;
    {
        std::lock_guard<std::mutex> guard(LookupLock());
        // Copied so that the look-up runs without the lock: it may be slow or install another one
        // itself.
        lookup = InstalledLookup();
    }
    return !(lookup ? lookup(mimeType) : AskDesktop(mimeType)).empty();
}
