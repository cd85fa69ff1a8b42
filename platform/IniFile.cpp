/*
 * Keeps an INI text as a list of lines whose original text is preserved, so what is not edited is
 * written back byte for byte. Lookups find lines by index and compare names without regard to
 * case; edits insert, replace or remove whole lines. Load and Update sit on top: both take the
 * file's own lock, then get the parsed document from a shared cache, where an entry counts only
 * while the file's stamp is unchanged. Cached documents are not altered; Update edits a copy,
 * writes it, and caches a fresh parse.
 */
#include "platform/IniFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/Path.h"

namespace ini {

namespace {

constexpr size_t npos = std::string::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The place of s without its leading and trailing blanks.
std::pair<size_t, size_t> TrimmedSpan(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;  // blanks are never trail bytes
    return {b, e - b};
}

// Position of ch in s stepping over double-byte characters, or npos.
size_t FindChar(std::string_view s, char ch) {
    // The second byte of a GBK character can be 0x5D, the same as ']', so a plain byte search
    // could cut a section name in half.
    for (size_t i = 0; i < s.size(); i += gbk::CharLength(s, i))
        if (s[i] == ch) return i;
    return npos;
}

// A break inside one line would turn into two lines on the next parse, so SetValue and
// ReplaceSection refuse such input before they change anything.
bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string StripQuotes(std::string_view value) {
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return std::string(value.substr(1, value.size() - 2));
    return std::string(value);
}

IniDocument::Line IniDocument::ParseLine(std::string text, std::string_view eol) {
    Line line;
    line.text = std::move(text);
    if (!eol.empty()) std::memcpy(line.eol, eol.data(), std::min<size_t>(eol.size(), 2));
    // Views are taken only after the text has been moved into the line, and places are stored as
    // offsets into it. For "  Name = Bob " the trimmed part starts at 2, so the name is at 2 with
    // length 4 and the value at 9 with length 3.
    const std::string_view all(line.text);
    const auto [at, length] = TrimmedSpan(all);
    const std::string_view t = all.substr(at, length);
    // Sets a place in the text from a part of t.
    const auto place = [&](std::string_view part, uint32_t& placeAt, uint32_t& placeLength) {
        const auto [b, n] = TrimmedSpan(part);
        placeAt = static_cast<uint32_t>(part.data() - all.data() + b);
        placeLength = static_cast<uint32_t>(n);
    };
    if (t.empty()) {
        line.kind = Kind::Blank;
    } else if (t[0] == ';') {
        line.kind = Kind::Comment;
    } else if (t[0] == '[') {
        line.kind = Kind::Section;
        const std::string_view rest = t.substr(1);
        const size_t close = FindChar(rest, ']');
        place(close == npos ? rest : rest.substr(0, close), line.nameAt, line.nameLength);
    } else {
        line.kind = Kind::Key;
        const size_t eq = FindChar(t, '=');
        // A key without "=" differs from one with nothing behind it: "Key" has no value, "Key="
        // has an empty one.
        if (eq == npos) {
            place(t, line.nameAt, line.nameLength);
        } else {
            place(t.substr(0, eq), line.nameAt, line.nameLength);
            place(t.substr(eq + 1), line.valueAt, line.valueLength);
            line.hasValue = true;
        }
    }
    return line;
}

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument doc;
    bool newlineKnown = false;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        std::string_view eol;
        if (end < bytes.size()) {
            // CR LF, a lone LF and a lone CR each end a line. The first one met becomes the
            // document's own and is used for inserted lines.
            eol = (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? bytes.substr(end, 2)
                                                                                           : bytes.substr(end, 1);
            if (!newlineKnown) {
                doc.m_newline = std::string(eol);
                newlineKnown = true;
            }
        }
        doc.m_lines.push_back(ParseLine(std::string(bytes.substr(pos, end - pos)), eol));
        pos = end + eol.size();
    }
    return doc;
}

// Gives back the bytes that Parse read when nothing was edited; Update depends on that to tell
// whether an edit changed anything.
std::string IniDocument::Serialize() const {
    size_t size = 0;
    for (const Line& l : m_lines) size += l.text.size() + 2;
    std::string out;
    out.reserve(size);
    for (const Line& l : m_lines) {
        out += l.text;
        out += l.eol;
    }
    return out;
}

const std::string& IniDocument::NewLine() const { return m_newline; }

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> names;
    for (const Line& l : m_lines)
        if (l.kind == Kind::Section) names.emplace_back(l.name());
    return names;
}

// The first header of that name wins, so lookups do not see a later section with the same name.
size_t IniDocument::FindSection(std::string_view section) const {
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Kind::Section && path::EqualsNoCase(m_lines[i].name(), section)) return i;
    return npos;
}

bool IniDocument::HasSection(std::string_view section) const { return FindSection(section) != npos; }

size_t IniDocument::SectionEnd(size_t index) const {
    size_t i = index + 1;
    while (i < m_lines.size() && m_lines[i].kind != Kind::Section) ++i;
    return i;
}

// sectionIndex is the header's line. Lines without "=" are found too, so GetRawValue checks
// hasValue, and SetValue turns a bare key into a full one instead of adding a second.
size_t IniDocument::FindKey(size_t sectionIndex, std::string_view key) const {
    const size_t end = SectionEnd(sectionIndex);
    for (size_t i = sectionIndex + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Key && path::EqualsNoCase(m_lines[i].name(), key)) return i;
    return npos;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    const size_t s = FindSection(section);
    if (s == npos) return names;
    const size_t end = SectionEnd(s);
    for (size_t i = s + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Key && m_lines[i].hasValue && m_lines[i].nameLength > 0)
            names.emplace_back(m_lines[i].name());
    return names;
}

std::optional<std::string> IniDocument::GetRawValue(std::string_view section, std::string_view key) const {
    const size_t s = FindSection(section);
    // An empty key is refused because it would match a line such as "=x", whose name is empty.
    if (s == npos || key.empty()) return std::nullopt;
    const size_t k = FindKey(s, key);
    if (k == npos || !m_lines[k].hasValue) return std::nullopt;
    return std::string(m_lines[k].value());
}

std::optional<std::string> IniDocument::GetValue(std::string_view section, std::string_view key) const {
    auto raw = GetRawValue(section, key);
    if (!raw) return raw;
    return StripQuotes(*raw);
}

std::vector<std::pair<std::string, std::string>> IniDocument::Pairs(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> pairs;
    const size_t s = FindSection(section);
    if (s == npos) return pairs;
    const size_t end = SectionEnd(s);
    for (size_t i = s + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Key && m_lines[i].hasValue && m_lines[i].nameLength > 0)
            pairs.emplace_back(m_lines[i].name(), m_lines[i].value());
    return pairs;
}

std::vector<std::string> IniDocument::SectionLines(std::string_view section) const {
    std::vector<std::string> lines;
    const size_t s = FindSection(section);
    if (s == npos) return lines;
    const size_t end = SectionEnd(s);
    for (size_t i = s + 1; i < end; ++i) {
        const Line& l = m_lines[i];
        if (l.kind != Kind::Key) continue;
        // Rebuilt without the blanks around "=": "Name = Bob" gives "Name=Bob".
        lines.push_back(l.hasValue ? std::string(l.name()) + "=" + std::string(l.value()) : std::string(l.name()));
    }
    return lines;
}

void IniDocument::InsertLine(size_t at, std::string text) {
    // The line before the new one must end, or the two would run together.
    if (at > 0 && m_lines[at - 1].eol[0] == 0) std::memcpy(m_lines[at - 1].eol, NewLine().data(), std::min<size_t>(NewLine().size(), 2));
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(std::move(text), NewLine()));
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    const std::string text = std::string(key) + "=" + std::string(value);
    size_t s = FindSection(section);
    if (s == npos) {
        InsertLine(m_lines.size(), "[" + std::string(section) + "]");
        InsertLine(m_lines.size(), text);
        return true;
    }
    const size_t k = FindKey(s, key);
    if (k != npos) {
        // Keep the key's spelling and the line end; the value is new.
        const std::string eol = m_lines[k].eol;
        m_lines[k] = ParseLine(std::string(m_lines[k].name()) + "=" + std::string(value), eol);
        return true;
    }
    // The new key goes behind the section's last key line, or right behind the header if there is
    // none, so closing blank lines stay at the end. With the header at 4, keys at 5 and 7 and a
    // blank at 8, it is inserted at 8.
    size_t at = s + 1;
    const size_t end = SectionEnd(s);
    for (size_t i = s + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Key) at = i + 1;
    InsertLine(at, text);
    return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    const size_t s = FindSection(section);
    if (s == npos) return false;
    const size_t k = FindKey(s, key);
    if (k == npos) return false;
    // Only the first match goes; a later duplicate of the key is then the one that lookups find.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(k));
    return true;
}

bool IniDocument::DeleteSection(std::string_view section) {
    bool any = false;
    // The search starts afresh on each pass because erasing shifts the indexes, and repeats until
    // no section of that name is left.
    for (size_t s = FindSection(section); s != npos; s = FindSection(section)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(s),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(s)));
        any = true;
    }
    return any;
}

// Replaces the first section of that name only. The lines are checked before anything is touched,
// so a refused call leaves the document as it was.
bool IniDocument::ReplaceSection(std::string_view section, const std::vector<std::string>& lines) {
    if (HasLineBreak(section)) return false;
    for (const std::string& l : lines)
        if (HasLineBreak(l)) return false;
    size_t s = FindSection(section);
    if (s == npos) {
        InsertLine(m_lines.size(), "[" + std::string(section) + "]");
        s = m_lines.size() - 1;
    } else {
        // Drop the body but keep the blank lines that end it.
        size_t end = SectionEnd(s);
        size_t keepFrom = end;
        while (keepFrom > s + 1 && m_lines[keepFrom - 1].kind == Kind::Blank) --keepFrom;
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(s + 1),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(keepFrom));
    }
    size_t at = s + 1;
    for (const std::string& l : lines) InsertLine(at++, l);
    return true;
}

// ---- files: cache and locks ----

namespace {

struct CacheEntry {
    files::Stamp stamp;
    std::shared_ptr<const IniDocument> doc;
};

// Locks are taken in one order: a file's lock first, then this one for a moment inside Cached or
// Remember. FileLock releases this one before the caller locks the file, so the two cannot
// deadlock.
struct Store {
    std::mutex lock;  // guards the two maps, never held during file I/O
    std::map<std::string, CacheEntry> cache;
    std::map<std::string, std::shared_ptr<std::mutex>> fileLocks;
};

Store& TheStore() {
    static Store* store = new Store;  // lives to the very end of the process
    return *store;
}

constexpr size_t kMaxCachedFiles = 128;

// The shared pointer lets the caller wait on the mutex after the store's lock is released. Entries
// are not removed, so all users of a native path meet at the same mutex.
std::shared_ptr<std::mutex> FileLock(const std::string& native) {
    Store& st = TheStore();
    std::lock_guard<std::mutex> g(st.lock);
    auto& m = st.fileLocks[native];
    if (!m) m = std::make_shared<std::mutex>();
    return m;
}

std::shared_ptr<const IniDocument> Cached(const std::string& native, const files::Stamp& stamp) {
    Store& st = TheStore();
    std::lock_guard<std::mutex> g(st.lock);
    auto it = st.cache.find(native);
    if (it != st.cache.end() && it->second.stamp == stamp) return it->second.doc;
    return nullptr;
}

void Remember(const std::string& native, const files::Stamp& stamp, std::shared_ptr<const IniDocument> doc) {
    Store& st = TheStore();
    std::lock_guard<std::mutex> g(st.lock);
    // A full cache gives up the entry whose path sorts first, not the oldest. A document in use
    // survives that, since its readers share ownership.
    if (st.cache.size() >= kMaxCachedFiles && !st.cache.count(native)) st.cache.erase(st.cache.begin());
    st.cache[native] = CacheEntry{stamp, std::move(doc)};
}

std::mutex g_noticeLock;
std::function<void(const char*)> g_noticeSink;
std::set<std::pair<std::string, uint64_t>> g_noted;

// Tells once per file and size that a profile is refused for its size.
void NoteOversized(const std::string& native, uint64_t size) {
    std::function<void(const char*)> sink;
    {
        std::lock_guard<std::mutex> g(g_noticeLock);
        if (!g_noted.insert({native, size}).second) return;
        sink = g_noticeSink;
    }
    char text[160];
    std::snprintf(text, sizeof text, "配置文件过大(%llu字节), 未读取, 使用缺省设置: ",
                  static_cast<unsigned long long>(size));
    const std::string line = std::string(text) + path::FromNative(native);
    // Called without g_noticeLock, so the sink may call SetNoticeSink. The file's lock is still
    // held by the caller, so the sink must not load or update that same file.
    if (sink)
        sink(line.c_str());
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// Reads and parses the file; the caller holds the file's lock. nullptr with
// exists = false for a missing file, nullptr with exists = true when it
// cannot be read.
std::shared_ptr<const IniDocument> LoadLocked(const std::string& native, bool& exists) {
    const auto stamp = files::GetStampNative(native);
    // Set before the first return because Update treats the two null results differently: a
    // missing file may be created, an unreadable one is left alone.
    exists = stamp.has_value();
    if (!stamp || stamp->isFolder) return nullptr;
    if (stamp->size > kMaxProfileBytes) {
        NoteOversized(native, stamp->size);
        return nullptr;
    }
    if (auto doc = Cached(native, *stamp)) return doc;
    std::string bytes;
    if (!files::ReadAllNative(native, bytes)) return nullptr;
    auto doc = std::make_shared<const IniDocument>(IniDocument::Parse(bytes));
    // Stamp again: a change while reading must not be cached as current.
    if (const auto after = files::GetStampNative(native); after && *after == *stamp) Remember(native, *stamp, doc);
    return doc;
}

}  // namespace

// Gives nullptr for an empty path, a folder, and a missing, unreadable or oversized file. The
// document is a snapshot: later updates do not show in it.
std::shared_ptr<const IniDocument> Load(std::string_view systemPath) {
    if (systemPath.empty()) return nullptr;
    const std::string native = path::ToNative(systemPath);
    auto lock = FileLock(native);
    std::lock_guard<std::mutex> g(*lock);
    bool exists = false;
    return LoadLocked(native, exists);
}

bool Update(std::string_view systemPath, const std::function<bool(IniDocument&)>& edit) {
    if (systemPath.empty()) return false;
    const std::string native = path::ToNative(systemPath);
    auto lock = FileLock(native);
    // Held from the read to the write, so two updates in this process cannot overwrite each
    // other's change. edit must not call Load or Update for the same file, because the mutex is
    // not recursive.
    std::lock_guard<std::mutex> g(*lock);
    bool exists = false;
    auto current = LoadLocked(native, exists);
    if (exists && !current) return false;  // unreadable: leave it alone
    const std::string before = current ? current->Serialize() : std::string();
    // A copy, because the cached document may be in use by other readers. A missing file starts as
    // an empty document.
    IniDocument doc = current ? *current : IniDocument();
    if (!edit(doc)) return false;
    const std::string after = doc.Serialize();
    if (after == before && (exists || after.empty())) return true;  // nothing to write; never create on a delete
    const std::string sys = path::FromNative(native);
    if (!atomicfile::WriteFile(sys, after)) return false;
    // The cache holds what a fresh read of the file would give, never the
    // edited document itself.
    if (const auto stamp = files::GetStampNative(native))
        Remember(native, *stamp, std::make_shared<const IniDocument>(IniDocument::Parse(after)));
    return true;
}

void SetNoticeSink(std::function<void(const char* text)> sink) {
    std::lock_guard<std::mutex> g(g_noticeLock);
    g_noticeSink = std::move(sink);
}

void ClearCache() {
    Store& st = TheStore();
    std::lock_guard<std::mutex> g(st.lock);
    // The file locks stay, since a thread may hold one. Documents already handed out remain valid,
    // and the next load of a file reads it from disk again.
    st.cache.clear();
}

}  // namespace ini
