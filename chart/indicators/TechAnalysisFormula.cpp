// The formula side of CTechAnalysisObj: binding a library formula, the
// drawing attributes of its output lines, sizing and calculating the result
// series.
#include <algorithm>
#include <climits>

#include "app/Environment.h"
#include "app/FormulaSeries.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/indicators/IndicatorCompanion.h"
#include "chart/indicators/SignalLineRecord.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CVqDataSource.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaText.h"
#include "platform/Random.h"
#include "platform/Time.h"

namespace {

// GetMinMax in the base class measures only lines that hold kLineDrawn, so clearing this bit takes
// a line out of the scale as well.
constexpr DWORD kLineDrawn = 0x200000;
constexpr DWORD kLineHidden = 0x100000;
constexpr DWORD kLineNoThickness = 0x10000;
// Set while the library has no output lines for the name; CalcRange sees it and tries to bind
// again. The descriptor marks share one word with the formula type, which GetTypeByte reads from
// the low eight bits, so each mark must lie above 0xFF.
constexpr WORD kWaitingForFormula = 0x1000;
constexpr WORD kOwnFormulaName = 0x800;
constexpr WORD kSignalDrawer = 0x8000;
constexpr DWORD kCompanionStyle = 0x10008;
constexpr WORD kPeriodAllowed = 0x2000;
constexpr WORD kPeriodFlag = 0x4000;
// The kinds 0 to 4 equal the position of an attribute in the list, which is how ReadLineAttributes
// classes an attribute that names no kind of its own.
constexpr int kAttrFlags = 0, kAttrColor = 1, kAttrPen = 2, kAttrThickness = 3, kAttrDrawType = 4;
constexpr int kAttrLineThick = 0x80000;
constexpr int kAttrKeywordBase = 32;

// A null object gives false, since dynamic_cast of null is null, so callers may pass empty table
// slots.
bool IsDrawnValue(CObject* object) {
    auto* value = dynamic_cast<CValue*>(object);
    return value && value->TestValueFlags(CValue::kDrawnLine);
}

// False means the formula has nothing to show; binding, sizing and calculating all answer that by
// freeing the result lines.
bool HasDrawnLine(const CExpressionMap* table) {
    for (int i = 0; i < table->GetOrderedCount(); ++i)
        if (IsDrawnValue(table->GetOrderedAt(i))) return true;
    return false;
}

// Three random bytes from the program's generator.
COLORREF RandomColor() {
    // Red goes in the low byte, as COLORREF wants: r=1, g=2, b=3 gives 0x030201.
    const int r = NextRandom() & 0xFF, g = NextRandom() & 0xFF, b = NextRandom() & 0xFF;
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

}  // namespace

// The type is part of the lookup key, so the same name with another type byte is another formula.
CExpValue* CTechAnalysisObj::GetFormulaValue() const {
    if (m_descriptor.IsNameEmpty()) return nullptr;
    return GetEnvironment()->FindFormulaValue(m_descriptor.m_strName, GetTypeByte());
}

CExpression* CTechAnalysisObj::GetFormula() const {
    if (m_descriptor.IsNameEmpty()) return nullptr;
    return GetEnvironment()->FindFormulaExpression(m_descriptor.m_strName, GetTypeByte());
}

CExpressionMap* CTechAnalysisObj::GetLineTable() const {
    CExpression* formula = GetFormula();
    return formula ? formula->m_pVarMap : nullptr;
}

BOOL CTechAnalysisObj::LoadIndicatorFrom(CExpression* formula) {
    if (!formula) return FALSE;
    return LoadIndicator(formula->GetName(), formula->GetKind());
}

// A slot that is empty or no CValue is written as 0 instead of being skipped, so the later numbers
// keep their positions.
CString CTechAnalysisObj::BuildParamText(CExpressionMap* parameters) {
    CString text;
    if (!parameters) return text;
    const int count = parameters->GetOrderedCount();
    for (int i = 0; i < count; ++i) {
        auto* value = dynamic_cast<CValue*>(parameters->GetOrderedAt(i));
        CString number;
        number.Format("%.3f", value ? value->GetValue(nullptr) : 0.0);
        text += TrimTrailingZeros(number);
        if (i + 1 < count) text += ",";
    }
    return text;
}

// Hands out the default items in turn through m_nNextDefaultLine, which LoadIndicator sets back to
// 0 so that a rebind gives the lines the same items again. The counter moves only when an item was
// found. Past the last item the line gets style 0 and a random colour, and its width stays as it
// was.
void CTechAnalysisObj::TakeDefaultAttribute(COutputLine* line, bool whole) {
    CEnvironment* env = GetEnvironment();
    CLineAttr* item = env->GetLineColorItem(static_cast<SHORT>(m_nNextDefaultLine));
    if (item) {
        ++m_nNextDefaultLine;
        if (whole)
            line->m_LineAttr.CopyFrom(*item);
        else
            line->m_LineAttr.color = item->color;
        return;
    }
    line->m_LineAttr.style = 0;
    line->m_LineAttr.color = RandomColor();
}

// Turns the argument list of one output line into its drawing attributes. A line named REFLINE is
// the exception: it is never drawn, and its numbers go to m_referenceLines, where they set the
// scale. For the other lines a value of -1 mostly means "not given" and leaves the attribute
// alone.
void CTechAnalysisObj::ReadLineAttributes(COutputLine* line, CExpValue* formulaLine, CExpValue* formula) {
    CExpressionMap* attributes = formulaLine->GetArgumentMap();
    const int count = attributes ? attributes->GetOrderedCount() : 0;
    if (line->m_strName.CompareNoCase("REFLINE") == 0) {
        line->ClearFlags(kLineDrawn);
        CExpression* compiled = formula ? formula->GetFormula() : nullptr;
        if ((compiled && compiled->TestFlags(8)) || !m_pOwner) return;
        // The line's own value comes first, then its arguments: a value of 0 with arguments 20 and
        // 80 appends 0, 20, 80.
        m_referenceLines.push_back(formulaLine->GetValue(nullptr));
        for (int i = 0; i < count; ++i)
            if (auto* attr = dynamic_cast<CValue*>(attributes->GetOrderedAt(i)))
                m_referenceLines.push_back(attr->GetValue(nullptr));
        return;
    }
    bool colored = false;
    for (int i = 0; i < count; ++i) {
        auto* attr = dynamic_cast<CValue*>(attributes->GetOrderedAt(i));
        if (!attr) continue;
        FormulaSeries series;
        // The index starts at -1 so that a change made by GetValue can be told apart: an attribute
        // that sets it names its own kind, any other is classed by its position i.
        series.m_nIndex = -1;
        const double raw = attr->GetValue(&series);
        const int kind = series.m_nIndex == -1 ? i : series.m_nIndex;
        int v = static_cast<int>(raw);
        // This must be tested before the keyword range, because 0x80000 is also above
        // kAttrKeywordBase and would end up as an extra value.
        if (kind == kAttrLineThick) {
            if (v != -1) {
                line->m_LineAttr.width = v;
                if (v == 0) line->SetFlags(kLineNoThickness);
            }
        } else if (kind >= kAttrKeywordBase) {
            line->SetExtraValue(kind, v);
        } else if (kind == kAttrDrawType) {
            line->m_wDrawKind = static_cast<WORD>(v);
            // The object keeps the union of its lines' draw types, so CalcRange can turn down a
            // signals-only pass without looking at the lines.
            m_wDrawTypes = static_cast<WORD>(m_wDrawTypes | line->m_wDrawKind);
        } else if (kind == kAttrThickness) {
            if (v != -1) line->m_LineAttr.width = v;
        } else if (kind == kAttrPen) {
            // Styles above 5 fall back to 0.
            if (v != -1) line->m_LineAttr.style = v > 5 ? 0 : v;
        } else if (kind == kAttrColor) {
            // Set for -1 too, so the line doesn't take a second default item after the loop. With
            // -1 the whole default item is copied, not just its colour; a pen or thickness later
            // in the list still overrides it.
            colored = true;
            if (v != -1)
                line->m_LineAttr.color = static_cast<COLORREF>(v);
            else
                TakeDefaultAttribute(line, true);
        } else if (kind == kAttrFlags) {
            if (v != -1) {
                DWORD bits = static_cast<DWORD>(v);
                // Hidden wins over drawn. The drawn bit has to leave both the line and the new
                // bits, or SetFlags would put it back: 0x300000 becomes 0x100000.
                if (bits & kLineHidden) {
                    bits &= ~kLineDrawn;
                    line->ClearFlags(kLineDrawn);
                }
                line->SetFlags(bits);
            }
        } else {
            // Kinds from 5 to 31 have no meaning here, and the first one ends the reading of the
            // list.
            break;
        }
    }
    if (!colored) TakeDefaultAttribute(line, false);
}

// Looks the formula up, then makes or reuses one result line per table entry. It may run again on
// a bound object, which is how a waiting object gets its lines, so what the last run gathered
// (draw types, reference values, default item counter) is reset first.
BOOL CTechAnalysisObj::LoadIndicator(const char* name, int type) {
    m_bListAll = 0;
    CString wanted;
    wanted.Format("%s", name ? name : "");
    // The type must be exactly one of the four bits; a combination such as 3 is refused.
    if (wanted.IsEmpty() || (type != 1 && type != 8 && type != 4 && type != 2)) return FALSE;
    // A named object accepts only its own name and a type it already holds, so a later call can
    // refresh the binding but not change it.
    if (!m_descriptor.IsNameEmpty() &&
        (m_descriptor.CompareName(wanted) != 0 || !m_descriptor.TestFlags(static_cast<WORD>(type))))
        return FALSE;

    m_descriptor.ClearFlags(kWaitingForFormula);
    CExpValue* value = GetEnvironment()->FindFormulaValue(wanted, type);
    m_nFormulaKind = type;
    m_descriptor.SetFlags(static_cast<WORD>(type));
    m_wDrawTypes = 0;
    CExpression* compiled = value ? value->GetFormula() : nullptr;
    if (compiled && compiled->GetKind() == 1) {
        m_descriptor.m_strDescription = compiled->GetName();
        m_descriptor.SetFlags(kOwnFormulaName);
        m_descriptor.ClearFlags(kSignalDrawer);
        if (compiled->TestFlags(0x80000000)) m_descriptor.SetFlags(kSignalDrawer);
    }
    // Reference values are cleared under the same owner condition under which ReadLineAttributes
    // adds them, so a repeated binding doesn't collect them twice.
    if (m_pOwner) m_referenceLines.clear();

    CExpressionMap* table = compiled ? compiled->m_pVarMap : nullptr;
    if (!table || table->GetOrderedCount() == 0) {
        // The name is stored along with the mark because the retry in CalcRange binds by the
        // descriptor's name and type.
        m_descriptor.SetFlags(kWaitingForFormula);
        m_descriptor.m_strName = wanted;
        return TRUE;
    }
    if (!HasDrawnLine(table)) {
        FreeLines();
        m_descriptor.m_strName = wanted;
        return FALSE;
    }
    const int count = table->GetOrderedCount();
    // Surplus lines go from the end; those that stay are reused along with the values they hold.
    TrimLines(count);
    // With more entries than default items some lines may need a random colour, so the generator
    // is seeded from the clock beforehand.
    if (count > static_cast<int>(GetEnvironment()->GetIndicatorLines().size()))
        SeedRandom(static_cast<uint32_t>(timeutil::NowSeconds()));
    m_nNextDefaultLine = 0;
    for (int i = 0; i < count; ++i) {
        auto* formulaLine = dynamic_cast<CExpValue*>(table->GetOrderedAt(i));
        if (!formulaLine) continue;
        if (i == 0) {
            const CString params = BuildParamText(compiled->GetParamMap());
            m_descriptor.m_strParams.Empty();
            if (!params.IsEmpty()) m_descriptor.m_strParams.Format("(%s)", params.GetString());
        }
        COutputLine* line = GetLine(i);
        if (!line) line = AddLine("");
        line->m_pDataSource = m_pDataSource;
        // An entry that isn't drawn still gets a line, because CalcRange pairs table entry i with
        // line i and calculates such entries too.
        if (!formulaLine->TestValueFlags(CValue::kDrawnLine)) {
            line->ClearFlags(kLineDrawn);
            continue;
        }
        line->AssignFlags(kLineDrawn);
        line->m_strName.Format("%s", table->FindFormulaKeyByValue(formulaLine).GetString());
        line->FreeExtras();
        ReadLineAttributes(line, formulaLine, value);
    }
    m_descriptor.m_strName = wanted;
    m_bListAll = compiled->TestFlags(0x10000000) ? 1 : 0;
    ApplyMainChartOverlay();
    return TRUE;
}

void CTechAnalysisObj::TellSourceWhereToDraw(CVqMinuteFigure* figure) {
    CVqDataSource* source = m_pDataSource;
    if (!source) {
        // The program's default source stands in for a figure without a page.
        source = SwapDefaultDataSource(nullptr);
        // Swapping is the way to read the default: the first call returns it and leaves null in
        // its place, so this call has to put it back at once.
        SwapDefaultDataSource(source);
    }
    auto* kline = dynamic_cast<CDrawTechKLine*>(figure);
    if (!source || !kline) return;
    const int last = kline->LastVisibleBar();
    source->SetFigureContext(kline->GetPainterRect(), kline->m_nFirstBar, last, last - 1);
}

// Takes one line of draw type 8 or 16 either to the companion or to the owner's host view. Without
// an owner or a host nothing happens. The line stays owned by this object; both receivers get a
// plain pointer.
void CTechAnalysisObj::HandSignalLine(COutputLine* line, int index, const BarRecord* bars, int code) {
    CVqView* host = m_pOwner ? m_pOwner->GetHost() : nullptr;
    if (!host) return;
    // Lines for the signal drawer go to the companion that stands in for it.
    if (m_descriptor.TestFlags(kSignalDrawer)) {
        if (!m_pCompanion) m_pCompanion = std::make_unique<CIndicatorCompanion>(host, kCompanionStyle);
        m_pCompanion->PutOutput(code, line);
        return;
    }
    SignalLineRecord record;
    record.ownerBars = m_pOwner->GetBars();
    record.ownerBarCount = m_pOwner->GetBarCount();
    record.object = this;
    record.line = line;
    record.lineIndex = index;
    record.descriptor = &m_descriptor;
    record.bars = bars;
    auto* kline = dynamic_cast<CDrawTechKLine*>(m_pOwner);
    if (const CCutTechAnalysis* page = kline ? kline->GetPage() : nullptr)
        page->GetPeriodInfo(record.periodCode, record.periodKind);
    // The record lives on this stack frame, so its address is good only until the call returns.
    host->OnSignalLines(code, &record);
}

// The formula's mask holds one bit per period code: code 5 needs bit 0x20, so a mask of 0x22
// allows codes 1 and 5 only. Without a page or a formula the answer is FALSE but m_bWrongPeriod
// stays 0, which keeps "cannot tell" apart from "barred".
BOOL CTechAnalysisObj::CheckPeriod(const CCutTechAnalysis* cut) {
    m_descriptor.ClearFlags(kPeriodAllowed);
    m_bWrongPeriod = 0;
    CExpression* formula = GetFormula();
    if (!cut || !formula) return FALSE;
    m_descriptor.ClearFlags(kPeriodFlag);
    if (formula->TestFlags(CExpression::kNoCalcInside)) m_descriptor.SetFlags(kPeriodFlag);
    const int mask = formula->m_wPeriodMask;
    const int code = cut->m_nPeriodCode;
    if (mask <= 0 || code < 1 || code > 9 || !(mask & (1 << code))) {
        m_bWrongPeriod = 1;
        return FALSE;
    }
    m_descriptor.SetFlags(kPeriodAllowed);
    return TRUE;
}

void CTechAnalysisObj::SetDataLength(int n) {
    const int old = m_nDataLength;
    // Native variants keep their values in m_integerSeries, so no formula table is looked up for
    // them.
    CExpressionMap* table = UsesIntegerSeries() ? nullptr : GetLineTable();
    if (table && table->GetOrderedCount() > 0) {
        if (!HasDrawnLine(table)) {
            FreeLines();
            m_nDataLength = 0;
            return;
        }
        TrimLines(table->GetOrderedCount());
        for (int i = 0; i < table->GetOrderedCount(); ++i) {
            if (!table->GetOrderedAt(i)) continue;
            COutputLine* line = GetLine(i);
            if (!line) line = AddLine("");
            // The old length is right for a new line too: AddLine has just sized it to
            // m_nDataLength, which still holds the old value here.
            line->Reserve(n, old);
        }
    } else {
        // Series added by hand (no formula bound) keep their values too.
        for (auto& line : m_lines) line->Reserve(n, old);
    }
    if (UsesIntegerSeries()) {
        if (n <= 0) {
            for (auto& series : m_integerSeries) series.clear();
        } else if (n != old) {
            // Growing from 100 to 120 bars keeps entries 0 to 99 and fills 100 to 119 with
            // INT_MAX; shrinking cuts the tail.
            for (auto& series : m_integerSeries) series.resize(static_cast<size_t>(n), INT_MAX);
        }
    }
    // Written last, since AddLine reads the old length above. A negative n is stored as 0, which
    // makes InDataRange refuse every range.
    m_nDataLength = std::max(n, 0);
}

// On entry a mode of 1 asks for the signal lines only; after a full run it holds -1 if a line of
// draw type 1 met a figure, otherwise 0. The early returns leave it untouched.
void CTechAnalysisObj::CalcRange(const BarRecord* bars, int from, int to, int* mode, CVqMinuteFigure* figure,
                                 int extra) {
    const bool signalsOnly = mode && *mode == 1;
    // A waiting object has no draw types yet, so a signals-only pass ends here and doesn't retry
    // the binding.
    if (signalsOnly && !(m_wDrawTypes & (1 | 8 | 16))) return;
    // A list-all formula may be run without bars over 0 to 0, a range InDataRange would refuse
    // because from must be below to.
    if (m_bListAll && !bars && from == 0 && to == 0) {
        m_nVisibleLines = 0;
    } else if (!InDataRange(from, to)) {
        return;
    }
    if (m_descriptor.TestFlags(kWaitingForFormula)) LoadIndicator(m_descriptor.m_strName, GetTypeByte());
    CExpressionMap* table = GetLineTable();
    if (!table || table->GetOrderedCount() == 0) return;
    if (!HasDrawnLine(table)) {
        FreeLines();
        return;
    }
    int result = 0;
    if (!figure) figure = m_pOwner;
    // Both counts limit the loop: the table is looked up afresh and may have grown since the lines
    // were made.
    for (int i = 0; i < table->GetOrderedCount() && i < GetLineCount(); ++i) {
        auto* formulaLine = dynamic_cast<CExpValue*>(table->GetOrderedAt(i));
        COutputLine* line = GetLine(i);
        if (!formulaLine || !line) continue;
        const WORD drawType = line->m_wDrawKind;
        if (drawType == 1) {
            if (figure) {
                // The source must know the drawing window before Calc runs below for this line.
                TellSourceWhereToDraw(figure);
                result = -1;
            }
        } else if (drawType == 8 || drawType == 16) {
            if (signalsOnly) {
                // In a signals-only pass the line is handed over without being calculated; in a
                // normal pass it falls through to Calc like any other.
                HandSignalLine(line, i, bars, drawType);
                continue;
            }
        } else if (signalsOnly) {
            continue;
        }
        if (!m_bListAll && line->HasNoValues()) continue;
        // The object's source replaces the line's, but a null one doesn't wipe out a source the
        // line already has.
        if (m_pDataSource || !line->m_pDataSource) line->m_pDataSource = m_pDataSource;
        formulaLine->Calc(&line, from, to, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(extra)));
    }
    if (mode) *mode = result;
}
