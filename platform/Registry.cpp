/*
 * Keeps two settings trees in memory, one per root, each mirroring a text file. A getter or setter
 * takes the store lock and calls Current, which parses the file again when its stamp or its name
 * has changed. A setter then edits the tree and has Save write the whole of it, and the old tree
 * comes back if the write fails. Lookups go by folded names, while the spelling to be written is
 * kept beside them.
 */
#include "platform/Registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

// One text file per root in the store folder:
//   [Software\Trevane\VqNewQuote]
//   FileFullPath=s:\home\u\corvel\corvelstar
//   Font Zoom=d:00000064
//   Blob=b:0102ff
// Bytes outside printable ASCII, and '\', '=', '[', ']', ';', '#', are
// written as \xHH, so any GBK text or binary value survives and no value name
// can read back as a comment or a key line. Value names holding CR or LF are
// refused, as profile names are. Key paths and value names match
// without regard to ASCII letter case, as in the registry.

namespace registry {

namespace {

// The enumerator values are the tag letters written after '=' in the file, so changing one makes
// values already stored unreadable. Parse drops lines with an unknown tag.
enum class Type : char { String = 's', Dword = 'd', Binary = 'b' };

struct Value {
    std::string name;
    Type type = Type::String;
    std::string data;  // string bytes, 4 little-endian bytes, or raw bytes
};

// name keeps the spelling the key was first given. Later calls that differ only in letter case
// find the same entry and leave that spelling alone.
struct Key {
    std::string name;
    std::map<std::string, Value> values;  // by folded name
};

using Tree = std::map<std::string, Key>;  // by folded key path

// The tree counts as current only while both stamp and loadedFrom match the file, so assigning a
// fresh RootStore makes the next use read the file again.
struct RootStore {
    Tree tree;
    std::optional<files::Stamp> stamp;  // of the file the tree was read from
    std::string loadedFrom;
};

// lock guards the other members. It is not recursive: the helpers taking a Store& do not lock and
// expect the caller to hold it.
struct Store {
    std::mutex lock;
    std::string testFolder;
    std::string scope;  // the program folder's hash, hex; empty: the shared store
    RootStore roots[2];
};

Store& TheStore() {
    static Store* store = new Store;  // lives to the very end of the process
    return *store;
}

// An absolute XDG_CONFIG_HOME wins, then HOME, then /tmp; a relative XDG_CONFIG_HOME is ignored. A
// test folder is used directly, with no CorvelStar folder below it.
std::string Folder(const Store& st) {
    if (!st.testFolder.empty()) return path::WithTrailingSeparator(st.testFolder, '/');
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.config";
    else base = "/tmp";
    return path::WithTrailingSeparator(base, '/') + "CorvelStar/";
}

// The store file shared by every program folder, in system form (ASCII
// names; the folder is converted).
std::string SharedStoreFile(const Store& st, Root root) {
    return path::FromNative(Folder(st) + (root == Root::CurrentUser ? "CurrentUser.reg" : "LocalMachine.reg"));
}

// The file a root is read from and written to: the current user's is the
// program folder's own when the store is scoped.
std::string StoreFile(const Store& st, Root root) {
    if (root != Root::CurrentUser || st.scope.empty()) return SharedStoreFile(st, root);
    return path::FromNative(Folder(st) + "CurrentUser." + st.scope + ".reg");
}

// FNV-1a over the folder's path, as 16 hex digits.
std::string ScopeOf(const std::string& folder) {
    // The result is part of a file name, so changing a constant or the digit format would leave
    // existing scoped settings behind under their old names. The raw bytes are hashed: a path
    // differing only in letter case gives another scope.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : folder) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

void AppendHexByte(std::string& out, unsigned char c) {
    static const char hex[] = "0123456789abcdef";
    out += hex[c >> 4];
    out += hex[c & 0xF];
}

// "a=b" becomes a\x3db. As no raw '=' or line feed comes out, Parse can split lines at '\n' and
// take the first '=' as the end of the name.
std::string Escape(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c >= 0x7F || c == '\\' || c == '=' || c == '[' || c == ']' || c == ';' || c == '#') {
            out += "\\x";
            AppendHexByte(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reverses Escape: in a\x3db the digits 3 and d give 3 * 16 + 13 = 61, the '='. A backslash not
// followed by 'x' and two hex digits is kept as it stands, so malformed text passes through and
// does not fail.
std::string Unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && HexDigit(s[i + 2]) >= 0 && HexDigit(s[i + 3]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 2]) * 16 + HexDigit(s[i + 3]));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string ToHex(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) AppendHexByte(out, c);
    return out;
}

// Stops at the first pair that is not hex and ignores an odd last digit, so "0102f" gives the two
// bytes 01 02.
std::string FromHex(std::string_view text) {
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) break;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// "Software/Trevane\\x\\" -> "Software\Trevane\x".
std::string CleanKey(const char* key) {
    // A null key becomes an empty one, which Set and KeyExists refuse.
    std::string k = path::Normalize(key ? key : "", '\\');
    if (!k.empty() && k.front() == '\\') k.erase(0, 1);  // runs are already collapsed
    if (path::EndsWithSeparator(k)) k.pop_back();
    return k;
}

// Reads leniently: blank lines, comments, values before the first section and malformed lines are
// passed over, so one damaged line costs only itself.
Tree Parse(const std::string& text) {
    Tree tree;
    Key* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[' && line.back() == ']') {
            const std::string name = Unescape(line.substr(1, line.size() - 2));
            // A section that appears twice, even in different letter case, is merged into one key
            // under the first spelling.
            Key& k = tree[path::FoldCase(name)];
            if (k.name.empty()) k.name = name;
            current = &k;
            continue;
        }
        const size_t eq = line.find('=');
        // In "a=s:x" eq is 1, the tag stands at 2, the colon at 3 and the payload starts at 4. An
        // empty payload, as in "a=s:", is still a value.
        if (!current || eq == std::string_view::npos || eq + 2 >= line.size() || line[eq + 2] != ':') continue;
        Value v;
        v.name = Unescape(line.substr(0, eq));
        const char t = line[eq + 1];
        const std::string_view payload = line.substr(eq + 3);
        if (t == 's') {
            v.type = Type::String;
            v.data = Unescape(payload);
        } else if (t == 'd') {
            v.type = Type::Dword;
            const DWORD d = static_cast<DWORD>(std::strtoul(std::string(payload).c_str(), nullptr, 16));
            v.data.assign(reinterpret_cast<const char*>(&d), 4);
        } else if (t == 'b') {
            v.type = Type::Binary;
            v.data = FromHex(payload);
        } else {
            continue;
        }
        // When a name is repeated within a key, the last line wins.
        current->values[path::FoldCase(v.name)] = std::move(v);
    }
    return tree;
}

// Map order makes the text depend only on the tree's content. Keys without values are left out, so
// a key disappears from the file once its last value is deleted.
std::string Serialize(const Tree& tree) {
    std::string out = "; CorvelStar settings store\n";
    for (const auto& [folded, key] : tree) {
        if (key.values.empty()) continue;
        out += "[" + Escape(key.name) + "]\n";
        for (const auto& [vn, v] : key.values) {
            out += Escape(v.name) + "=" + static_cast<char>(v.type) + ":";
            if (v.type == Type::String) {
                out += Escape(v.data);
            } else if (v.type == Type::Dword) {
                DWORD d = 0;
                // Data shorter than four bytes leaves the remaining bytes of d zero.
                std::memcpy(&d, v.data.data(), std::min<size_t>(4, v.data.size()));
                char buf[16];
                // The number itself is written, not its bytes in memory order: 100 becomes
                // 00000064, which Parse reads back in base 16.
                std::snprintf(buf, sizeof buf, "%08x", d);
                out += buf;
            } else {
                out += ToHex(v.data);
            }
            out += "\n";
        }
    }
    return out;
}

// Brings the root's tree up to date with its file; the store lock is held.
RootStore& Current(Store& st, Root root) {
    RootStore& rs = st.roots[root == Root::CurrentUser ? 0 : 1];
    const std::string file = StoreFile(st, root);
    // The stamp is taken before the read. If the file is replaced in between, the older stamp
    // stays with the newer text, and the next call sees a difference and reads again.
    const auto stamp = files::GetStamp(file);
    if (rs.loadedFrom == file && rs.stamp == stamp) return rs;
    std::string text;
    rs.tree = (stamp && files::ReadAll(file, text)) ? Parse(text) : Tree();
    // A folder without its own file yet starts from the shared store.
    if (!stamp && file != SharedStoreFile(st, root) && files::ReadAll(SharedStoreFile(st, root), text))
        rs.tree = Parse(text);
    rs.stamp = stamp;
    rs.loadedFrom = file;
    return rs;
}

// Writes the whole tree, so the first save of a scoped store also carries over the values it took
// from the shared one.
bool Save(Store& st, Root root, RootStore& rs) {
    const std::string file = StoreFile(st, root);
    const std::string folder = path::Folder(file);
    if (!files::CreateFolderTree(folder)) return false;
    if (!atomicfile::WriteFile(file, Serialize(rs.tree))) return false;
    // Taking the new file's stamp keeps the next call to Current from parsing again what was just
    // written.
    rs.stamp = files::GetStamp(file);
    rs.loadedFrom = file;
    return true;
}

// The common path of the three setters. An empty key is refused, and a null name means the value
// with the empty name. True means the value is in the file or was already held in exactly this
// form.
bool Set(Root root, const char* key, const char* name, Type type, std::string data) {
    const std::string k = CleanKey(key);
    if (k.empty() || (name && std::strpbrk(name, "\r\n"))) return false;
    Store& st = TheStore();
    std::lock_guard<std::mutex> g(st.lock);
    RootStore& rs = Current(st, root);
    // Copied before the lookup below, which may insert a new key, so a failed save undoes that
    // insertion as well.
    Tree backup = rs.tree;
    Key& entry = rs.tree[path::FoldCase(k)];
    if (entry.name.empty()) entry.name = k;
    Value v;
    v.name = name ? name : "";
    v.type = type;
    v.data = std::move(data);
    // A value set again as it is changes nothing and writes nothing.
    if (const auto held = entry.values.find(path::FoldCase(v.name));
        held != entry.values.end() && held->second.name == v.name && held->second.type == v.type &&
        held->second.data == v.data)
        return true;
    entry.values[path::FoldCase(v.name)] = std::move(v);
    if (Save(st, root, rs)) return true;
    rs.tree = std::move(backup);
    return false;
}

// Returns a copy made under the lock, because another thread may replace the tree as soon as the
// lock is released.
std::optional<Value> Get(Root root, const char* key, const char* name) {
    const std::string k = CleanKey(key);
    Store& st = TheStore();
    std::lock_guard<std::mutex> g(st.lock);
    RootStore& rs = Current(st, root);
    const auto it = rs.tree.find(path::FoldCase(k));
    if (it == rs.tree.end()) return std::nullopt;
    const auto vt = it->second.values.find(path::FoldCase(name ? name : ""));
    if (vt == it->second.values.end()) return std::nullopt;
    return vt->second;
}

}  // namespace

bool KeyExists(Root root, const char* key) {
    const std::string k = path::FoldCase(CleanKey(key));
    if (k.empty()) return false;
    Store& st = TheStore();
    std::lock_guard<std::mutex> g(st.lock);
    const RootStore& rs = Current(st, root);
    if (rs.tree.count(k)) return true;
    // The keys are sorted, so the first one not less than the prefix shows whether anything lies
    // below. The closing backslash matters: for A\B, the key A\B\C counts but A\BC does not.
    const std::string below = k + "\\";
    const auto it = rs.tree.lower_bound(below);
    return it != rs.tree.end() && it->first.compare(0, below.size(), below) == 0;
}

bool SetString(Root root, const char* key, const char* name, const char* value) {
    return Set(root, key, name, Type::String, value ? value : "");
}

std::optional<CString> GetString(Root root, const char* key, const char* name) {
    const auto v = Get(root, key, name);
    // A value of another type is reported like a missing one; nothing is converted.
    if (!v || v->type != Type::String) return std::nullopt;
    return CString(v->data);
}

bool SetDword(Root root, const char* key, const char* name, DWORD value) {
    // The four bytes are stored in memory order, the same form Parse builds, so Set can compare
    // the data byte for byte.
    return Set(root, key, name, Type::Dword, std::string(reinterpret_cast<const char*>(&value), 4));
}

std::optional<DWORD> GetDword(Root root, const char* key, const char* name) {
    const auto v = Get(root, key, name);
    if (!v || v->type != Type::Dword || v->data.size() != 4) return std::nullopt;
    DWORD d = 0;
    std::memcpy(&d, v->data.data(), 4);
    return d;
}

bool SetBinary(Root root, const char* key, const char* name, const void* data, size_t length) {
    // Null data is accepted only with length 0, which stores an empty value.
    if (!data && length) return false;
    return Set(root, key, name, Type::Binary, std::string(static_cast<const char*>(data), length));
}

// Unlike the other getters this accepts any type: a string gives its bytes, a DWORD its four
// bytes.
std::optional<std::string> GetBinary(Root root, const char* key, const char* name) {
    const auto v = Get(root, key, name);
    if (!v) return std::nullopt;
    return v->data;
}

// False both when there is nothing to delete, in which case no file is written, and when the save
// fails, in which case the value is put back.
bool DeleteValue(Root root, const char* key, const char* name) {
    const std::string k = CleanKey(key);
    Store& st = TheStore();
    std::lock_guard<std::mutex> g(st.lock);
    RootStore& rs = Current(st, root);
    const auto it = rs.tree.find(path::FoldCase(k));
    if (it == rs.tree.end()) return false;
    Tree backup = rs.tree;
    if (it->second.values.erase(path::FoldCase(name ? name : "")) == 0) return false;
    if (Save(st, root, rs)) return true;
    rs.tree = std::move(backup);
    return false;
}

void SetStoreScope(const std::string& programFolderNative) {
    Store& st = TheStore();
    std::lock_guard<std::mutex> g(st.lock);
    st.scope = programFolderNative.empty() ? std::string() : ScopeOf(path::WithTrailingSeparator(programFolderNative, '/'));
    // Both trees are dropped so that the next access reads from the file the new scope selects.
    // Nothing is lost, since each successful change was saved at once.
    for (RootStore& rs : st.roots) rs = RootStore();
}

void SetStoreFolderForTesting(const std::string& nativeFolder) {
    Store& st = TheStore();
    std::lock_guard<std::mutex> g(st.lock);
    st.testFolder = nativeFolder;
    for (RootStore& rs : st.roots) rs = RootStore();
}

}  // namespace registry
