/*
 * Walks zip archives through minizip and delivers their entries all in memory, one at a time to a
 * callback, or as files on disk. ReadZip and VisitZip pass each entry through ReadEntryHead, which
 * bounds its name and claimed size, and then inflate it with ReadEntry, which holds the data to
 * that claim. An entry must be read to its end and then closed, because closing is where its CRC
 * is compared. ExtractZip only writes what ReadZip has returned in full.
 */
#include "platform/ZipArchive.h"

#include <minizip/unzip.h>

#include <memory>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace ziparchive {

namespace {

// Lets unique_ptr close the archive on every return path; it is not called for a null handle, so a
// failed open needs no cleanup.
struct Closer {
    void operator()(void* z) const { unzClose(z); }
};

// Reads the current entry, growing the buffer only as data really inflates
// (a claimed size is not trusted for an allocation: a few bytes of archive
// can claim hundreds of megabytes). True when exactly the claimed bytes came.
bool ReadEntry(void* zip, size_t claimed, std::string& bytes) {
    constexpr size_t kChunk = 64 * 1024;
    bytes.clear();
    char chunk[kChunk];
    for (;;) {
        const int got = unzReadCurrentFile(zip, chunk, static_cast<unsigned>(kChunk));
        if (got < 0) return false;
        if (got == 0) break;
        // Tested before appending, so the buffer never holds more than the claimed size: with 100
        // bytes claimed, a first chunk of 65536 is refused at once.
        if (bytes.size() + static_cast<size_t>(got) > claimed) return false;
        bytes.append(chunk, static_cast<size_t>(got));
    }
    return bytes.size() == claimed;
}

}  // namespace

// Compares whole parts between separators, taking both '/' and '\\': "a/../b" is refused, while
// "a..b/c" passes.
bool IsSafeEntryName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    size_t start = 0;
    // i runs one past the last character so that a final part with no separator after it, as in
    // "a/..", is tested too.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (name.compare(start, i - start, "..") == 0) return false;
            start = i + 1;
        }
    }
    return true;
}

namespace {

// What the archive's directory says about an entry; size is a claim until ReadEntry has confirmed
// it.
struct EntryHead {
    std::string name;
    uint64_t size = 0;
    bool folder = false;
};

// The current entry's name and claimed size, refused when the name leaves
// the folder or a file would pass the entry or archive bound (total: the
// archive's files so far). Names are GBK unless the entry says UTF-8
// (general purpose bit 11).
bool ReadEntryHead(void* zip, uint64_t total, EntryHead& head, std::string& error) {
    unz_file_info64 info{};
    char name[1024] = {};
    // The buffer is zeroed and its last byte is withheld from the call, so name stays terminated
    // even when the stored name fills it.
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
        error = "unreadable entry";
        return false;
    }
    // Converted before the check, so the name tested is the very one callers receive.
    head.name = (info.flag & 0x800) ? path::FromNative(name) : std::string(name);
    head.size = info.uncompressed_size;
    if (!IsSafeEntryName(head.name)) {
        error = "entry leaves the folder: " + head.name;
        return false;
    }
    head.folder = path::EndsWithSeparator(head.name);
    // The entry bound is tested first, which keeps the sum from wrapping around. With 900 MiB so
    // far, a 200 MiB entry is refused, as 1100 exceeds 1024. Folders are exempt because their data
    // is never read.
    if (!head.folder && (head.size > kMaxZipEntry || total + head.size > kMaxZipTotal)) {
        error = "entry too large: " + head.name;
        return false;
    }
    return true;
}

}  // namespace

bool ReadZip(const std::string& archive, std::vector<Entry>& entries, std::string& error) {
    // Cleared only here: after a failure, entries still holds those read before the bad one, so
    // callers must look at the result.
    entries.clear();
    std::unique_ptr<void, Closer> zip(unzOpen64(path::ToNative(archive).c_str()));
    if (!zip) {
        error = "not a zip archive: " + archive;
        return false;
    }
    size_t total = 0;
    for (int rc = unzGoToFirstFile(zip.get()); rc == UNZ_OK; rc = unzGoToNextFile(zip.get())) {
        EntryHead head;
        if (!ReadEntryHead(zip.get(), total, head, error)) return false;
        Entry e;
        e.name = head.name;
        e.folder = head.folder;
        if (!e.folder) {
            if (unzOpenCurrentFile(zip.get()) != UNZ_OK) {
                error = "cannot open entry: " + e.name;
                return false;
            }
            const bool whole = ReadEntry(zip.get(), static_cast<size_t>(head.size), e.bytes);
            // Closed before whole is examined, so the entry does not stay open after a failed
            // read.
            const int closed = unzCloseCurrentFile(zip.get());  // checks the CRC
            if (!whole || closed != UNZ_OK) {
                error = "damaged entry: " + e.name;
                return false;
            }
            // Equals the claimed size, since ReadEntry accepts nothing shorter or longer.
            total += e.bytes.size();
        }
        entries.push_back(std::move(e));
    }
    return true;
}

bool VisitZip(const std::string& archive, const std::function<bool(const std::string& name, uint64_t size)>& admit,
              const std::function<void(Entry& entry)>& visit, std::string& error) {
    std::unique_ptr<void, Closer> zip(unzOpen64(path::ToNative(archive).c_str()));
    if (!zip) {
        error = "not a zip archive: " + archive;
        return false;
    }
    // Names and claimed sizes of the whole archive first.
    std::vector<EntryHead> heads;
    uint64_t total = 0;
    for (int rc = unzGoToFirstFile(zip.get()); rc == UNZ_OK; rc = unzGoToNextFile(zip.get())) {
        EntryHead head;
        if (!ReadEntryHead(zip.get(), total, head, error)) return false;
        // Adds claims, as nothing has been inflated yet; an archive over the total is refused
        // before admit or visit is called.
        if (!head.folder) total += head.size;
        heads.push_back(std::move(head));
    }
    size_t index = 0;
    // The second pass follows the same order as the first, so heads[index] describes the current
    // entry. Both advance in the loop header, which keeps them in step when continue skips an
    // entry.
    for (int rc = unzGoToFirstFile(zip.get()); rc == UNZ_OK && index < heads.size();
         rc = unzGoToNextFile(zip.get()), ++index) {
        const EntryHead& head = heads[index];
        if (head.folder || !admit(head.name, head.size)) continue;
        Entry entry;
        entry.name = head.name;
        if (unzOpenCurrentFile(zip.get()) != UNZ_OK) {
            error = "cannot open entry: " + head.name;
            return false;
        }
        const bool whole = ReadEntry(zip.get(), static_cast<size_t>(head.size), entry.bytes);
        const int closed = unzCloseCurrentFile(zip.get());  // checks the CRC
        if (!whole || closed != UNZ_OK) {
            error = "damaged entry: " + head.name;
            return false;
        }
        // The entry is local to this round, so visit may move its bytes out; whatever it leaves is
        // freed before the next one is read.
        visit(entry);
    }
    return true;
}

bool ExtractZip(const std::string& archive, const std::string& folder, std::string& error) {
    std::vector<Entry> entries;
    // The whole archive is read and verified before the first write, so a damaged last entry
    // creates no files.
    if (!ReadZip(archive, entries, error)) return false;
    for (const Entry& e : entries) {
        const std::string target = path::Join(folder, e.name);
        if (e.folder) {
            files::CreateFolderTree(target);
            continue;
        }
        // An archive may hold "a/b.txt" without an entry for "a/", so the parent is created for
        // each file.
        const std::string parent = path::Folder(target);
        if (!parent.empty()) files::CreateFolderTree(parent);
        if (!atomicfile::WriteFile(target, e.bytes)) {
            error = "cannot write " + target;
            return false;
        }
    }
    return true;
}

}  // namespace ziparchive
