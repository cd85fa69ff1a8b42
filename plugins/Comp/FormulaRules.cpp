/*
 * Decides whether a formula's name and parameter list may be used, and builds the key text from a
 * type and a name. The parameter check runs the name check on an entry first, then looks for
 * repeats and tests the numbers, so the answer is the first rule broken. Nothing is kept between
 * calls.
 */
#include "plugins/Comp/FormulaRules.h"

#include <cmath>
#include <cstring>

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

CString ParamName(const FormulaParamRecord& record) {
    // The length is bounded by the array because a name that fills it has no terminating zero.
    return CString(record.m_szName, static_cast<int>(strnlen(record.m_szName, sizeof record.m_szName)));
}

}  // namespace

bool IsFormulaType(int type) { return type == 1 || type == 2 || type == 4 || type == 8; }

CString FormulaKey(int type, const CString& name) {
    // The library's key characters: 1 -> '1', 4 -> '2', 2 -> '3', 8 -> '4'.
    const char c = type == 1 ? '1' : type == 4 ? '2' : type == 2 ? '3' : type == 8 ? '4' : 0;
    // An unknown type adds no key character, so the bare name comes back.
    return c ? CString(c) + name : name;
}

CString CheckFormulaName(const CString& name) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.GetString());
    const int length = name.GetLength();
    if (length == 0) return "名称不能为空";
    if (length > kMaxFormulaNameBytes) return "名称不能超过32个字节";
    if (IsDigit(bytes[0])) return "名称不能以数字开头";
    for (int i = 0; i < length; ++i) {
        const unsigned char c = bytes[i];
        if (IsAsciiLetter(c) || IsDigit(c)) continue;
        // A GBK character: lead byte 0x81-0xFE, trail byte 0x40-0xFE but 0x7F.
        if (c >= 0x81 && c <= 0xFE && i + 1 < length) {
            // Both bytes are taken together since a trail byte can look like ASCII: 0x81 0x5C
            // passes as a pair, though 0x5C alone is refused.
            const unsigned char t = bytes[i + 1];
            if (t >= 0x40 && t <= 0xFE && t != 0x7F) {
                ++i;
                continue;
            }
        }
        return "名称只能由字母、数字或汉字组成";
    }
    return CString();
}

CString CheckFormulaParams(const std::vector<FormulaParamRecord>& params) {
    if (params.size() > static_cast<size_t>(kMaxFormulaParams)) return "参数不能超过16个";
    for (size_t i = 0; i < params.size(); ++i) {
        const FormulaParamRecord& p = params[i];
        const int n = static_cast<int>(i) + 1;
        const CString name = ParamName(p);
        if (const CString why = CheckFormulaName(name); !why.IsEmpty())
            return CString::Formatted("参数%d的名称：%s", n, why.GetString());
        // Comparing with the earlier entries is enough: if the first and third names match, the
        // third is reported.
        for (size_t j = 0; j < i; ++j)
            if (ParamName(params[j]).CompareNoCase(name) == 0)
                return CString::Formatted("参数%d的名称%s重复", n, name.GetString());
        // NaN has to be caught before the range tests, since its comparisons are false and would
        // let it through.
        if (!std::isfinite(p.m_fMin) || !std::isfinite(p.m_fMax) || !std::isfinite(p.m_fDefault))
            return CString::Formatted("参数%d(%s)的数值无效", n, name.GetString());
        if (p.m_fMin > p.m_fMax) return CString::Formatted("参数%d(%s)的最小值大于最大值", n, name.GetString());
        if (p.m_fDefault < p.m_fMin || p.m_fDefault > p.m_fMax)
            return CString::Formatted("参数%d(%s)的缺省值不在最小值和最大值之间", n, name.GetString());
    }
    return CString();
}
