/*
 * Round-trips an intraday page through an in-memory archive to check that the formulas on its
 * figures and the keys of its price lines survive, that damaged counts make the load throw, and
 * that a formula dropped twice goes away again. The fixture opens a formula engine holding one
 * formula, VX, for the tests to drop. Store and Load set the page file version, which is global
 * state, before calling Serialize, so writer and reader agree on the layout. In the round trips a
 * page of stock a is written and its bytes are read into a page of stock b.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/Environment.h"
#include "app/PageFileVersion.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/pages/CutStockTrend.h"
#include "formula/CExpValue.h"
#include "formula/FormulaLibraryAccess.h"
#include "IntradayPageFixture.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/formula/EngineFixture.h"
#include "tests/support/FormulaMapSlot.h"

using namespace trendtest;

namespace {

class IntradayPersistTest : public TrendStocksFixture {
protected:
    void SetUp() override {
        TrendStocksFixture::SetUp();
        OpenFormulaEngine(functions, library);
        InstallFormulaLibraryHooks();
        testsupport::UseFormulaMap1(library);
        volumeFormula = AddLibraryFormula(library, "VX", "A:VOL;B:MA(VOL,5);", 1);
    }
    void TearDown() override {
        // The version outlives the fixture, so it goes back to 7 after a test that stored or
        // loaded as version 2. The formula map is then released before the engine that owns the
        // library is closed, the reverse of SetUp.
        SetPageFileVersion(7);
        testsupport::ReleaseFormulaMap1();
        CloseFormulaEngine(functions, library);
        TrendStocksFixture::TearDown();
    }
    std::string Store(CCutStockTrend& page, WORD version) {
        SetPageFileVersion(version);
        CMemFile file;
        {
            // The inner block ends the archive before the bytes are read: its destructor flushes
            // what is still buffered, and without that the returned string could lack the tail.
            CArchive ar(&file, CArchive::store);
            page.Serialize(ar);
        }
        return file.bytes();
    }
    void Load(CCutStockTrend& page, const std::string& bytes, WORD version) {
        SetPageFileVersion(version);
        CMemFile file;
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        // Writing left the position at the end, so without the rewind the archive would find
        // nothing to read.
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        page.Serialize(ar);
    }
    CExpValue* ValueOf(const char* name, int kind) { return GetEnvironment()->FindFormulaValue(name, kind); }
    // The figure shows (or drops) the formula, as a drop on the page does.
    void Drop(CCutStockTrend& page, CDrawTechKLine* figure, CExpValue* value) {
        TrendIndicatorRecord record;
        record.kind = kIndicatorRecordLoad;
        record.figure = figure;
        record.value = value;
        page.ApplyIndicator(0, &record);
    }
    CExpressionMap* functions = nullptr;
    CExpressionMap* library = nullptr;
    CExpression* volumeFormula = nullptr;
};

TEST_F(IntradayPersistTest, FiguresKeepTheirFormulasAndTheLinesTheirKeys) {
    auto page = Page(a);
    ASSERT_NE(ValueOf("VX", 1), nullptr);
    Drop(*page, page->m_pVolumeFigure, ValueOf("VX", 1));
    ASSERT_NE(page->GetFigureFormula(page->m_pVolumeFigure), nullptr);
    page->m_priceLineSet.AddLines({26});
    const std::string bytes = Store(*page, 7);

    auto loaded = Page(b);
    // With the lines emptied first, key 26 can only come from the loaded bytes.
    loaded->m_priceLineSet.RemoveAllLines();
    Load(*loaded, bytes, 7);
    EXPECT_NE(loaded->m_priceLineSet.Find(26), nullptr);
    const CParamTexts* formula = loaded->GetFigureFormula(loaded->m_pVolumeFigure);
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(formula->m_strName, "VX");
    // The price figure had no formula when stored, so a null here shows that each formula returns
    // to its own figure and does not slip to a neighbour.
    EXPECT_EQ(loaded->GetFigureFormula(loaded->m_pPriceFigure), nullptr);

    // A page file of version 2 holds the keys only.
    const std::string old = Store(*page, 2);
    EXPECT_LT(old.size(), bytes.size());
    auto fromOld = Page(b);
    Load(*fromOld, old, 2);
    EXPECT_EQ(fromOld->GetFigureFormula(fromOld->m_pVolumeFigure), nullptr);
}

TEST_F(IntradayPersistTest, DamagedCountsFailTheLoad) {
    auto page = Page(a);
    page->m_priceLineSet.RemoveAllLines();
    const std::string good = Store(*page, 7);
    // The key count follows the region's own data: it is the first LONG
    // after that, which an empty line set stores as 0, then 5 figures.
    const size_t keyAt = good.size() - 4 - 4 - 5 * 4;
    auto patched = [&](size_t at, LONG value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    for (LONG keys : {-1L, 30L, 100000L}) {
        auto target = Page(b);
        EXPECT_THROW(Load(*target, patched(keyAt, keys), 7), CArchiveException) << keys;
    }
    // The neighbours of 5 and zero: a figure count other than the page's own five fails the load
    // instead of being read as far as it goes.
    for (LONG figures : {4L, 6L, 0L}) {
        auto target = Page(b);
        EXPECT_THROW(Load(*target, patched(keyAt + 4, figures), 7), CArchiveException) << figures;
    }
    // A key past the last line kind is skipped.
    std::string withKey = good.substr(0, keyAt);
    const LONG one = 1;
    const WORD bad = 40;
    // Rebuilds the tail with a key count of 1 and one two-byte key, 40, then continues at the
    // figure count, so the rest still lines up.
    withKey.append(reinterpret_cast<const char*>(&one), 4);
    withKey.append(reinterpret_cast<const char*>(&bad), 2);
    withKey.append(good.substr(keyAt + 4));
    auto target = Page(b);
    target->m_priceLineSet.RemoveAllLines();
    Load(*target, withKey, 7);
    EXPECT_TRUE(target->m_priceLineSet.Lines().empty());
}

TEST_F(IntradayPersistTest, DroppedFormulasToggleAndOverlaysWaitOutsideSeveralDays) {
    auto page = Page(a);
    TrendIndicatorRecord record;
    record.kind = kIndicatorRecordFormula;
    // No figure is named in this record, yet the formula must land on the volume figure.
    record.value = ValueOf("VX", 1);
    page->ApplyIndicator(0x2000, &record);
    ASSERT_NE(page->GetFigureFormula(page->m_pVolumeFigure), nullptr);
    page->ApplyIndicator(0x2000, &record);
    EXPECT_EQ(page->GetFigureFormula(page->m_pVolumeFigure), nullptr) << "the same formula twice removes it";

    EXPECT_EQ(page->ApplyIndicator(0x1000, &record), 1);
    EXPECT_EQ(page->ApplyIndicator(0x1000, nullptr), 0);

    page->SetState(trendstate::kMultiDay);
    TrendIndicatorRecord overlay;
    overlay.kind = kIndicatorRecordOverlay;
    // What value points to depends on the kind: a formula value in the record above, the code of
    // the other stock here.
    overlay.value = &b->m_code;
    // On a page showing several days the overlay is refused, which shows both in the result 0 and
    // in the unchanged count.
    EXPECT_EQ(page->ApplyIndicator(0x2000, &overlay), 0);
    EXPECT_EQ(page->OverlayCount(), 0);
}

}  // namespace
