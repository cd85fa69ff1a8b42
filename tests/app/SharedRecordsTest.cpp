/*
 * Pins the stored bytes of an archive header, the results of small accessors and the start values
 * of paint records. The header goes through in-memory byte strings from testsupport, so its layout
 * is compared byte by byte. Each test builds its own objects and shares nothing with the others.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/ArchiveHeader.h"
#include "app/ChartPaintRecords.h"
#include "app/ColumnGroup.h"
#include "app/MapObjects.h"
#include "app/StockCode.h"
#include "platform/Archive.h"
#include "tests/support/ArchiveBytes.h"

TEST(ArchiveHeader, NewHeaderBytesAndAShortFile) {
    ArchiveHeader header;
    // Sixteen bytes, low byte first: a zero 32-bit value, then accepted as 1, then eight zero
    // bytes.
    EXPECT_EQ(testsupport::StoreBytes(header), std::string("\0\0\0\0\x01\0\0\0", 8) + std::string(8, '\0'));
    ArchiveHeader loaded;
    loaded.accepted = 0;
    testsupport::LoadBytes(loaded, std::string("\x07\0\0\0\x02\0\0\0\x09\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(loaded.first, 7);
    EXPECT_EQ(loaded.accepted, 2);
    EXPECT_TRUE(loaded.Accept());
    // Accept returned true for the loaded 2 and turned it into 1.
    EXPECT_EQ(loaded.accepted, 1);
    // Ten bytes: the archive's error, and the header keeps its values.
    EXPECT_THROW(testsupport::LoadBytes(loaded, std::string(10, '\x05')), CArchiveException);
    EXPECT_EQ(loaded.first, 7);
}

TEST(SharedAccessors, ColumnGroupKindIsTheSecondByteOfTheAttributes) {
    CColumnGroup group;
    // 0x01FF shows that the low byte is ignored, 0xFF0200 that higher bytes are masked off, and
    // the all-ones value that the kind is unsigned.
    for (auto [attributes, kind] : {std::pair{0x0200u, 2}, {0xFF0200u, 2}, {0x01FFu, 1}, {0u, 0}, {0xFFFFFFFFu, 255}}) {
        group.attributes = attributes;
        EXPECT_EQ(GetColumnGroupKind(group), kind) << attributes;
    }
}

TEST(SharedAccessors, DeleteMapObjectsDeletesEachObjectOnceAndEmptiesTheMap) {
    struct Counted {
        explicit Counted(int& deletes) : m_deletes(deletes) {}
        virtual ~Counted() { ++m_deletes; }
        int& m_deletes;
    };
    int deletes = 0;
    // The null under "b" must be passed over, so two destructors run for three entries.
    std::map<CString, Counted*> map{{"a", new Counted(deletes)}, {"b", nullptr}, {"c", new Counted(deletes)}};
    DeleteMapObjects(map);
    EXPECT_EQ(deletes, 2);
    EXPECT_TRUE(map.empty());
    DeleteMapObjects(map);
    EXPECT_EQ(deletes, 2);
}

TEST(SharedAccessors, CodeTextStopsAtTheFirstZeroOrSixCharacters) {
    StockCode code{};
    code.SetCodeText("600000");
    EXPECT_EQ(code.GetCode(), "600000");
    // A shorter code after a longer one: without a terminator the old tail would show as "1A0100".
    code.SetCodeText("1A01");
    EXPECT_EQ(code.GetCode(), "1A01");
    code.SetCodeText("12345678");
    EXPECT_EQ(code.GetCode(), "123456");
}

TEST(SharedRecords, KLinePaintParamsStartValuesAndBarPositions) {
    const KLinePaintParams params;
    EXPECT_EQ(params.flags, 0);
    EXPECT_EQ(params.index, -1);
    EXPECT_EQ(params.sum, 0.0);
    EXPECT_EQ(params.rect.left, -1);
    EXPECT_EQ(params.rect.bottom, 0);
    EXPECT_EQ(params.factor, 0.05f);
    // 12.75 is exact in a float, so widening it to double still compares equal.
    const BarPositionEntry entry{12.75f, 3};
    EXPECT_EQ(GetBarPosValue(entry), 12.75);
}
