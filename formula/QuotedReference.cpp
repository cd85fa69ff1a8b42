// Quoted references: lines of other formulas ("MACD.DIF"), formulas on
// another period ("MACD.DIF#WEEK") and functions on another stock
// ("600000`1100&DAY$CLOSE"). Each reference to another stock or period adds
// a data need that the chart pages read to request the extra bars.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CVqDataSource.h"
#include "formula/CompileMessage.h"
#include "formula/DataNeed.h"
#include "formula/ExpHolders.h"
#include "formula/FormulaText.h"

namespace {
// kDollar follows a `$` separator or the FUN prefix, kHash a `#`; kPlain leaves the data source
// unchanged.
enum class Mode { kPlain, kDollar, kHash };

// The zeroed memory makes a need without a code carry an all-zero one. It comes from calloc, so it
// must be released with free, not delete. When the allocation fails, no need is recorded.
void AddDataNeed(std::vector<void*>& needs, int kind, const StockCode* code, int multiple, int unit) {
    auto* need = static_cast<DataNeed*>(std::calloc(1, sizeof(DataNeed)));
    if (!need) return;
    need->m_nKind = kind;
    if (code) need->m_code = *code;
    need->m_nMultiple = static_cast<int16_t>(multiple);
    need->m_nBarUnit = static_cast<int16_t>(unit);
    needs.push_back(need);
}

// The request of the program's default data source (it carries the stock).
DataRequest DefaultStockRequest() {
    // Stays a default request when the default source is of another class or has no stock.
    DataRequest request;
    if (auto* source = dynamic_cast<CVqDataSource*>(GetDefaultDataSource()))
        if (const DataRequest* stock = source->GetStockRequest()) request = *stock;
    return request;
}
}  // namespace

// An index outside the list gives null, so a caller can count up from 0 until null.
const DataNeed* CExpression::GetDataNeedAt(int i) const {
    if (i < 0 || i >= static_cast<int>(m_arScratch.size())) return nullptr;
    return static_cast<const DataNeed*>(m_arScratch[static_cast<size_t>(i)]);
}

// Cuts the quoted text into pieces, sorts them into formula, line and source, then builds a node
// according to what the formula name resolves to. `start` must be at the opening quote. m_nPos
// moves past the closing quote before any argument is parsed, since the argument is read from
// there. Errors found here return null with a compile message.
CExpToken* CExpression::ParseQuotedReference(int start) {
    const char* text = m_strWork.GetString();
    int p = start + MatchDoubleQuote(text, start);
    std::vector<ReferencePiece> pieces;
    CString piece;
    int close = -1;
    while (text[p]) {
        if (MatchDoubleQuote(text, p)) {
            close = p;
            break;
        }
        // The match functions return the width of the mark, or 0 for no match, so a mark may take
        // more than one byte.
        int width = 0;
        int separator = 0;
        if ((width = MatchPoint(text, p))) separator = '.';
        else if ((width = MatchDollar(text, p))) separator = '$';
        else if ((width = MatchHash(text, p))) separator = '#';
        if (separator) {
            // Each piece is stored with the separator that ended it: "MACD.DIF#WEEK" becomes MACD
            // with a point, DIF with a hash and, after the loop, WEEK with -1.
            pieces.emplace_back(NormalizeName(piece), separator);
            piece.Empty();
            p += width;
            continue;
        }
        // A two-byte character is taken whole, so no match starts at its second byte. The test of
        // the next byte keeps a cut-off lead byte from stepping over the end of the text.
        const int charWidth = (static_cast<unsigned char>(text[p]) >= 0x80 && text[p + 1]) ? 2 : 1;
        piece += CString(text + p, charWidth);
        p += charWidth;
    }
    if (close < 0) {
        AddCompileMessage(-1036, start, p);
        m_nPos = p;
        return nullptr;
    }
    const int end = close + MatchDoubleQuote(text, close);
    m_nPos = end;
    // An empty last piece is dropped, so "MACD." reads like "MACD".
    if (!NormalizeName(piece).IsEmpty()) pieces.emplace_back(NormalizeName(piece), -1);

    CString formulaName, lineName, sourceText;
    Mode mode = Mode::kPlain;
    int type = 0;
    bool functionWord = false;
    for (const ReferencePiece& item : pieces) {
        const CString& t = item.m_strText;
        if (item.IsSeparator('.')) {
            if (t == "TECH") type = 1;
            else if (t == "SYSTEM") type = 4;
            else if (t == "EXPLORER") type = 2;
            else if (t == "KCOLOR") type = 8;
            else if (t == "FUN") mode = Mode::kDollar, functionWord = true;
            else (formulaName.IsEmpty() ? formulaName : lineName) = t;
        } else if (item.IsSeparator('$')) {
            // In "600000`1100&DAY$CLOSE" the piece before the dollar sign is the source; CLOSE
            // comes last and becomes the formula name.
            mode = Mode::kDollar;
            sourceText = t;
        } else if (item.IsSeparator('#')) {
            mode = Mode::kHash;
            (formulaName.IsEmpty() ? formulaName : lineName) = t;
        } else if (mode == Mode::kHash) {
            // This test must come before the empty-name tests below: in "MACD#WEEK" the line name
            // is still empty, and WEEK would otherwise become the line.
            sourceText = t;
        } else if (formulaName.IsEmpty()) {
            formulaName = t;
        } else if (lineName.IsEmpty()) {
            lineName = t;
        } else {
            sourceText = t;
        }
    }
    if (mode == Mode::kHash && !IsPeriodKeyword(sourceText)) {
        AddCompileMessage(-1038, start, end, sourceText);
        return nullptr;
    }
    // A hash reference uses type 1 whatever its prefix. A dollar reference uses -1, the value
    // EvaluateLeaf passes for plain names, unless a type prefix was given without FUN.
    int lookupType = type ? type : 1;
    if (mode == Mode::kHash) lookupType = 1;
    if (mode == Mode::kDollar) lookupType = (type == 0 || functionWord) ? -1 : 1;
    int kind = 0;
    CValue* value = LookupName(formulaName, &kind, lookupType);

    if (kind == 3) {
        if (mode != Mode::kDollar) return ParseCall(value, formulaName, start, nullptr, CString());
        // A built-in function on another stock: code`market&period.
        const int amp = sourceText.Find('&');
        // "600000`1100&DAY" splits into the stock part "600000`1100" and the period part "DAY";
        // without `&` the whole text is the stock.
        const CString stockPart = amp >= 0 ? sourceText.Left(amp) : sourceText;
        const CString periodPart = amp >= 0 ? sourceText.Mid(amp + 1) : CString();
        const int tick = stockPart.Find('`');
        DataRequest request;
        // At most 6 characters are used as the code. The market after the backquote is
        // hexadecimal, so 1100 is stored as 4352; without a backquote the request keeps its
        // default market.
        request.m_code.SetCodeText((tick >= 0 ? stockPart.Left(tick) : stockPart).Left(6).view());
        if (tick >= 0) request.m_code.m_wMarket = static_cast<WORD>(std::strtoul(stockPart.Mid(tick + 1), nullptr, 16));
        // These values stand when no period was written; otherwise ParsePeriod can replace them.
        int period = 6, multiple = 1, unit = 16, custom = -1;
        if (!periodPart.IsEmpty()) period = ParsePeriod(periodPart, &multiple, &unit, &custom);
        auto* source = new CVqDataSource(nullptr, CFormulaDataSourceBase::kDefaultOptions);
        source->SetStock(&request, period, multiple, custom);
        AddDataNeed(m_arScratch, DataNeed::kOtherStock, &request.m_code, multiple, unit);
        return ParseCall(value, formulaName, start, source, sourceText);
    }
    // The node keeps only the name, not the value found; a line or source part has no effect on
    // it.
    if (kind == 2 || kind == 4 || kind == 6) {
        auto* node = new CExpToken;
        node->m_byCode = CExpToken::kName;
        node->SetText(formulaName);
        return node;
    }
    if (kind != 1) {
        AddCompileMessage(-1010, start, end, formulaName);
        return nullptr;
    }

    // A formula of the library.
    auto* library = dynamic_cast<CExpValue*>(value);
    CExpression* referenced = library ? library->GetCompiledExpression() : nullptr;
    ClearCompileMessages();  // a compile on demand starts its own list; this parse had none
    // A formula that refers to itself is refused in the same way as one that did not compile.
    if (!referenced || referenced == this || !referenced->IsCompiled()) {
        AddCompileMessage(-1037, start, end,
                          CString::Formatted("公式\" %s \"里有错误,具体到\" %s \"查看! ", formulaName.GetString(),
                                             formulaName.GetString()));
        return nullptr;
    }
    if (!lineName.IsEmpty() && !referenced->FindVariable(lineName)) {
        AddCompileMessage(-1037, start, end,
                          CString::Formatted("公式\" %s \"里无\" %s \"变量! %s", formulaName.GetString(),
                                             lineName.GetString(), referenced->GetNote().GetString()));
        return nullptr;
    }
    // Reads what follows the closing quote as the argument.
    CExpToken* argument = ParsePrimary();
    // The list was emptied above, so a message now means that the argument failed.
    if (HasCompileMessages()) {
        FreeTree(argument);
        return nullptr;
    }
    CArgumentList arguments;
    // The list is filled only when the formula has parameters, but the argument tree is attached
    // to the node in either case.
    if (argument && referenced->GetParamCount() > 0) FlattenArguments(argument, &arguments, 1);
    // Each reference gets an instance of its own, so two references to one formula can carry
    // different arguments.
    auto* instance = new CExpression;
    instance->SetName(formulaName);
    const CallInstanceRecord record{referenced, CString(), &arguments.GetArray()};
    instance->CreateCallInstance(this, &record);
    auto* instanceValue = new CExpValue;
    instanceValue->SetValuePtr(instance);
    auto* holder = new FormulaRefHolder;
    holder->m_pValue = instanceValue;
    holder->m_strLine = lineName;
    // Asking for the compiled expression shows whether the instance compiled. The answer is saved
    // before the messages are cleared, so on failure the user sees the single message below and
    // not the instance's own.
    const bool compiled = instanceValue->GetCompiledExpression() != nullptr;
    ClearCompileMessages();
    if (!compiled) {
        FreeTree(argument);
        delete holder;
        AddCompileMessage(-1037, start, end, " 公式引用失败! ");
        return nullptr;
    }
    auto* node = new CExpToken;
    node->m_byCode = CExpToken::kReference;
    node->SetText(formulaName);
    // The flag marks the holder as the node's own and must go together with m_pObject.
    node->m_byFlags |= CExpToken::kOwnsRefHolder;
    node->m_pObject = holder;
    node->m_pLeft = argument;
    if (mode == Mode::kPlain) return node;

    // The formula on another period (or stock) of its own data source.
    DataRequest request = DefaultStockRequest();
    int multiple = 1, unit = 16, custom = -1;
    const int period = ParsePeriod(sourceText, &multiple, &unit, &custom);
    auto* source = new CVqDataSource(&request, CFormulaDataSourceBase::kDefaultOptions);
    source->SetStock(&request, period, multiple, custom);
    // No stock code is passed, so the code in this need stays zeroed.
    AddDataNeed(m_arScratch, DataNeed::kOtherPeriod, nullptr, multiple, unit);
    auto* sourceHolder = new DataSourceHolder;
    sourceHolder->m_pSource = source;
    auto* sourceNode = new CExpToken;
    sourceNode->m_byCode = CExpToken::kOtherSource;
    sourceNode->SetText(sourceText);
    sourceNode->m_byFlags |= CExpToken::kOwnsSourceHolder;
    sourceNode->m_pObject = sourceHolder;
    // The right child carries the other source; a plain reference returned earlier without one,
    // while the argument sits on the left in both cases.
    node->m_pRight = sourceNode;
    return node;
}
