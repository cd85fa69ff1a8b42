/*
 * Fixes the byte layout of the archive and its behaviour on short input, using in-memory files.
 * Values are stored, the raw bytes are compared with literals, and the same bytes are loaded
 * again. Objects go through the same path, with a class tag before the first one and shared
 * identity for repeats.
 */
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include "platform/Object.h"

namespace {

// The bytes are taken while the archive is still open, so the tests rely on stored data reaching
// the file at once.
std::string StoreString(const CString& s) {
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    ar << s;
    return f.bytes();
}

}  // namespace

// The length takes one byte up to 254, then FF and a word, then FF FF FF and four bytes. 0xFFFE
// already needs the longest form, though it would fit a word. 70000 is 0x00011170, stored as 70 11
// 01 00.
TEST(Archive, StringLengthPrefixesRoundTrip) {
    struct Case {
        size_t length;
        std::string prefix;
    } cases[] = {
        {0, std::string("\x00", 1)},
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {0xFFFD, "\xFF\xFD\xFF"},
        {0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
        {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
    };
    for (const Case& c : cases) {
        CString s(std::string(c.length, 'q'));
        std::string bytes = StoreString(s);
        EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(bytes.size(), c.prefix.size() + c.length);
        CMemFile in(bytes);
        CArchive ar(&in, CArchive::load);
        CString back;
        ar >> back;
        EXPECT_EQ(back, s) << c.length;
    }
}

TEST(Archive, TruncatedArchiveIsAnError) {
    std::string bytes = StoreString(CString(std::string(300, 'x')));
    // 300 characters follow a three-byte prefix, so the cut leaves 97 of them while the prefix
    // still promises 300.
    bytes.resize(100);
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    CString s;
    EXPECT_THROW(ar >> s, CArchiveException);

    CMemFile shortInt(std::string("\x01\x02", 2));
    CArchive ar2(&shortInt, CArchive::load);
    DWORD d = 0;
    EXPECT_THROW(ar2 >> d, CArchiveException);
}

TEST(Archive, IntegersAreLittleEndian) {
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar << static_cast<DWORD>(0x01020304) << static_cast<WORD>(0x0506) << 1.5;
    }
    EXPECT_EQ(f.bytes().substr(0, 6), std::string("\x04\x03\x02\x01\x06\x05"));
    // Four bytes for the DWORD, two for the WORD and eight for the double, with no padding between
    // them.
    EXPECT_EQ(f.bytes().size(), 14u);
}

namespace {
class CArchTestItem : public CObject {
public:
    DECLARE_SERIAL(CArchTestItem)
    LONG value = 0;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) ar << value;
        else ar >> value;
    }
};
// The schema number 1 and the class name's 13 letters (0D 00) both appear in the stored bytes
// checked below.
IMPLEMENT_SERIAL(CArchTestItem, CObject, 1)
}  // namespace

TEST(Archive, ObjectsWithClassTagsRoundTrip) {
    CArchTestItem a, b;
    a.value = 7;
    b.value = 9;
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar.WriteObject(&a);
        ar.WriteObject(&b);
        // Storing the same object again must not make a second copy: on loading, the third read
        // gives the first object back.
        ar.WriteObject(&a);
        ar.WriteObject(nullptr);
    }
    // new class tag, schema 1, name length, name, then the object
    EXPECT_EQ(f.bytes().substr(0, 6), std::string("\xFF\xFF\x01\x00\x0D\x00", 6));
    // Storing left the file position at the end; loading has to start from the first byte.
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    CObject* x = ar.ReadObject(RUNTIME_CLASS(CArchTestItem));
    CObject* y = ar.ReadObject(RUNTIME_CLASS(CArchTestItem));
    CObject* z = ar.ReadObject(RUNTIME_CLASS(CArchTestItem));
    EXPECT_EQ(ar.ReadObject(nullptr), nullptr);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(static_cast<CArchTestItem*>(x)->value, 7);
    EXPECT_EQ(static_cast<CArchTestItem*>(y)->value, 9);
    EXPECT_EQ(x, z);
    // x and z are the same object, so only x and y are deleted; deleting z too would free it
    // twice.
    delete x;
    delete y;
}
