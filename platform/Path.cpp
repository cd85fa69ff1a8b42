#include "platform/Path.h"
#include "platform/NewTreeWriting.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/GbkText.h"
#include "platform/Process.h"

namespace path {

namespace {

bool IsSepChar(char c) { return c == '\\' || c == '/'; }

bool EntryExists(const std::string& native) {
    struct stat st {};
    return ::lstat(native.c_str(), &st) == 0;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// UTF-8 never uses bytes below 0x80 inside a multi-byte character, so a
// plain ASCII fold is safe on native names.
bool Utf8EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// The entry of folder (native, "" for the working folder) whose name equals
// name but for ASCII case; the smallest in byte order when several do.
std::string FindNoCase(const std::string& folder, const std::string& name) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return {};
    std::string best;
    bool found = false;
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        if (n == "." || n == "..") continue;
        if (Utf8EqualsNoCase(n, name) && (!found || n < best)) {
            best = std::string(n);
            found = true;
        }
    }
    ::closedir(d);
    return best;
}

// Names that a walk of their folder found in no case, kept while the
// folder's stamp stays: its modification time moves whenever an entry is
// made, removed or renamed in it. A folder changed within the last second is
// not trusted (a second change within the same clock tick could leave the
// time as it was), so its names are walked again. Idle passes ask for the
// same missing setting files many times a second.
class MissingNames {
public:
    std::string Find(const std::string& folder, const std::string& name) {
        struct stat st {};
        const bool settled = ::stat(folder.empty() ? "." : folder.c_str(), &st) == 0 && Settled(st);
        const Stamp stamp{st.st_dev, st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
        std::string key = folder;
        key += '\0';
        for (char c : name) key += AsciiLower(c);
        if (settled) {
            std::lock_guard<std::mutex> guard(m_lock);
            const auto it = m_missing.find(key);
            if (it != m_missing.end() && it->second == stamp) return {};
        }
        std::string found = FindNoCase(folder, name);
        if (found.empty() && settled) {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_missing.size() >= kMostNames) m_missing.clear();
            m_missing[std::move(key)] = stamp;
        }
        return found;
    }

private:
    struct Stamp {
        dev_t device;
        ino_t inode;
        time_t seconds;
        long nanoseconds;
        bool operator==(const Stamp&) const = default;
    };
    static constexpr size_t kMostNames = 1024;

    static bool Settled(const struct stat& st) {
        timespec now {};
        if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
        return now.tv_sec - st.st_mtim.tv_sec > 1 ||
               (now.tv_sec - st.st_mtim.tv_sec == 1 && now.tv_nsec >= st.st_mtim.tv_nsec);
    }

    std::mutex m_lock;
    std::unordered_map<std::string, Stamp> m_missing;
};

MissingNames& RememberedMissingNames() {
    static MissingNames* names = new MissingNames;
    return *names;
}

}  // namespace

bool IsSeparatorAt(std::string_view s, size_t i) {
    if (i >= s.size() || !IsSepChar(s[i])) return false;
    if (s[i] == '/') return true;  // 0x2F is never a trail byte
    return !gbk::IsTrailPosition(s, i);
}

size_t FindLastSeparator(std::string_view s) {
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < s.size(); i += gbk::CharLength(s, i))
        if (IsSepChar(s[i])) last = i;
    return last;
}

size_t FindFirstSeparator(std::string_view s, size_t from) {
    size_t i = 0;
    while (i < s.size()) {
        if (i >= from && IsSepChar(s[i])) return i;
        i += gbk::CharLength(s, i);
    }
    return std::string_view::npos;
}

std::string Normalize(std::string_view systemPath, char sep) {
    std::string out;
    out.reserve(systemPath.size());
    bool lastWasSep = false;
    for (size_t i = 0; i < systemPath.size();) {
        const size_t n = gbk::CharLength(systemPath, i);
        const bool isSep = n == 1 && IsSepChar(systemPath[i]);
        if (!isSep) out.append(systemPath.substr(i, n));
        else if (!lastWasSep) out += sep;
        lastWasSep = isSep;
        i += n;
    }
    return out;
}

std::string ToNative(std::string_view systemPath) {
    std::string slashed = Normalize(systemPath, '/');
    const std::string native = gbk::ToUtf8(slashed);
    if (native.empty() || EntryExists(native)) return native;
    // A missing name in a folder this process made for a new tree is taken
    // as written, with no walk over the folders above it.
    const size_t lastSlash = native.rfind('/');
    if (lastSlash != std::string::npos && lastSlash + 1 < native.size() &&
        NewTreeWriting::IsOwnFolder(native.substr(0, lastSlash + 1)))
        return native;

    // Walk the components, replacing any that exists only in another case.
    const bool absolute = native[0] == '/';
    const bool trailing = native.size() > 1 && native.back() == '/';
    std::string cur = absolute ? "/" : "";
    bool missing = false;
    size_t pos = absolute ? 1 : 0;
    while (pos < native.size()) {
        size_t end = native.find('/', pos);
        if (end == std::string::npos) end = native.size();
        std::string part = native.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty()) continue;
        if (!missing && part != "." && part != ".." && !EntryExists(cur + part)) {
            std::string other = NewTreeWriting::IsOwnFolder(cur) ? std::string()
                                                                        : RememberedMissingNames().Find(cur, part);
            if (other.empty()) missing = true;
            else part = std::move(other);
        }
        cur += part;
        if (pos <= native.size()) cur += '/';
    }
    if (!trailing && cur.size() > 1 && cur.back() == '/') cur.pop_back();
    return cur;
}

std::string FromNative(std::string_view nativePath) {
    return gbk::FromUtf8(nativePath);
}

std::string FromNativeToSystem(std::string_view nativePath) {
    std::string s = FromNative(nativePath);
    for (size_t i = 0; i < s.size(); i += gbk::CharLength(s, i))
        if (s[i] == '/') s[i] = '\\';
    return s;
}

bool EndsWithSeparator(std::string_view p) { return !p.empty() && IsSeparatorAt(p, p.size() - 1); }

std::string WithTrailingSeparator(std::string_view p, char sep) {
    std::string s(p);
    if (!EndsWithSeparator(s)) s += sep;
    return s;
}

std::string WithoutTrailingSeparator(std::string_view p) {
    std::string s(p);
    while (s.size() > 1 && EndsWithSeparator(s)) s.pop_back();
    return s;
}

std::string Join(std::string_view folder, std::string_view name, char sep) {
    if (folder.empty()) return std::string(name);
    std::string s = WithTrailingSeparator(folder, sep);
    size_t skip = 0;
    while (skip < name.size() && IsSepChar(name[skip])) ++skip;  // leading bytes are never trail bytes
    s.append(name.substr(skip));
    return s;
}

std::string Folder(std::string_view p) {
    const size_t i = FindLastSeparator(p);
    return i == std::string_view::npos ? std::string() : std::string(p.substr(0, i + 1));
}

std::string FileName(std::string_view p) {
    const size_t i = FindLastSeparator(p);
    return std::string(i == std::string_view::npos ? p : p.substr(i + 1));
}

std::string Extension(std::string_view p) {
    const std::string name = FileName(p);
    const size_t dot = name.rfind('.');  // '.' (0x2E) is never a trail byte
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string Title(std::string_view p) {
    const std::string name = FileName(p);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string FoldCase(std::string_view s) {
    std::string out(s);
    for (size_t i = 0; i < out.size();) {
        const size_t n = gbk::CharLength(out, i);
        if (n == 1) out[i] = AsciiLower(out[i]);
        i += n;
    }
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size();) {
        const size_t n = gbk::CharLength(a, i);
        if (n == 1) {
            if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
        } else if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
            return false;  // double-byte characters compare byte for byte
        }
        i += n;
    }
    return true;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const int c = FoldCase(a).compare(FoldCase(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string ExecutablePath() { return FromNativeToSystem(process::CurrentExecutablePath()); }

std::string ExecutableFolder() { return Folder(ExecutablePath()); }

std::string MakeAbsolute(std::string_view systemPath) {
    if (!systemPath.empty() && IsSepChar(systemPath[0])) return std::string(systemPath);
    std::vector<char> buf(4096);
    if (!::getcwd(buf.data(), buf.size())) return std::string(systemPath);
    return Join(FromNativeToSystem(buf.data()), systemPath);
}

}  // namespace path
