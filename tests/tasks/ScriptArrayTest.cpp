// The script function's automation helpers: variants read as numbers by
// their type, the array's variant type by its feature bits, and the element
// calls' refusals.
#include <gtest/gtest.h>

#include "tasks/ScriptArray.h"

namespace {

TEST(ScriptArrayTest, VariantsReadAsNumbersByTheirType) {
    // Only vt and the one member set by assign hold a value, so each case must fill the member
    // that its type selects.
    const auto number = [](VARTYPE type, auto assign) {
        VARIANT v;
        v.vt = type;
        assign(v);
        return ScriptValue(v).ToNumber();
    };
    // VARIANT_TRUE has every bit of its 16-bit value set, so a true reads as -1, not 1.
    EXPECT_EQ(number(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }), -1);
    EXPECT_EQ(number(VT_R4, [](VARIANT& v) { v.fltVal = 1.5f; }), 1.5);
    // A currency is a whole number of ten-thousandths: 15000 / 10000 = 1.5.
    EXPECT_EQ(number(VT_CY, [](VARIANT& v) { v.cyVal = 15000; }), 1.5);
    EXPECT_EQ(number(VT_DATE, [](VARIANT& v) { v.date = 45000.25; }), 45000.25);
    EXPECT_EQ(number(VT_I1, [](VARIANT& v) { v.cVal = -3; }), -3);
    // The value does not fit in 32 bits, so a read through a narrower member would lose it; a
    // double holds it exactly.
    EXPECT_EQ(number(VT_UI8, [](VARIANT& v) { v.ullVal = 1ULL << 40; }), static_cast<double>(1ULL << 40));
    EXPECT_EQ(number(VT_BSTR, [](VARIANT& v) { v.byref = const_cast<char*>("12"); }), 0) << "a text is no number";
    EXPECT_EQ(number(VT_EMPTY, [](VARIANT&) {}), 0);
}

TEST(ScriptArrayTest, TheArraysVariantTypeFollowsItsFeatureBits) {
    const struct {
        uint16_t features;
        ULONG size;
        VARTYPE element;
    } cases[] = {{FADF_BSTR | FADF_HAVEVARTYPE, 8, VT_BSTR}, {FADF_UNKNOWN, 8, VT_UNKNOWN},
                 {FADF_DISPATCH, 8, VT_DISPATCH},          {FADF_VARIANT, 16, VT_VARIANT},
                 {FADF_RECORD, 12, VT_RECORD},             {FADF_HAVEVARTYPE, 1, VT_UI1},
                 {FADF_HAVEVARTYPE, 2, VT_UI2},            {FADF_HAVEVARTYPE, 4, VT_UI4},
                 {FADF_HAVEVARTYPE, 8, VT_R8},             {FADF_HAVEVARTYPE, 3, VT_EMPTY}};
    // A feature bit that names the type wins over the element size: 8 bytes give VT_BSTR with
    // FADF_BSTR set but VT_R8 with FADF_HAVEVARTYPE alone. Size 3 matches no number type, which
    // leaves only the array and by-reference bits.
    for (const auto& c : cases) {
        SAFEARRAY* array = SafeArrayCreateVector(c.features, c.size, 0, 2);
        ASSERT_NE(array, nullptr);
        ScriptArray wrapped(array);
        const VARIANT v = wrapped.ToVariant();
        EXPECT_EQ(v.vt, static_cast<VARTYPE>(VT_ARRAY | VT_BYREF | c.element)) << c.features << "/" << c.size;
        EXPECT_EQ(*v.pparray, array);
        // The wrapper is still in scope here, so the test relies on it not destroying the array
        // itself.
        SafeArrayDestroy(array);
    }
    EXPECT_EQ(ScriptArray().ToVariant().vt, VT_EMPTY);
}

TEST(ScriptArrayTest, ElementCallsRefuseBadIndexesAnUnlockedUnlockAndNoArray) {
    // Lower bound 1 and three elements make 1 to 3 the valid indexes; the loops below try both
    // ends and the first index beyond each.
    SAFEARRAY* array = SafeArrayCreateVector(FADF_HAVEVARTYPE, 8, 1, 3);
    ASSERT_NE(array, nullptr);
    ScriptArray wrapped(array);
    const double in = 2.5;
    double out = 0;
    for (LONG index : {1, 3}) {
        EXPECT_TRUE(wrapped.PutElement(&index, &in)) << index;
        EXPECT_TRUE(wrapped.GetElement(&index, &out));
        EXPECT_EQ(out, 2.5);
    }
    for (LONG index : {0, 4}) EXPECT_FALSE(wrapped.PutElement(&index, &in)) << index;
    EXPECT_FALSE(wrapped.Unlock()) << "not locked";
    EXPECT_TRUE(wrapped.Lock());
    EXPECT_TRUE(wrapped.Unlock());
    void* data = nullptr;
    EXPECT_TRUE(wrapped.AccessData(&data));
    // The raw data counts from zero, so index 3 is found at 3 - 1 = 2.
    EXPECT_EQ(static_cast<double*>(data)[2], 2.5);
    EXPECT_TRUE(wrapped.UnaccessData());
    SafeArrayDestroy(array);

    ScriptArray none;
    LONG index = 0;
    EXPECT_FALSE(none.AccessData(&data));
    EXPECT_FALSE(none.UnaccessData());
    EXPECT_FALSE(none.Lock());
    EXPECT_FALSE(none.Unlock());
    EXPECT_FALSE(none.PutElement(&index, &in));
    EXPECT_FALSE(none.GetElement(&index, &out));
}

}  // namespace
