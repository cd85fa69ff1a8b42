// Damaged archives: strings and objects read from truncated, bit-flipped and
// random bytes either load or throw CArchiveException, never read outside
// the data, leak or reach a freed object.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/Archive.h"
#include "platform/Object.h"
#include "tests/support/DamagedInputs.h"

namespace {

// A node that reads a number, a child object and a name. Nodes do not own
// their children (an archive may refer to one object twice); every live
// node is listed so that each test frees exactly what was created.
class CRobustNode : public CObject {
public:
    DECLARE_SERIAL(CRobustNode)
    CRobustNode() { Live().insert(this); }
    ~CRobustNode() override { Live().erase(this); }
    static std::set<CRobustNode*>& Live() {
        static std::set<CRobustNode*> live;
        return live;
    }
    static void FreeAll() {
        while (!Live().empty()) delete *Live().begin();
    }

    LONG value = 0;
    CObject* child = nullptr;
    CString name;

    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << value;
            ar.WriteObject(child);
            ar << name;
        } else {
            ar >> value;
            child = ar.ReadObject(RUNTIME_CLASS(CRobustNode));
            ar >> name;
        }
    }
};
IMPLEMENT_SERIAL(CRobustNode, CObject, 1)

std::string StoredNodes() {
    CRobustNode leaf, middle, root;
    leaf.value = 3;
    leaf.name = CString(std::string(300, 'x'));
    middle.value = -1;
    middle.child = &leaf;
    middle.name = "middle";
    root.child = &middle;
    root.name = "root";
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar.WriteObject(&root);
        ar.WriteObject(&leaf);  // a reference to an object already stored
        ar.WriteObject(nullptr);
        ar.WriteObject(&middle);
    }
    return f.bytes();
}

std::string StoredStrings() {
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar << CString("abc") << CString(std::string(300, 'y')) << CString();
    }
    // A UTF-16 string with a lone surrogate, then the four-byte length form.
    f.bytes() += std::string("\xFF\xFE\xFF\x03" "A\0" "\x2D\x4E" "\x00\xD8", 10);
    f.bytes() += std::string("\xFF\xFF\xFF\x02\x00\x00\x00" "ok", 9);
    return f.bytes();
}

}  // namespace

TEST(ArchiveRobustness, DamagedStringsLoadOrThrow) {
    const std::string valid = StoredStrings();
    int failures = 0;
    for (const std::string& input : testsupport::DamagedVariants(valid, 11)) {
        CMemFile f(input);
        CArchive ar(&f, CArchive::load);
        try {
            while (ar.BytesLeft() > 0) {
                const CString s = ar.ReadCString();
                // A string never claims more bytes than the archive held
                // (a UTF-16 character becomes at most two GBK bytes).
                ASSERT_LE(static_cast<size_t>(s.GetLength()), input.size());
            }
        } catch (const CArchiveException&) {
            ++failures;
        }
    }
    EXPECT_GT(failures, 0);
}

TEST(ArchiveRobustness, DamagedObjectsLoadOrThrowAndFreeWhatTheyCreated) {
    const std::string valid = StoredNodes();
    int failures = 0;
    for (const std::string& input : testsupport::DamagedVariants(valid, 12)) {
        {
            CMemFile f(input);
            CArchive ar(&f, CArchive::load);
            try {
                for (int i = 0; i < 4 && ar.BytesLeft() > 0; ++i) {
                    CObject* obj = ar.ReadObject(RUNTIME_CLASS(CRobustNode));
                    if (obj) {
                        ASSERT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CRobustNode)));
                        ASSERT_EQ(1u, CRobustNode::Live().count(static_cast<CRobustNode*>(obj)));
                    }
                }
            } catch (const CArchiveException&) {
                ++failures;
            }
        }
        CRobustNode::FreeAll();
    }
    EXPECT_GT(failures, 0);
}

// An object that fails after reading a child is removed from the archive's
// table together with the child: later references to either are refused.
TEST(ArchiveRobustness, ReferenceToAnObjectThatFailedToLoadIsRefused) {
    CRobustNode leaf, root;
    leaf.name = "leaf";
    root.child = &leaf;
    CMemFile stored;
    {
        CArchive ar(&stored, CArchive::store);
        ar.WriteObject(&root);
    }
    std::string bytes = stored.bytes();
    ASSERT_EQ('\0', bytes.back());  // the root's empty name
    bytes.pop_back();
    bytes += std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 7);  // a name longer than the archive
    bytes += std::string("\x02\x00\x03\x00", 4);                // the root (index 2), the leaf (3)

    CMemFile f(bytes);
    CArchive ar(&f, CArchive::load);
    EXPECT_THROW(ar.ReadObject(RUNTIME_CLASS(CRobustNode)), CArchiveException);
    for (int i = 0; i < 2; ++i) {
        try {
            ar.ReadObject(RUNTIME_CLASS(CRobustNode));
            ADD_FAILURE() << "reference " << i << " was accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(CArchiveException::badIndex, e.m_cause);
        }
    }
    CRobustNode::Live().erase(&leaf);
    CRobustNode::Live().erase(&root);
    CRobustNode::FreeAll();
}
