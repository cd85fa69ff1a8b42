/*
 * Builds small executables and icon files in memory and checks that an icon group can be extracted
 * as an icon file, replaced in place, or refused with the matching result code. The helpers at the
 * top write the raw fields and directories, and MakeExecutable joins them into one image.
 * Extraction also serves to inspect the result of a replacement. The later tests repeat the
 * replacement with files on disk and then swap images between icon files, using the output of
 * MakeIconFile256 as their model.
 */
#include "app/IconResource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace {

// Appends the bytes in the machine's own order, which must be little-endian to give the layout of
// executables and icon files.
void U16(std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); }
void U32(std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }

// One resource to place in the section. Type 3 holds a single image and type 14 a group, whose
// entries name images by id.
struct Res {
    uint32_t type;
    uint32_t id;
    std::string data;
};

// A resource directory: 12 zero bytes, a count of named entries (0), a count of id entries, then
// eight bytes per entry, so 16 + 8 x entries in all. An offset counts from the start of the
// section; its top bit tells a further directory from a data entry.
std::string Directory(const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
    std::string d(12, '\0');
    U16(d, 0);
    U16(d, static_cast<uint16_t>(entries.size()));
    for (auto [name, offset] : entries) {
        U32(d, name);
        U32(d, offset);
    }
    return d;
}

// A minimal executable image: a section header named ".rsrc" and a resource
// section (types, ids, one language each) at file position 0x200, memory
// address 0x3000.
std::string MakeExecutable(const std::vector<Res>& resources) {
    constexpr uint32_t kVa = 0x3000, kRaw = 0x200;
    std::vector<uint32_t> types;
    // Collects each type once, in order of first appearance, because the root directory has one
    // entry per type and its size must be known before anything is placed behind it.
    for (const Res& r : resources)
        if (std::find(types.begin(), types.end(), r.type) == types.end()) types.push_back(r.type);
    std::string sec(16 + 8 * types.size(), '\0');  // the root goes first; written last
    std::vector<std::pair<const Res*, uint32_t>> languageDirs;
    for (const Res& r : resources) {
        const uint32_t dataPos = static_cast<uint32_t>(sec.size());
        sec += r.data;
        const uint32_t entryPos = static_cast<uint32_t>(sec.size());
        // A data entry holds a memory address, not a section offset. With two types the root takes
        // 16 + 8 x 2 = 32 bytes, so the first data lies at 0x3000 + 32 = 0x3020.
        U32(sec, kVa + dataPos);
        U32(sec, static_cast<uint32_t>(r.data.size()));
        U32(sec, 0);
        U32(sec, 0);
        // The size is taken before the append and so is the position of the language directory.
        // The stored pointer refers into resources, which must not change until the id directories
        // are built.
        languageDirs.emplace_back(&r, static_cast<uint32_t>(sec.size()));
        sec += Directory({{0x804, entryPos}});
    }
    std::vector<std::pair<uint32_t, uint32_t>> root;
    for (uint32_t t : types) {
        std::vector<std::pair<uint32_t, uint32_t>> ids;
        for (auto [r, dir] : languageDirs)
            if (r->type == t) ids.emplace_back(r->id, 0x80000000u | dir);
        root.emplace_back(t, 0x80000000u | static_cast<uint32_t>(sec.size()));
        sec += Directory(ids);
    }
    const std::string rootDir = Directory(root);
    // The root has exactly the length reserved at the start. Any other length would shift the
    // section and make every offset already written wrong.
    sec.replace(0, rootDir.size(), rootDir);

    std::string exe(kRaw, '\0');
    exe[0] = 'M';
    exe[1] = 'Z';
    std::string header(".rsrc\0\0\0", 8);
    U32(header, static_cast<uint32_t>(sec.size()));
    U32(header, kVa);
    U32(header, static_cast<uint32_t>(sec.size()));
    U32(header, kRaw);
    // The header is 24 bytes: the name, then size in memory, address, size in the file and file
    // position. Apart from it and "MZ", the first 0x200 bytes stay zero.
    exe.replace(0x80, header.size(), header);
    return exe + sec;
}

// Group data: type 1, one 14-byte entry per (id, size).
std::string GroupData(const std::vector<std::pair<uint16_t, uint32_t>>& images) {
    std::string g;
    U16(g, 0);
    U16(g, 1);
    U16(g, static_cast<uint16_t>(images.size()));
    for (auto [id, size] : images) {
        g += std::string("\x20\x20\x00\x00", 4);  // 32 x 32
        U16(g, 1);
        U16(g, 32);
        U32(g, size);
        // An entry ends in a two-byte image id where an icon file has a four-byte offset, which
        // makes it 14 bytes instead of 16.
        U16(g, id);
    }
    return g;
}

// An icon file of images (16 x 16 entries), images after the directory.
std::string IconFile(const std::vector<std::string>& images, uint16_t type = 1) {
    std::string f;
    U16(f, 0);
    U16(f, type);
    U16(f, static_cast<uint16_t>(images.size()));
    // The first image follows the directory: for two images at 6 + 16 x 2 = 38. Each later offset
    // grows by the size of the image before it.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (const std::string& img : images) {
        f += std::string("\x10\x10\x00\x00", 4);
        U16(f, 1);
        U16(f, 32);
        U32(f, static_cast<uint32_t>(img.size()));
        U32(f, offset);
        offset += static_cast<uint32_t>(img.size());
    }
    for (const std::string& img : images) f += img;
    return f;
}

// Two images of 40 and 24 bytes and two groups. Group 100 lists only the second image, so taking
// the wrong group would give a file with one image instead of two.
std::string OwnIconExecutable() {
    return MakeExecutable({{3, 1, std::string(40, 'a')},
                           {3, 2, std::string(24, 'b')},
                           {14, 100, GroupData({{2, 24}})},
                           {14, kOwnIconGroupId, GroupData({{1, 40}, {2, 24}})}});
}

// Reads four bytes at a position that need not be aligned; at + 4 must not pass the end of s.
uint32_t At32(const std::string& s, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

}  // namespace

TEST(IconResource, GroupIsSavedAsAnIconFile) {
    std::string ico;
    ASSERT_EQ(ExtractIconGroup(OwnIconExecutable(), kOwnIconGroupId, ico), ICONRES_OK);
    ASSERT_EQ(ico.size(), 6u + 2 * 16 + 40 + 24);
    EXPECT_EQ(ico.substr(0, 6), std::string("\0\0\1\0\2\0", 6));
    EXPECT_EQ(At32(ico, 6 + 8), 40u);        // size of the first image
    EXPECT_EQ(At32(ico, 6 + 12), 38u);       // offset: 6 + 16 x 2
    EXPECT_EQ(At32(ico, 22 + 12), 78u);      // advanced by the first image
    EXPECT_EQ(ico.substr(38, 40), std::string(40, 'a'));
    EXPECT_EQ(ico.substr(78), std::string(24, 'b'));
}

TEST(IconResource, ReplacingCopiesEntriesAndImagesInPlace) {
    std::string exe = OwnIconExecutable();
    const size_t length = exe.size();
    // The new images, 30 and 24 bytes, fit the old room of 40 and 24, so the executable keeps its
    // length.
    ASSERT_EQ(ReplaceIconGroup(exe, kOwnIconGroupId, IconFile({std::string(30, 'x'), std::string(24, 'y')})),
              ICONRES_OK);
    EXPECT_EQ(exe.size(), length);
    std::string ico;
    ASSERT_EQ(ExtractIconGroup(exe, kOwnIconGroupId, ico), ICONRES_OK);
    EXPECT_EQ(ico[6], 0x10);  // width from the icon file
    // The group entry takes over the new size 30, not the room of 40, so the second image moves
    // from 78 to 38 + 30 = 68 in the extracted file.
    EXPECT_EQ(At32(ico, 6 + 8), 30u);
    EXPECT_EQ(ico.substr(38, 30), std::string(30, 'x'));
    EXPECT_EQ(ico.substr(68), std::string(24, 'y'));
}

TEST(IconResource, FailuresLeaveTheExecutableUnchanged) {
    const std::string good = OwnIconExecutable();
    std::string noRsrc = good;
    // The new name is as long as the old one, so only the name differs and all positions stay the
    // same.
    noRsrc.replace(0x80, 5, ".text");
    struct Case {
        const char* name;
        std::string exe;
        std::string ico;
        int result;
    } cases[] = {
        {"two images for a group of three", MakeExecutable({{3, 1, "aa"}, {3, 2, "bb"}, {3, 3, "cc"},
                                                            {14, kOwnIconGroupId, GroupData({{1, 2}, {2, 2}, {3, 2}})}}),
         IconFile({"x", "y"}), ICONRES_MISMATCH},
        {"cursor file", good, IconFile({"x", "y"}, 2), ICONRES_MISMATCH},
        {"larger image", good, IconFile({std::string(41, 'x'), "y"}), ICONRES_IMAGE_TOO_LARGE},
        {"no resource section", noRsrc, IconFile({"x", "y"}), ICONRES_NO_RESOURCES},
        {"no group type", MakeExecutable({{3, 1, "aa"}}), IconFile({"x"}), ICONRES_NO_GROUP_TYPE},
        {"no icon type", MakeExecutable({{14, kOwnIconGroupId, GroupData({{1, 2}})}}), IconFile({"x"}),
         ICONRES_NO_ICON_TYPE},
        {"other group only", MakeExecutable({{3, 1, "aa"}, {14, 7, GroupData({{1, 2}})}}), IconFile({"x"}),
         ICONRES_NO_GROUP},
        {"image beyond the icon file", good, IconFile({"x", "y"}).substr(0, 6 + 32 + 1), ICONRES_NO_ICON_FILE},
        {"short icon file", good, std::string("\0\0\1", 3), ICONRES_NO_ICON_FILE},
    };
    // Each case works on a copy, so the comparison with c.exe shows that a refusal wrote nothing.
    // The limits are close: 41 bytes against room for 40, and an icon file of 39 bytes whose
    // second image would start at 39.
    for (Case& c : cases) {
        std::string exe = c.exe;
        EXPECT_EQ(ReplaceIconGroup(exe, kOwnIconGroupId, c.ico), c.result) << c.name;
        EXPECT_EQ(exe, c.exe) << c.name;
    }
    // Lying offsets and counts inside the resource section are refused, never read.
    std::string damaged = good;
    // Keeps the 32-byte root and eight bytes of the first image, while the section header still
    // claims the full size and the root's offsets point past the end.
    damaged.resize(0x200 + 40);
    std::string ico;
    EXPECT_NE(ExtractIconGroup(damaged, kOwnIconGroupId, ico), ICONRES_OK);
}

TEST(IconResource, FilesOnDisk) {
    const std::string dir = testsupport::MakeScratchDir("iconres");
    const std::string exePath = dir + "prog.exe", icoPath = dir + "new.ico";
    testsupport::WriteFileBytes(exePath, OwnIconExecutable());
    testsupport::WriteFileBytes(icoPath, IconFile({"x", "y"}));
    // The two refusals come first, so the successful call also shows that they left the executable
    // usable.
    EXPECT_EQ(ReplaceExecutableIcon((dir + "missing.exe").c_str(), icoPath.c_str()), ICONRES_NO_EXECUTABLE);
    EXPECT_EQ(ReplaceExecutableIcon(exePath.c_str(), (dir + "missing.ico").c_str()), ICONRES_NO_ICON_FILE);
    EXPECT_EQ(ReplaceExecutableIcon(exePath.c_str(), icoPath.c_str()), ICONRES_OK);
    std::string ico;
    EXPECT_EQ(ExtractIconGroup(testsupport::ReadFileBytes(exePath), kOwnIconGroupId, ico), ICONRES_OK);
    EXPECT_EQ(ico.substr(6 + 32), "xy");

    // The running test program is no executable with resources.
    const std::string out = dir + "a\\b\\own.ico";
    // The call fails and leaves no file, yet both missing folders of the path have been made by
    // then.
    EXPECT_FALSE(SaveOwnIconToFile(out.c_str()));
    EXPECT_FALSE(files::Exists(out));
    EXPECT_TRUE(files::IsFolder(dir + "a\\b"));
}

namespace {

// Icon files replaced from icon files: the 256-colour model and the checks.
TEST(IconFileImagesTest, TheModelTakesImagesOfItsLayoutOnly) {
    std::vector<uint32_t> pixels(32 * 32, 0xFFFF0000u);
    pixels[0] = 0x00000000u;  // transparent corner
    const std::string model = MakeIconFile256(32, pixels);
    // File header 6, entry 16, bitmap header 40, 256 colours of four bytes, one byte per pixel,
    // and a mask of 32 rows with 32 bits each: 2236 bytes.
    ASSERT_EQ(model.size(), 6u + 16 + 40 + 256 * 4 + 32 * 32 + 32 * 4);
    // The top row is the last of the bottom-up mask: its first pixel masked.
    EXPECT_EQ(static_cast<uint8_t>(model[model.size() - 4]), 0x80);
    EXPECT_EQ(static_cast<uint8_t>(model[model.size() - 5]), 0) << "the rest of the picture shows";
    EXPECT_TRUE(MakeIconFile256(0, pixels).empty());
    EXPECT_TRUE(MakeIconFile256(32, std::vector<uint32_t>(10)).empty());

    std::string damaged = model;
    damaged[2] = 2;  // type 2: a cursor file
    std::string outside = model;
    const uint32_t far = static_cast<uint32_t>(model.size());
    // Position 18 is the offset field of the first entry, 6 + 12. An offset equal to the file size
    // starts the image just behind the last byte.
    std::memcpy(outside.data() + 18, &far, 4);
    struct Case {
        const char* what;
        std::string target;
        std::string source;
        int result;
    };
    const Case cases[] = {
        {"the same layout", model, model, ICONRES_OK},
        {"a source of another type", model, damaged, ICONRES_NO_ICON_FILE},
        {"a source whose image lies outside it", model, outside, ICONRES_NO_ICON_FILE},
        {"a target that is no icon file", "abc", model, ICONRES_NO_ICON_TYPE},
        {"an empty source", model, "", ICONRES_NO_ICON_FILE},
    };
    for (const Case& c : cases) {
        std::string target = c.target;
        // The result tells which side is at fault: a bad source gives ICONRES_NO_ICON_FILE, a bad
        // target ICONRES_NO_ICON_TYPE.
        EXPECT_EQ(ReplaceIconFileImages(target, c.source), c.result) << c.what;
        if (c.result != ICONRES_OK) {
            EXPECT_EQ(target, c.target) << c.what << ": the target is kept";
        }
    }
}

}  // namespace
