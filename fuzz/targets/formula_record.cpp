// Formula records of the library file: a record loads whole or is refused
// (and the formula keeps what it had); one that loads stores, loads and
// stores again to the same bytes.
#include <string>

#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/support/ArchiveBytes.h"

namespace {

template <typename T>
bool Load(T& object, std::string bytes) {
    CMemFile file(std::move(bytes));
    CArchive ar(&file, CArchive::load);
    try {
        object.Serialize(ar);
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    const std::string bytes(fuzz::Text(data, size));
    {
        CExpression formula;
        formula.SetName("KEPT");
        if (!Load(formula, bytes)) {
            FUZZ_CHECK(formula.GetName() == "KEPT" && formula.GetParamCount() == 0);
        } else {
            const std::string stored = testsupport::StoreBytes(formula);
            CExpression again;
            FUZZ_CHECK(Load(again, stored));
            FUZZ_CHECK(testsupport::StoreBytes(again) == stored);
        }
    }
    CExpValue value;
    if (Load(value, bytes)) {
        const std::string stored = testsupport::StoreBytes(value);
        CExpValue again;
        FUZZ_CHECK(Load(again, stored));
        FUZZ_CHECK(testsupport::StoreBytes(again) == stored);
    } else {
        FUZZ_CHECK(value.GetFormula() == nullptr);
    }
    return 0;
}
