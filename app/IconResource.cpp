/*
 * Reads and rewrites icon images in the resource section of a Windows executable and in
 * stand-alone icon files, working on whole files held in strings. LocateGroup walks from the
 * section header through the resource directories and yields the group with the file's icon
 * resources; extraction and replacement both start from it. Replacing in an executable overwrites
 * bytes in place and keeps the file's length. The byte-level functions leave the caller's string
 * alone on failure, and the path-based ones wrap them with reading and an atomic write.
 */
#include "app/IconResource.h"

#include <cstring>
#include <optional>
#include <vector>

#include "app/DirectoryTable.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace {

constexpr uint32_t kTypeIcon = 3;
constexpr uint32_t kTypeGroupIcon = 14;
constexpr size_t kGroupEntrySize = 14;  // width .. bytesInRes (12) + id (2)
constexpr size_t kFileEntrySize = 16;   // width .. bytesInRes (12) + offset (4)

// One resource of a type: its id, where its data entry sits in the file, and
// where its data lies.
struct Resource {
    uint32_t id = 0;
    size_t dataEntryPos = 0;
    size_t pos = 0;
    uint32_t size = 0;
};

struct ResourceSection {
    size_t raw = 0;  // file position of the section
    uint32_t va = 0; // its address in memory
};

// The section header whose name is ".rsrc" (its first occurrence in the file).
std::optional<ResourceSection> FindResourceSection(const std::string& file) {
    // The name field is 8 bytes padded with zeros; the literal's own terminator supplies the last
    // one, so the view covers exactly 8 bytes.
    const size_t at = file.find(std::string_view(".rsrc\0\0", 8));
    if (at == std::string::npos) return std::nullopt;
    ByteReader r(file);
    // After the name and the 4-byte virtual size, offset 12 holds the section's address, 16 its
    // raw size and 20 its file position.
    r.Seek(at + 12);
    ResourceSection s;
    s.va = r.U32();
    r.U32();  // size of raw data
    s.raw = r.U32();
    if (!r.Ok() || s.raw >= file.size()) return std::nullopt;
    return s;
}

// (name or id, offset) pairs of the resource directory at pos.
std::vector<std::pair<uint32_t, uint32_t>> ReadDirectory(const std::string& file, size_t pos) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    ByteReader r(file);
    if (!r.Seek(pos) || !r.Skip(12)) return out;
    // Two counts, named entries and then numbered ones, are added up, as both kinds follow in one
    // run of 8-byte pairs. A directory that does not fit in the file gives an empty list.
    const size_t count = size_t{r.U16()} + r.U16();
    if (!r.Ok() || count * 8 > r.Remaining()) return out;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t name = r.U32();
        const uint32_t offset = r.U32();
        out.emplace_back(name, offset);
    }
    return out;
}

// The top bit has two meanings: in an entry's first field it marks a name instead of an id, in its
// second an offset to a further directory instead of a data entry.
constexpr uint32_t kSubdirectory = 0x80000000u;

// Every resource with a numeric id of the given type (the first language of
// each); nullopt when the type is absent.
std::optional<std::vector<Resource>> ListType(const std::string& file, const ResourceSection& s, uint32_t type) {
    // Three levels are followed: type, id, language. Their offsets count from the start of the
    // section, hence s.raw in each sum.
    for (const auto& [typeName, typeOffset] : ReadDirectory(file, s.raw)) {
        if (typeName != type || !(typeOffset & kSubdirectory)) continue;
        std::vector<Resource> list;
        for (const auto& [id, idOffset] : ReadDirectory(file, s.raw + (typeOffset & ~kSubdirectory))) {
            if ((id & kSubdirectory) || !(idOffset & kSubdirectory)) continue;  // named entries are not ours
            const auto languages = ReadDirectory(file, s.raw + (idOffset & ~kSubdirectory));
            if (languages.empty() || (languages[0].second & kSubdirectory)) continue;
            Resource res;
            res.id = id;
            res.dataEntryPos = s.raw + languages[0].second;
            ByteReader r(file);
            r.Seek(res.dataEntryPos);
            // The data entry holds a memory address, not a file position: with the section at
            // address 0x5000 and file position 0x3000, data at 0x5120 lies at 0x3120. An address
            // below the section is skipped, as the subtraction would wrap.
            const uint32_t rva = r.U32();
            res.size = r.U32();
            if (!r.Ok() || rva < s.va) continue;
            res.pos = s.raw + (rva - s.va);
            // The position is tested first so that the subtraction cannot wrap. A resource that
            // runs past the file is left out and later counts as missing.
            if (res.pos > file.size() || res.size > file.size() - res.pos) continue;
            list.push_back(res);
        }
        return list;
    }
    return std::nullopt;
}

const Resource* FindId(const std::vector<Resource>& list, uint32_t id) {
    for (const Resource& r : list)
        if (r.id == id) return &r;
    return nullptr;
}

// The icons list holds the usable icon resources of the whole file, not just the group's; the
// group's entries pick theirs by id.
struct Group {
    std::vector<Resource> icons;
    Resource group;
    uint16_t type = 0;
    uint16_t count = 0;
};

int LocateGroup(const std::string& exe, unsigned groupId, Group& g) {
    const auto section = FindResourceSection(exe);
    if (!section) return ICONRES_NO_RESOURCES;
    const auto groups = ListType(exe, *section, kTypeGroupIcon);
    if (!groups) return ICONRES_NO_GROUP_TYPE;
    auto icons = ListType(exe, *section, kTypeIcon);
    if (!icons) return ICONRES_NO_ICON_TYPE;
    const Resource* group = FindId(*groups, groupId);
    if (!group) return ICONRES_NO_GROUP;
    ByteReader r(std::string_view(exe).substr(group->pos, group->size));
    r.U16();  // reserved
    g.type = r.U16();
    g.count = r.U16();
    // This check lets GroupEntryPos and GroupEntryId work without bounds checks for any i below
    // count.
    if (!r.Ok() || size_t{g.count} * kGroupEntrySize > r.Remaining()) return ICONRES_NO_GROUP;
    // Copied, because group points into a local list that ends with this function.
    g.group = *group;
    g.icons = std::move(*icons);
    return ICONRES_OK;
}

// A 6-byte header precedes the entries, so entry 2 starts 34 bytes into the group.
size_t GroupEntryPos(const Group& g, size_t i) { return g.group.pos + 6 + i * kGroupEntrySize; }

uint16_t GroupEntryId(const std::string& exe, const Group& g, size_t i) {
    uint16_t id = 0;
    std::memcpy(&id, exe.data() + GroupEntryPos(g, i) + 12, 2);
    return id;
}

void PutU32(std::string& s, size_t at, uint32_t v) { std::memcpy(s.data() + at, &v, 4); }
void AppendU32(std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }

}  // namespace

int ExtractIconGroup(const std::string& exe, unsigned groupId, std::string& iconFile) {
    Group g;
    if (int rc = LocateGroup(exe, groupId, g); rc != ICONRES_OK) return rc;
    std::string head = exe.substr(g.group.pos, 6);
    std::string images;
    // Images start behind the directory: with two icons the first offset is 6 + 16 * 2 = 38, and
    // after an image of 744 bytes the second is 782.
    uint32_t offset = static_cast<uint32_t>(6 + kFileEntrySize * g.count);
    for (size_t i = 0; i < g.count; ++i) {
        const Resource* icon = FindId(g.icons, GroupEntryId(exe, g, i));
        if (!icon) return ICONRES_NO_ICON_TYPE;
        // The first 12 bytes of an entry are laid out alike in both formats; only the tail
        // differs, a 2-byte id in the group and a 4-byte offset in the file.
        std::string entry = exe.substr(GroupEntryPos(g, i), 12);
        PutU32(entry, 8, icon->size);  // the size of the data that follows
        head += entry;
        AppendU32(head, offset);
        offset += icon->size;
        images.append(exe, icon->pos, icon->size);
    }
    iconFile = head + images;
    return ICONRES_OK;
}

namespace {

// A null icoFile means the icon could not be read. The group is located first, so a failure in the
// executable is reported ahead of one in the icon file.
int ReplaceIconGroupFrom(std::string& exe, unsigned groupId, const std::string* icoFile) {
    Group g;
    if (int rc = LocateGroup(exe, groupId, g); rc != ICONRES_OK) return rc;
    if (!icoFile) return ICONRES_NO_ICON_FILE;
    const std::string& ico = *icoFile;
    ByteReader r(ico);
    r.U16();  // reserved
    const uint16_t type = r.U16();
    const uint16_t count = r.U16();
    if (!r.Ok()) return ICONRES_NO_ICON_FILE;
    if (type != g.type || count != g.count) return ICONRES_MISMATCH;
    if (size_t{count} * kFileEntrySize > r.Remaining()) return ICONRES_NO_ICON_FILE;

    // Check everything before changing a byte.
    struct Swap {
        size_t entryPos;  // in the icon file
        size_t imagePos;  // in the icon file
        uint32_t size;
        const Resource* old;
    };
    std::vector<Swap> swaps;
    size_t next = 6 + kFileEntrySize * count;  // images follow the directory one after another
    for (size_t i = 0; i < count; ++i) {
        const size_t entryPos = 6 + kFileEntrySize * i;
        uint32_t size = 0;
        std::memcpy(&size, ico.data() + entryPos + 8, 4);
        if (next > ico.size() || size > ico.size() - next) return ICONRES_NO_ICON_FILE;
        const Resource* old = FindId(g.icons, GroupEntryId(exe, g, i));
        if (!old) return ICONRES_NO_ICON_TYPE;
        // An image is written over the old one without moving anything, so it may be smaller but
        // not larger; leftover bytes of the old image stay behind it, outside the recorded size.
        if (size > old->size) return ICONRES_IMAGE_TOO_LARGE;
        swaps.push_back({entryPos, next, size, old});
        next += size;
    }
    for (size_t i = 0; i < swaps.size(); ++i) {
        const Swap& s = swaps[i];
        // The size is recorded twice, in the group entry and in the resource's data entry, and
        // both have to agree with the image.
        const size_t entry = GroupEntryPos(g, i);
        exe.replace(entry, 4, ico, s.entryPos, 4);          // width, height, colours, reserved
        exe.replace(entry + 8, 4, ico, s.entryPos + 8, 4);  // size; planes, bit count and id stay
        exe.replace(s.old->pos, s.size, ico, s.imagePos, s.size);
        PutU32(exe, s.old->dataEntryPos + 4, s.size);  // the resource's own size follows the image
    }
    return ICONRES_OK;
}

}  // namespace

int ReplaceIconGroup(std::string& exe, unsigned groupId, const std::string& iconFile) {
    return ReplaceIconGroupFrom(exe, groupId, &iconFile);
}

BOOL SaveOwnIconToFile(const char* outputPath) {
    if (!outputPath || !*outputPath) return FALSE;
    CreateDirectoryForFile(outputPath, TRUE);
    std::string exe, ico;
    if (!files::ReadAll(path::ExecutablePath(), exe)) return FALSE;
    if (ExtractIconGroup(exe, kOwnIconGroupId, ico) != ICONRES_OK) return FALSE;
    return atomicfile::WriteFile(outputPath, ico) ? TRUE : FALSE;
}

int ReplaceExecutableIcon(const char* executablePath, const char* iconPath) {
    std::string exe, ico;
    // A read-only executable is refused before any work, under the same code as one that cannot be
    // read or, further down, written.
    if (!executablePath || files::IsReadOnly(executablePath) || !files::ReadAll(executablePath, exe))
        return ICONRES_NO_EXECUTABLE;
    const bool haveIcon = iconPath && files::ReadAll(iconPath, ico);
    const int rc = ReplaceIconGroupFrom(exe, kOwnIconGroupId, haveIcon ? &ico : nullptr);
    if (rc != ICONRES_OK) return rc;
    return atomicfile::WriteFile(executablePath, exe) ? ICONRES_OK : ICONRES_NO_EXECUTABLE;
}

namespace {

constexpr size_t kIconDirSize = 6;

// One image of an icon file: its directory entry and where its data lies.
struct IconFileImage {
    size_t entryPos = 0;
    size_t dataPos = 0;
    uint32_t size = 0;
};

// The images of an icon file, in directory order; nullopt when the bytes
// are no icon file (type 1) or an image lies outside them.
std::optional<std::vector<IconFileImage>> ReadIconFile(const std::string& ico) {
    ByteReader r(ico);
    const uint16_t reserved = r.U16();
    const uint16_t type = r.U16();
    const uint16_t count = r.U16();
    if (!r.Ok() || reserved != 0 || type != 1 || count == 0) return std::nullopt;
    if (size_t{count} * kFileEntrySize > r.Remaining()) return std::nullopt;
    std::vector<IconFileImage> images;
    for (size_t i = 0; i < count; ++i) {
        IconFileImage image;
        image.entryPos = kIconDirSize + kFileEntrySize * i;
        uint32_t offset = 0;
        std::memcpy(&image.size, ico.data() + image.entryPos + 8, 4);
        std::memcpy(&offset, ico.data() + image.entryPos + 12, 4);
        // Empty images are refused as well as ones reaching past the end. Images may lie in any
        // order, since each is found by its own offset.
        if (offset > ico.size() || image.size == 0 || image.size > ico.size() - offset) return std::nullopt;
        image.dataPos = offset;
        images.push_back(image);
    }
    return images;
}

void AppendU16(std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); }

}  // namespace

std::string MakeIconFile256(int side, const std::vector<uint32_t>& argb) {
    if (side <= 0 || side > 255 || argb.size() < static_cast<size_t>(side) * side) return {};
    // Rows are padded to four bytes: a side of 33 gives 36 bytes of colour indexes and 8 of
    // one-bit mask.
    const size_t rowBytes = (static_cast<size_t>(side) + 3) & ~size_t{3};
    const size_t maskRowBytes = ((static_cast<size_t>(side) + 31) / 32) * 4;
    std::string image;
    AppendU32(image, 40);
    AppendU32(image, static_cast<uint32_t>(side));
    AppendU32(image, static_cast<uint32_t>(side * 2));  // the colours, then the mask
    AppendU16(image, 1);
    AppendU16(image, 8);
    AppendU32(image, 0);
    AppendU32(image, static_cast<uint32_t>((rowBytes + maskRowBytes) * side));
    AppendU32(image, 0);
    AppendU32(image, 0);
    AppendU32(image, 256);
    AppendU32(image, 0);
    // The palette: the colour cube, then greys.
    for (int i = 0; i < 256; ++i) {
        uint8_t r = 0, g = 0, b = 0;
        if (i < 216) {
            // Each channel has six levels 51 apart, with index = 36 * red + 6 * green + blue;
            // index 198 is 255, 153, 0. The greys run from black at 216 to white at 255.
            r = static_cast<uint8_t>(i / 36 * 51);
            g = static_cast<uint8_t>(i / 6 % 6 * 51);
            b = static_cast<uint8_t>(i % 6 * 51);
        } else {
            r = g = b = static_cast<uint8_t>((i - 216) * 255 / 39);
        }
        const char quad[4] = {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r), 0};
        image.append(quad, 4);
    }
    // Rounds a channel to the nearest level: 25 gives 0, 26 gives 1 and 128 gives 3, so a pixel of
    // 255, 128, 0 becomes index 198. The result stays below 216, so pixels never use the separate
    // greys.
    const auto cube = [](uint32_t channel) { return (channel * 5 + 127) / 255; };
    std::string mask;
    for (int y = side - 1; y >= 0; --y) {  // bottom-up
        std::string row(rowBytes, '\0');
        std::string bits(maskRowBytes, '\0');
        for (int x = 0; x < side; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * side + x];
            // A set mask bit means transparent, leftmost pixel in the highest bit: x = 10 sets
            // 0x20 in byte 1. The colour index stays 0, black, so that the background shows
            // through unaltered.
            if ((p >> 24) < 128) {
                bits[static_cast<size_t>(x / 8)] = static_cast<char>(bits[static_cast<size_t>(x / 8)] | (0x80 >> (x % 8)));
                continue;
            }
            row[static_cast<size_t>(x)] =
                static_cast<char>(cube((p >> 16) & 0xFF) * 36 + cube((p >> 8) & 0xFF) * 6 + cube(p & 0xFF));
        }
        image += row;
        mask += bits;
    }
    image += mask;
    std::string file;
    AppendU16(file, 0);
    AppendU16(file, 1);
    AppendU16(file, 1);
    const char entry[4] = {static_cast<char>(side), static_cast<char>(side), 0, 0};  // 256 colours are written 0
    file.append(entry, 4);
    AppendU16(file, 1);
    AppendU16(file, 8);
    AppendU32(file, static_cast<uint32_t>(image.size()));
    AppendU32(file, static_cast<uint32_t>(kIconDirSize + kFileEntrySize));
    return file + image;
}

int ReplaceIconFileImages(std::string& target, const std::string& source) {
    const auto from = ReadIconFile(source);
    if (!from) return ICONRES_NO_ICON_FILE;
    const auto into = ReadIconFile(target);
    if (!into) return ICONRES_NO_ICON_TYPE;
    if (from->size() != into->size()) return ICONRES_MISMATCH;
    for (size_t i = 0; i < from->size(); ++i)
        if ((*from)[i].size > (*into)[i].size) return ICONRES_IMAGE_TOO_LARGE;
    // The target's directory with the source's entries and images.
    std::string file = target.substr(0, kIconDirSize);
    std::string images;
    // Offsets are computed afresh because the images are packed without gaps, so the result can be
    // shorter than the old target.
    uint32_t offset = static_cast<uint32_t>(kIconDirSize + kFileEntrySize * from->size());
    for (const IconFileImage& image : *from) {
        std::string entry = source.substr(image.entryPos, 12);
        PutU32(entry, 8, image.size);
        file += entry;
        AppendU32(file, offset);
        offset += image.size;
        images.append(source, image.dataPos, image.size);
    }
    target = file + images;
    return ICONRES_OK;
}
