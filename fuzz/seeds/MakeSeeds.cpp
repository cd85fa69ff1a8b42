// Writes the seeds of the binary corpora that only the program's own
// writers can make: fuzz_make_seeds CORPUS_FOLDER. Run by hand when a
// format changes; the files it writes are committed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "data/CodeTableCache.h"
#include "data/CKeyedRecordFile.h"
#include "data/CodeTableUpdate.h"
#include "data/MarketRegistry.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/SaveLoadFormulaLibrary.h"
#include "formula/CValue.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Archive.h"
#include "platform/ByteReader.h"
#include "platform/File.h"

namespace {

void Write(const std::string& folder, const char* target, const char* name, const std::string& bytes) {
    std::filesystem::create_directories(folder + "/" + target);
    std::ofstream(folder + "/" + target + "/" + name, std::ios::binary) << bytes;
}

template <typename T>
std::string Store(T& object) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
    }
    return file.bytes();
}

CExpression* MakeFormula() {
    auto* f = new CExpression;
    f->SetName("KDJ");
    f->m_byType = CExpression::kIndicator;
    f->SetTextWithEndMark("RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;K:SMA(RSV,M1,1);");
    f->m_strDescribe = "随机指标";
    for (const char* name : {"N", "M1"}) {
        auto* p = new CNumericValue;
        p->SetValue(9);
        p->SetMin(1);
        p->SetMax(100);
        p->SetParamDescription("周期");
        f->AddParameter(name, p);
    }
    return f;
}

template <size_t N>
void SetField(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N));
}

// A market section of two kinds and five codes.
std::string Section() {
    ByteWriter w;
    MarketSectionHead head{};
    SetField(head.m_szName, "FuzzMarket");
    head.m_wMarketType = 0x1100;
    head.m_nKindCount = 2;
    head.m_lDate = 20240105;
    w.Write(head);
    for (int k = 0; k < 2; ++k) {
        MarketKindInfo kind{};
        SetField(kind.m_szName, k ? "B" : "A");
        kind.m_wKindType = static_cast<uint16_t>(0x1101 + k);
        kind.m_nFirstIndex = static_cast<int16_t>(k * 3);
        kind.m_nStockCount = static_cast<int16_t>(k ? 2 : 3);
        for (auto& s : kind.m_sessions) s[0] = s[1] = -1;
        kind.m_nPriceExponent = -1;
        kind.m_nDecimals = -1;
        w.Write(kind);
    }
    w.Write(static_cast<int16_t>(5));
    w.Write(static_cast<int16_t>(0));
    for (int i = 0; i < 5; ++i) {
        MarketCodeRecord r{};
        char code[8], name[16];
        std::snprintf(code, sizeof code, "%06d", 600000 + i);
        std::snprintf(name, sizeof name, "N%d", i);
        SetField(r.m_szName, name);
        r.m_code.m_wMarket = static_cast<uint16_t>(i < 3 ? 0x1101 : 0x1102);
        r.m_code.SetCodeText(code);
        w.Write(r);
    }
    return w.bytes();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    {
        std::unique_ptr<CExpression> formula(MakeFormula());
        Write(folder, "formula_record", "kdj", Store(*formula));
        CExpValue value;
        value.SetValuePtr(MakeFormula());
        Write(folder, "formula_record", "value", Store(value));
    }
    {
        auto* map = new CExpressionMap;
        auto* value = new CExpValue;
        value->SetValuePtr(MakeFormula());
        map->SetAtOrdered("1KDJ", value);
        const std::string path = fuzz::ScratchFolder() + "library.exp";
        if (SaveLoadFormulaLibrary(1, &map, nullptr, nullptr, nullptr, path.c_str(), nullptr, nullptr) != 1) return 1;
        std::ifstream in(path, std::ios::binary);
        Write(folder, "formula_library", "kdj", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        DestroyMap(map, TRUE);
    }
    const std::string section = Section();
    Write(folder, "code_table", "section", std::string(1, static_cast<char>(5 << 1)) + section);
    SetProgramFolder(fuzz::ScratchFolder().c_str());
    std::filesystem::create_directories(fuzz::ScratchFolder() + "InitDat");
    MarketInfo* market = nullptr;
    if (ApplyMarketCodeTable(section.data(), section.size(), 5, &market, nullptr, true) == 1 &&
        SaveCodeTableOfType(0x1100) == 1) {
        std::ifstream in(fuzz::ScratchFolder() + "InitDat/4352.int", std::ios::binary);
        const std::string cache((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Write(folder, "code_table", "cache", std::string(1, '\x01') + cache);
    } else {
        std::fprintf(stderr, "the code table did not apply\n");
        return 1;
    }
    {
        const std::string path = fuzz::ScratchFolder() + "600000.tik";
        {
            CKeyedRecordFile file(path.c_str(), kKeyedTicks);
            if (!file.Load()) return 1;
            std::vector<uint8_t> records(64 * 4);
            for (size_t i = 0; i < records.size(); ++i) records[i] = static_cast<uint8_t>(i);
            const int size = file.GetHead().m_wRecordSize;
            if (size <= 0) return 1;
            for (int key = 1; key <= 3; ++key)
                if (!file.Write(records.data(), std::min<int>(key, static_cast<int>(records.size()) / size), nullptr,
                                20240100 + key))
                    return 1;
        }
        std::ifstream in(path, std::ios::binary);
        Write(folder, "keyed_file", "ticks", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    return 0;
}
