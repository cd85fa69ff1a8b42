/*
 * Resolves functions of user libraries for formulas, loading each library on first use and again
 * when its file changes. GetExternalProc finds the file, compares its stamp with the one stored in
 * the module and, when they differ, has PrepareDllCopy check, unwrap and copy the file before
 * ExternalDllModule::Load maps the copy. Addresses are then cached per module until the next load.
 * The map's lock is held through loading and look-up, so two threads asking for the same library
 * do not load it twice.
 */
#include "data/ExternalDllLoader.h"

#include <cstring>
#include <optional>

#include "app/DirectoryTable.h"
#include "app/RunLog.h"
#include "platform/ByteReader.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/TrustedCode.h"

namespace {
constexpr size_t kContainerLengthAt = 290;
constexpr size_t kContainerPayloadAt = 294;

// Mapped libraries replaced by newer copies: never unmapped while the
// process runs.
std::mutex g_retiredLock;
// The vector is allocated once and never deleted, so modules destroyed during program exit can
// still add their handles to it.
std::vector<HMODULE>& Retired() {
    static auto* retired = new std::vector<HMODULE>;
    return *retired;
}

// "_f@4" -> "f"; other names unchanged.
std::string PlainProcName(std::string_view name) {
    // The underscore and the "@" suffix are dropped independently, so "_f" and "f@4" both give
    // "f". A lone "_" is kept.
    if (name.size() > 1 && name.front() == '_') name.remove_prefix(1);
    const size_t at = name.rfind('@');
    if (at != std::string_view::npos) name = name.substr(0, at);
    return std::string(name);
}

// The payload of a container, or the whole content; false when damaged.
bool Unwrap(const std::string& content, std::string& library) {
    if (!IsPackedDllFile(content)) {
        library = content;
        return !library.empty();
    }
    ByteReader reader(content);
    if (!reader.Seek(kContainerLengthAt)) return false;
    const int32_t length = reader.I32();
    // The length comes from the file, so it is checked against the bytes that remain before
    // anything is read; zero and negative lengths count as damage.
    if (length <= 0 || !reader.CanRead(static_cast<size_t>(length))) return false;
    library = reader.ReadString(static_cast<size_t>(length));
    return true;
}
}  // namespace

bool IsPackedDllFile(std::string_view content) {
    // The eighth byte compared is the zero after the tag, so a longer word that starts with the
    // same letters does not match.
    return content.size() >= 8 && std::memcmp(content.data(), "DllFile\0", 8) == 0;
}

int64_t GetFileModifyTime(const char* path) {
    if (!path || !*path) return 0;
    return files::ModifiedTime(path).value_or(0);
}

void DeleteFileQuietly(const char* path) {
    if (path && *path) files::DeleteFile(path);
}

CString FindExternalDll(const char* dllName) {
    // Separators and colons are rejected, so a name from a formula cannot point to another folder.
    if (!dllName || !*dllName || std::strpbrk(dllName, "/\\:")) return CString();
    const CString folder = GetDirectory(DIR_EXTERN_DLL);
    for (const std::string& candidate : dynlib::CandidatePaths((folder + dllName).view(), {})) {
        const CString system(path::FromNative(candidate));
        if (files::IsFile(system.view())) return system;
    }
    const CString literal = folder + dllName;
    if (files::IsFile(literal.view())) return literal;
    // The names come from formulas written where file names ignore letter case.
    std::vector<std::string> names;
    // An exact match has failed by now, so the folder is scanned for the same candidates in any
    // letter case: "X.DLL" can find "libx.so". The first match in listing order is taken.
    for (const std::string& candidate : dynlib::CandidatePaths(dllName, {})) names.push_back(path::FileName(candidate));
    names.emplace_back(dllName);
    for (const files::Entry& entry : files::List(folder.view()))
        for (const std::string& name : names)
            if (!entry.isFolder && CString(entry.name.c_str()).CompareNoCase(name.c_str()) == 0)
                return folder + entry.name.c_str();
    return CString();
}

CString PrepareDllCopy(const char* dllName, std::string* refusal) {
    const CString source = FindExternalDll(dllName);
    std::string content, library;
    const auto size = source.IsEmpty() ? std::nullopt : files::FileSize(source.view());
    // The size is tested before reading, so an oversized file is never pulled into memory.
    if (!size || *size > trustedcode::kMaxCodeFile || !files::ReadAll(source.view(), content)) return CString();
    // The bytes judged are the bytes copied: nothing is read twice.
    const trustedcode::Verdict verdict = trustedcode::Check(source.view(), content);
    if (!trustedcode::IsTrusted(verdict)) {
        // The reason is filled in only for a refused verdict. Other failures leave it empty, which
        // is how GetExternalProc tells a refusal from a failure it should simply try again.
        if (refusal) *refusal = trustedcode::Reason(verdict);
        return CString();
    }
    // Unwrapping comes after the check because the verdict covers the stored bytes, container
    // included.
    if (!Unwrap(content, library)) return CString();
    const std::string temp = files::MakeTempFile(GetDirectory(DIR_TEMP_DATA).view(), "tm");
    if (temp.empty()) return CString();
    // The loader takes a name ending in ".so" as it stands.
    const CString copy(temp + ".so");
    if (!files::Rename(temp, copy.view())) {
        DeleteFileQuietly(temp.c_str());
        return CString();
    }
    CFile out;
    if (!out.Open(copy, CFile::modeCreate | CFile::modeWrite) ||
        !out.Write(library.data(), static_cast<UINT>(library.size()))) {
        out.Close();
        DeleteFileQuietly(copy);
        return CString();
    }
    out.Close();
    return copy;
}

bool ExternalDllModule::Load(const CString& copyPath) {
    // The old library is let go even when the new copy is empty, so after a failed load the module
    // has no handle and no stale addresses.
    Unload();
    if (copyPath.IsEmpty()) return false;
    m_hModule = dynlib::Load(copyPath.view());
    DeleteFileQuietly(copyPath);  // the mapping stays valid without the file
    return m_hModule != nullptr;
}

void ExternalDllModule::Unload() {
    // Cached addresses, misses included, belong to the old library and must not answer for the
    // next one.
    m_procs.clear();
    if (!m_hModule) return;
    std::lock_guard<std::mutex> guard(g_retiredLock);
    Retired().push_back(m_hModule);
    m_hModule = nullptr;
}

FARPROC GetExternalProc(ExternalDllMap& map, const char* dllName, const char* procName) {
    if (!dllName || !procName || !*procName) return nullptr;
    const CString source = FindExternalDll(dllName);
    files::Stamp stamp{};
    bool found = false;
    if (!source.IsEmpty()) {
        // The stamp is taken before the file is copied. If the file is replaced in between, the
        // module stores the older stamp, and the next call sees a difference and loads again.
        if (auto s = files::GetStamp(source.view())) {
            stamp = *s;
            found = true;
        }
    }
    CString key(dllName);
    key.MakeLower();

    std::lock_guard<std::mutex> guard(map.m_lock);
    std::unique_ptr<ExternalDllModule>& module = map.m_modules[key.str()];
    if (!module) module = std::make_unique<ExternalDllModule>();
    const unsigned generation = trustedcode::Generation();
    // A refused version is not read again until its time, its size or the lists' generation
    // changes, which also keeps the log to one line per refusal.
    const bool refusedBefore = stamp.mtimeNs == module->m_refusedTime && stamp.size == module->m_refusedSize &&
                               generation == module->m_refusedGeneration;
    // When the file has disappeared, nothing is reloaded and a library that is already mapped goes
    // on serving calls.
    if (found && !refusedBefore &&
        (!module->m_hModule || stamp.mtimeNs != module->m_sourceTime || stamp.size != module->m_sourceSize)) {
        std::string refusal;
        if (module->Load(PrepareDllCopy(dllName, &refusal))) {
            module->m_sourceTime = stamp.mtimeNs;
            module->m_sourceSize = stamp.size;
        } else if (!refusal.empty()) {
            // Load unloaded any older version: a refused file leaves none.
            module->m_refusedTime = stamp.mtimeNs;
            module->m_refusedSize = stamp.size;
            module->m_refusedGeneration = generation;
            AppendRunLog(("library refused: ExternDll\\" + path::FileName(source.str()) + " (formula function " +
                          std::string(dllName) + "@" + PlainProcName(procName) + "): " + refusal)
                             .c_str());
        }
    }
    if (!module->m_hModule) return nullptr;
    auto cached = module->m_procs.find(procName);
    if (cached != module->m_procs.end()) return cached->second;
    FARPROC address = dynlib::Symbol(module->m_hModule, procName);
    if (!address) address = dynlib::Symbol(module->m_hModule, PlainProcName(procName).c_str());
    // A null address is stored too, so a missing function costs its two symbol look-ups only once
    // per load.
    module->m_procs.emplace(procName, address);
    return address;
}
