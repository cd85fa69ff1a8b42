/*
 * Computes one number for a block of stocks from the members' raw real-time records, or hands a
 * finance item of a named block to the data source. BlockCall sets the status and a no-value
 * result, then takes the member list from argument 0. ForEachCounted wraps each record in a
 * Member, skips those without a last price and passes the rest to the evaluator's lambda, which
 * adds up. Figures that need a member's capital or earnings come through the formula's own data
 * source, which MemberSwitch moves from stock to stock and must put back before the evaluator
 * returns.
 */
#include "formula/functions/BlockStatistics.h"

#include <cmath>
#include <cstring>

#include "app/DataRequest.h"
#include "app/PacketRecords.h"
#include "app/StockCode.h"
#include "data/StockInfo.h"
#include "formula/CExpToken.h"
#include "formula/CExpression.h"
#include "formula/CVqDataSource.h"
#include "formula/FormulaDataHost.h"
#include "formula/functions/BarArguments.h"
#include "formula/functions/FinanceServiceArguments.h"
#include "formula/functions/FunctionFrame.h"

namespace {

constexpr double kTiny = 0.0001;
constexpr int kEarningsField = 11195;

// One member's real-time record: the code, then 4-byte fields of the body.
class Member {
public:
    explicit Member(const uint8_t* record) : m_record(record) {
        if (record) std::memcpy(&m_code, record, sizeof m_code);
        // The body size follows from the code, so the code must be read first. A null record keeps
        // size 0, and its fields all read as 0.
        m_bodySize = record ? RealtimeBodySize(m_code) : 0;
    }
    // A member without a positive last price is left out of sums and counts, as is one whose body
    // is too short to hold the field.
    bool Counts() const { return m_record && Field(3) > 0; }
    const StockCode& Code() const { return m_code; }
    int32_t Open() const { return Field(0); }
    int32_t Last() const { return Field(3); }
    uint32_t Volume() const { return static_cast<uint32_t>(Field(4)); }
    float Amount() const {
        // Field 5 carries the bits of a float, so they are copied over rather than converted as an
        // integer.
        const int32_t bits = Field(5);
        float amount;
        std::memcpy(&amount, &bits, sizeof amount);
        return amount;
    }
    int32_t Lot() const { return Field(26); }

private:
    // Field i of the body; 0 for a field past the body of the member's market.
    int32_t Field(int i) const {
        // Field 26, the lot, needs a body of at least 27 * 4 = 108 bytes. In a shorter one it
        // reads as 0, which EvalBlockVolume handles as no lot.
        if (!m_record || (i + 1) * 4 > m_bodySize) return 0;
        int32_t v;
        std::memcpy(&v, m_record + kRealtimeRecordHead + 4 * i, sizeof v);
        return v;
    }
    const uint8_t* m_record;
    StockCode m_code{};
    int m_bodySize = 0;
};

const BlockMemberList* MemberList(CArgumentList* args) {
    // The list hangs on the argument's node and is taken from there without evaluating it. An
    // empty list counts as none, so callers that get a list have at least one entry.
    const CExpToken* node = args && args->GetCount() >= 1 ? args->GetAt(0) : nullptr;
    if (!node || node->m_byCode != CExpToken::kMemberList || !node->m_pObject) return nullptr;
    const auto* list = static_cast<const BlockMemberList*>(node->m_pObject);
    return list->m_nCount > 0 && list->m_ppMembers ? list : nullptr;
}

// The base of a member's change: its previous close from the code table, or
// its open when the table does not know it.
double Base(CVqDataSource* source, const Member& m) {
    const CString code = m.Code().GetCode();
    // The request's integer answer is used as the address of a StockInfo, and 0 means that the
    // code is unknown.
    const auto* info = source ? reinterpret_cast<const StockInfo*>(
                                    source->RequestHostData(code.GetString(), kRequestStockInfo))
                              : nullptr;
    return info ? info->m_lPrevClose : m.Open();
}

// The change in percent; a base of 0 divides by 1.
double Change(CVqDataSource* source, const Member& m) {
    const double base = Base(source, m);
    // A last price of 1050 on a base of 1000 gives 50 * 100 / 1000 = 5. The base is a double, so
    // the product is not formed in integers.
    return (m.Last() - base) * 100 / (base == 0 ? 1 : base);
}

// Points the own data source at each member in turn (its finance record
// loaded) and puts it back on its own stock, period and finance record
// afterwards, so the report's next formula reads the right stock.
class MemberSwitch {
public:
    explicit MemberSwitch(CVqDataSource* source) : m_source(source) {
        // Copied by value, so the way back does not depend on the source's own request once To has
        // changed the stock.
        if (const DataRequest* stock = source->GetStockRequest()) m_request = *stock;
        m_first = source->GetMultiPeriodKind();
        source->GetPeriodCode(&m_first, &m_second, &m_period);
    }
    // The own stock's finance record is asked for again: the walk replaced it.
    ~MemberSwitch() {
        m_source->SetStock(&m_request, m_period, m_second, m_first);
        m_source->RefreshFinance(&m_request.m_code);
    }
    MemberSwitch(const MemberSwitch&) = delete;
    MemberSwitch& operator=(const MemberSwitch&) = delete;
    void To(const Member& m) {
        DataRequest request;
        request.m_code = m.Code();
        // The stock is set before its finance record is asked for. Capital and earnings are read
        // only after both steps, or they would still be those of the stock before.
        m_source->SetStock(&request, 0, -1, -1);
        m_source->RefreshFinance(&request.m_code);
    }

private:
    CVqDataSource* m_source;
    DataRequest m_request;
    int m_first = -1, m_second = -1, m_period = 0;
};

// Capital can be missing in three ways: practically 0, NoValue or InvalidValue. Dividing by any of
// them would spoil the whole block's figure.
bool NoCapital(double K) { return std::fabs(K) <= kTiny || K == NoValue || !HasValue(K); }

// The checks of every block function: the status on entry, the list, and
// the own data source where it is needed.
struct BlockCall {
    const BlockMemberList* list = nullptr;
    CVqDataSource* source = nullptr;
    bool ok = false;
    BlockCall(FormulaNumber* result, CExpression* formula, CArgumentList* args, int* status, int entryStatus,
              bool needsSource) {
        // The entry status is stored before any check and stays as it is when the call succeeds.
        // With the result already set to no value, an evaluator can return at once when ok is
        // false.
        if (status) *status = entryStatus;
        SetResult(result, InvalidValue);
        list = MemberList(args);
        source = formula ? formula->GetCurrentSource() : nullptr;
        ok = list && (source || !needsSource);
    }
    // Call this only when ok is true, since it reads the list unchecked. A visitor returns false
    // to stop the walk. The index it gets is the position in the full list, skipped members
    // included.
    template <class Visit>
    void ForEachCounted(Visit visit) const {
        for (int i = 0; i < list->m_nCount; ++i) {
            const Member m(list->m_ppMembers[i]);
            if (m.Counts() && !visit(m, i)) return;
        }
    }
};

// The leading gainer (or loser): the first member with the largest change
// above (or below) 0; -1 when none moved that way.
FormulaNumber* Leader(FormulaNumber* result, CExpression* formula, CArgumentList* args, int* status, bool gainer) {
    BlockCall call(result, formula, args, status, CallStatusInvalid, true);
    if (!call.ok) return result;
    double best = 0;
    int position = -1;
    call.ForEachCounted([&](const Member& m, int i) {
        const double c = Change(call.source, m);
        // The strict comparison keeps the earlier of two equal members: changes of 1.5, 3 and 3
        // give position 1 for the gainer. Starting from 0 keeps unchanged members out.
        if (std::isfinite(c) && (gainer ? c > best : c < best)) best = c, position = i;
        return true;
    });
    return SetResult(result, position);
}

}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalBlockChange) {
    (void)series;
    BlockCall call(result, formula, args, status, CallStatusBlockValue, true);
    if (!call.ok) return result;
    double sum = 0;
    int count = 0;
    call.ForEachCounted([&](const Member& m, int) {
        sum += Change(call.source, m);
        ++count;
        return true;
    });
    return SetResult(result, count ? sum / count : InvalidValue);
}

CORVEL_DECLARE_EVALUATOR(EvalBlockWeightedChange) {
    (void)series;
    BlockCall call(result, formula, args, status, CallStatusBlockValue, true);
    if (!call.ok) return result;
    double weighted = 0, total = 0;
    int count = 0;
    {
        // The inner block ends the walk, and so restores the own stock, before the result is set.
        MemberSwitch walk(call.source);
        call.ForEachCounted([&](const Member& m, int) {
            const double c = Change(call.source, m);
            walk.To(m);
            double K = call.source->GetCapital().m_dValue;
            // A capital of 0 or NoValue weighs 1, so the member still takes part. Changes of 2 and
            // -1 with capitals 300 and 100 give (600 - 100) / 400 = 1.25.
            if (K == 0 || K == NoValue) K = 1;
            weighted += c * K, total += K, ++count;
            return true;
        });
    }
    return SetResult(result, count && std::fabs(total) > kTiny ? weighted / total : InvalidValue);
}

CORVEL_DECLARE_EVALUATOR(EvalBlockVolume) {
    (void)series;
    BlockCall call(result, formula, args, status, CallStatusBlockValue, false);
    if (!call.ok) return result;
    double sum = 0;
    int count = 0;
    call.ForEachCounted([&](const Member& m, int) {
        // Without a lot the volume is divided by 100 in whole numbers, so 1250 adds 12 and the
        // remainder is dropped.
        sum += m.Lot() > 0 ? m.Volume() : m.Volume() / 100;
        ++count;
        return true;
    });
    return SetResult(result, count ? sum : InvalidValue);
}

CORVEL_DECLARE_EVALUATOR(EvalBlockAmount) {
    (void)series;
    BlockCall call(result, formula, args, status, CallStatusBlockValue, false);
    if (!call.ok) return result;
    double sum = 0;
    int count = 0;
    call.ForEachCounted([&](const Member& m, int) {
        sum += m.Amount();
        ++count;
        return true;
    });
    // With no counted member the result is no value, so it can be told apart from a true total of
    // 0.
    return SetResult(result, count ? sum : InvalidValue);
}

// BK_DEAL (total volume over total capital) and BK_HUANSHOULV (mean of the
// members' volume over capital): a member without capital gives no value.
static FormulaNumber* CapitalShare(FormulaNumber* result, CExpression* formula, CArgumentList* args, int* status,
                                   bool mean) {
    BlockCall call(result, formula, args, status, CallStatusBlockValue, true);
    if (!call.ok) return result;
    double volumes = 0, capitals = 0, shares = 0;
    int count = 0;
    bool missing = false;
    {
        MemberSwitch walk(call.source);
        call.ForEachCounted([&](const Member& m, int) {
            walk.To(m);
            const double K = call.source->GetCapital().m_dValue;
            // Sets the flag and returns false in one step, which stops the walk at the first
            // member without capital.
            if (NoCapital(K)) return !(missing = true);
            volumes += m.Volume(), capitals += K, shares += m.Volume() / K, ++count;
            return true;
        });
    }
    // The result still holds the no value that BlockCall stored.
    if (missing || !count) return result;
    // Volumes 100 and 900 on capitals 1000 and 3000 give a mean of (0.1 + 0.3) / 2 = 0.2, while
    // the totals give 1000 / 4000 = 0.25.
    if (mean) return SetResult(result, shares / count);
    return SetResult(result, std::fabs(capitals) > kTiny ? volumes / capitals : InvalidValue);
}

CORVEL_DECLARE_EVALUATOR(EvalBlockDeal) {
    (void)series;
    return CapitalShare(result, formula, args, status, false);
}

CORVEL_DECLARE_EVALUATOR(EvalBlockTurnover) {
    (void)series;
    return CapitalShare(result, formula, args, status, true);
}

CORVEL_DECLARE_EVALUATOR(EvalBlockEarningsRatio) {
    (void)series;
    BlockCall call(result, formula, args, status, CallStatusBlockValue, true);
    if (!call.ok) return result;
    double sum = 0;
    int count = 0;
    {
        MemberSwitch walk(call.source);
        call.ForEachCounted([&](const Member& m, int) {
            walk.To(m);
            const double E = call.source->GetStockInfoValue(kEarningsField).m_dValue;
            // A member without earnings is passed over and the walk goes on, unlike in
            // CapitalShare, where one gap voids the result. Negative earnings do count.
            if (E == 0 || E == NoValue || !HasValue(E)) return true;
            const StockCode code = m.Code();
            double u = static_cast<double>(call.source->RequestHostData(&code, kRequestPriceUnit));
            if (u <= 0) u = 1;
            // The unit brings the earnings to the scale of the integer price: a last price of 1500
            // with a unit of 100 and earnings of 0.5 gives 1500 / 50 = 30.
            sum += m.Last() / (E * u), ++count;
            return true;
        });
    }
    return SetResult(result, count ? sum / count : InvalidValue);
}

CORVEL_DECLARE_EVALUATOR(EvalBlockLeadingGainer) {
    (void)series;
    return Leader(result, formula, args, status, true);
}

CORVEL_DECLARE_EVALUATOR(EvalBlockLeadingLoser) {
    (void)series;
    return Leader(result, formula, args, status, false);
}

CORVEL_DECLARE_EVALUATOR(EvalBlockCount) {
    (void)series;
    BlockCall call(result, formula, args, status, CallStatusBlockCount, false);
    if (!call.ok) return result;
    // Counts the whole list, including members without a last price that the other block functions
    // skip. An empty list has already ended as no value.
    return SetResult(result, call.list->m_nCount);
}

// A finance history item (argument 0's text) averaged over a block named by
// argument 1, or by the caller's record when argument 1 gives no name.
CORVEL_DECLARE_EVALUATOR(EvalBlockCalc) {
    SetResult(result, InvalidValue);
    if (TooFewArguments(args, 1, status)) return result;
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    // Only the item's node is required here; the later arguments may be absent.
    if (!source || !formula || MissingNode(args, 1) || !series) return result;
    CString item = TextConstantArgument(args, 0);
    CString block = TextConstantArgument(args, 1);
    const FinanceServiceContext context = ReadFinanceServiceContext(formula, args, series, 2, -1);
    if (block.IsEmpty()) block = context.m_name;
    if (block.IsEmpty()) return result;
    // Declared beside dates because it is the storage handed to OptionalArgument, and it must live
    // until the finance call below has returned.
    FormulaSeries datesCopy;
    const FormulaSeries* dates = OptionalArgument(formula, args, 4, series, datesCopy);
    const int base = IntegerArgument(formula, args, 5, series);
    source->GetBlockFinanceSeries(result, item, context.m_nFirst, context.m_nSecond, dates, base, nullptr, series,
                                  block);
    return ServiceResult(result, series);
}
