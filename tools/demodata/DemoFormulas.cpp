#include "tools/demodata/DemoFormulas.h"

#include <initializer_list>
#include <utility>

#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CValue.h"
#include "formula/SaveLoadFormulaLibrary.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Zlib.h"

namespace demodata {
namespace {

struct Parameter {
    const char* name;
    double value, minimum, maximum;
};

struct FormulaSpec {
    const char* name;
    BYTE type;
    DWORD flags;
    const char* describe;
    std::initializer_list<Parameter> parameters;
    const char* text;
};

// Bit 0 of a formula's flags: the indicator is on the common-indicator list
// (the chart menus' 常用指标 and the bottom indicator row), as the settings
// page 定义常用指标 marks it.
constexpr DWORD kCommon = 0x1;

// Texts use only the parameters and the engine's own functions; string
// literals are GBK in this program.
const FormulaSpec kFormulas[] = {
    {"MA", CExpression::kIndicator, CExpression::kOverMainFigure, "均线",
     {{"N1", 5, 1, 250}, {"N2", 10, 1, 250}, {"N3", 20, 1, 250}, {"N4", 60, 1, 250}},
     "MA1:MA(CLOSE,N1);MA2:MA(CLOSE,N2);MA3:MA(CLOSE,N3);MA4:MA(CLOSE,N4);"},
    {"VOL", CExpression::kIndicator, kCommon, "成交量",
     {{"M1", 5, 1, 250}, {"M2", 10, 1, 250}},
     "VOLUME:VOL,VOLSTICK;MAVOL1:MA(VOLUME,M1);MAVOL2:MA(VOLUME,M2);"},
    {"MACD", CExpression::kIndicator, kCommon, "指数平滑异同平均线",
     {{"SHORT", 12, 2, 200}, {"LONG", 26, 2, 200}, {"MID", 9, 2, 200}},
     "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK;"},
    {"KDJ", CExpression::kIndicator, kCommon, "随机指标",
     {{"N", 9, 1, 100}, {"M1", 3, 2, 40}, {"M2", 3, 2, 40}},
     "RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;K:SMA(RSV,M1,1);D:SMA(K,M2,1);J:3*K-2*D;"},
    {"RSI", CExpression::kIndicator, kCommon, "相对强弱指标",
     {{"N1", 6, 2, 120}, {"N2", 12, 2, 250}, {"N3", 24, 2, 500}},
     "LC:=REF(CLOSE,1);"
     "RSI1:SMA(MAX(CLOSE-LC,0),N1,1)/SMA(ABS(CLOSE-LC),N1,1)*100;"
     "RSI2:SMA(MAX(CLOSE-LC,0),N2,1)/SMA(ABS(CLOSE-LC),N2,1)*100;"
     "RSI3:SMA(MAX(CLOSE-LC,0),N3,1)/SMA(ABS(CLOSE-LC),N3,1)*100;"},
    {"BOLL", CExpression::kIndicator, CExpression::kOverMainFigure | kCommon, "布林线",
     {{"N", 20, 5, 300}, {"P", 2, 1, 10}},
     "MID:MA(CLOSE,N);UPPER:MID+P*STD(CLOSE,N);LOWER:MID-P*STD(CLOSE,N);"},
    {"DMI", CExpression::kIndicator, kCommon, "趋向指标",
     {{"N", 14, 2, 90}, {"M", 6, 2, 60}},
     "MTR:=SUM(MAX(MAX(HIGH-LOW,ABS(HIGH-REF(CLOSE,1))),ABS(REF(CLOSE,1)-LOW)),N);"
     "HD:=HIGH-REF(HIGH,1);LD:=REF(LOW,1)-LOW;"
     "DMP:=SUM(IF(HD>0 AND HD>LD,HD,0),N);DMM:=SUM(IF(LD>0 AND LD>HD,LD,0),N);"
     "PDI:DMP*100/MTR;MDI:DMM*100/MTR;ADX:MA(ABS(MDI-PDI)/(MDI+PDI)*100,M);ADXR:(ADX+REF(ADX,M))/2;"},
    {"OBV", CExpression::kIndicator, kCommon, "能量潮",
     {{"M", 30, 2, 100}},
     "OBV:SUM(IF(CLOSE>REF(CLOSE,1),VOL,IF(CLOSE<REF(CLOSE,1),-VOL,0)),0);MAOBV:MA(OBV,M);"},
    {"WR", CExpression::kIndicator, kCommon, "威廉指标",
     {{"N", 10, 2, 100}, {"N1", 6, 2, 100}},
     "WR1:100*(HHV(HIGH,N)-CLOSE)/(HHV(HIGH,N)-LLV(LOW,N));"
     "WR2:100*(HHV(HIGH,N1)-CLOSE)/(HHV(HIGH,N1)-LLV(LOW,N1));"},
    {"CCI", CExpression::kIndicator, kCommon, "顺势指标",
     {{"N", 14, 2, 100}},
     "TYP:=(HIGH+LOW+CLOSE)/3;CCI:(TYP-MA(TYP,N))/(0.015*AVEDEV(TYP,N));"},
    {"BIAS", CExpression::kIndicator, kCommon, "乖离率",
     {{"N1", 6, 2, 250}, {"N2", 12, 2, 250}, {"N3", 24, 2, 250}},
     "BIAS1:(CLOSE-MA(CLOSE,N1))/MA(CLOSE,N1)*100;"
     "BIAS2:(CLOSE-MA(CLOSE,N2))/MA(CLOSE,N2)*100;"
     "BIAS3:(CLOSE-MA(CLOSE,N3))/MA(CLOSE,N3)*100;"},
    // The arbitrage dialog writes its text when the trader chooses two contracts.
    {"TLFX", CExpression::kIndicator, 0, "套利分析", {}, "TLFX:CLOSE;"},
    // Bars above their average are drawn in the up colour, the others in
    // the down colour.
    {"红绿灯", CExpression::kColourKLine, 0, "红绿灯K线", {{"N", 5, 2, 120}}, "CLOSE>=MA(CLOSE,N);"},
    {"均线金叉", CExpression::kCondition, 0, "短期均线上穿长期均线",
     {{"N1", 5, 2, 120}, {"N2", 10, 2, 250}},
     "CROSS(MA(CLOSE,N1),MA(CLOSE,N2));"},
};

// Not in the library: the formula file a link of the left bar's page
// fetches (exponential averages over the price chart).
const FormulaSpec kFileFormula = {"EXPMA", CExpression::kIndicator, CExpression::kOverMainFigure, "指数平均线",
                                  {{"M1", 12, 1, 250}, {"M2", 50, 1, 250}},
                                  "EXP1:EMA(CLOSE,M1);EXP2:EMA(CLOSE,M2);"};

CExpValue* MakeFormula(const FormulaSpec& spec) {
    auto* formula = new CExpression;
    formula->SetName(spec.name);
    formula->m_byType = spec.type;
    formula->m_strDescribe = spec.describe;
    formula->SetFlags(spec.flags);
    // Every period from one minute to multi-day may show the formula.
    formula->m_wPeriodMask = 0x3FE;
    // Stored as the archive keeps texts: ending with ";" and no line break
    // (the archive would add a ";" after one).
    formula->SetTextWithEndMark(spec.text);
    for (const Parameter& p : spec.parameters) {
        auto* value = new CNumericValue;
        value->SetValue(p.value);
        value->SetMin(p.minimum);
        value->SetMax(p.maximum);
        value->SetStep(1);
        formula->AddParameter(p.name, value);
    }
    auto* holder = new CExpValue;
    holder->SetValuePtr(formula);
    return holder;
}

void PutWord(std::string& bytes, uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(word >> (8 * i)));
}

}  // namespace

int WriteDemoFormulas(const std::string& path) {
    auto* library = new CExpressionMap;
    int count = 0;
    for (const FormulaSpec& spec : kFormulas) {
        CExpValue* value = MakeFormula(spec);
        library->SetAtOrdered(value->GetFormula()->GetFullName(), value);
        ++count;
    }
    const int saved = SaveLoadFormulaLibrary(1, &library, nullptr, nullptr, nullptr, path.c_str(), nullptr, nullptr);
    DestroyMap(library, TRUE);
    return saved ? count : 0;
}

bool WriteDemoFormulaFile(const std::string& path) {
    auto* library = new CExpressionMap;
    CExpValue* value = MakeFormula(kFileFormula);
    library->SetAtOrdered(value->GetFormula()->GetFullName(), value);
    const std::string scratch = path + ".body";
    const bool saved =
        SaveLoadFormulaLibrary(1, &library, nullptr, nullptr, nullptr, scratch.c_str(), nullptr, nullptr) != 0;
    DestroyMap(library, TRUE);
    std::string body;
    const bool read = saved && files::ReadAll(scratch, body);
    files::DeleteFile(scratch);
    if (!read) return false;
    // A formula file is the library's bytes and a trailer: "CVFUN001", the
    // body's length and its CRC-32.
    std::string bytes = body + "CVFUN001";
    PutWord(bytes, static_cast<uint32_t>(body.size()));
    PutWord(bytes, zlib::Crc32(body));
    return atomicfile::WriteFile(path, bytes);
}

}  // namespace demodata
