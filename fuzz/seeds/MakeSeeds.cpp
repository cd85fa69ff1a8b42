// Writes the seeds of the binary corpora that only the program's own
// writers can make: fuzz_make_seeds CORPUS_FOLDER. Run by hand when a
// format changes; the files it writes are committed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ArchiveHeader.h"
#include "app/DirectoryTable.h"
#include "app/GroupRecords.h"
#include "app/PacketRecords.h"
#include "app/PageFile.h"
#include "app/PageFileVersion.h"
#include "app/StockParam.h"
#include "app/TextEncoding.h"
#include "controls/WrappedPicture.h"
#include "data/BarRecord.h"
#include "data/HkStaticTable.h"
#include "data/MonitorTaskFiles.h"
#include "data/CodeTableCache.h"
#include "data/CKeyedRecordFile.h"
#include "data/CodeTableUpdate.h"
#include "data/MarketRegistry.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/SaveLoadFormulaLibrary.h"
#include "formula/CValue.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Archive.h"
#include "platform/ByteReader.h"
#include "platform/File.h"
#include "platform/Zlib.h"
#include "tasks/BlockReportStore.h"
#include "tasks/alarms/HqAlarmStore.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/GifBytes.h"
#include "tests/support/LoginAnswerBytes.h"
#include "tests/support/WaveFile.h"

namespace {

// Makes the target's folder when it is missing and replaces a seed of the same name, so the tool
// can be run again over an existing corpus. Binary mode keeps line ends as they are, and the
// string's own length is written, so zero bytes inside a seed survive.
void Write(const std::string& folder, const char* target, const char* name, const std::string& bytes) {
    std::filesystem::create_directories(folder + "/" + target);
    std::ofstream(folder + "/" + target + "/" + name, std::ios::binary) << bytes;
}

// Each call makes a new formula on the heap and hands the bare pointer to the caller, so the seeds
// below never share one formula object.
CExpression* MakeFormula() {
    auto* f = new CExpression;
    f->SetName("KDJ");
    f->m_byType = CExpression::kIndicator;
    f->SetTextWithEndMark("RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;K:SMA(RSV,M1,1);");
    f->m_strDescribe = "随机指标";
    // N and M1 are the names the formula text leaves open. Both get the value 9, inside their
    // range of 1 to 100.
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


// The code starts zeroed, so what the market and the text do not set is the same on each run.
// WriteHongKongSeeds copies its first eight bytes raw into a file.
StockCode Code(uint16_t market, const char* text) {
    StockCode code{};
    code.m_wMarket = market;
    code.SetCodeText(text);
    return code;
}

// Bar files: kind and mode byte, period, skip, count, then the bars.
void WriteBarSeeds(const std::string& folder) {
    // Bars are numbered from 1 and their prices follow from the number: the third opens at 300,
    // with high 350, low 250, close 310 and volume 3. High and low thus always enclose open and
    // close.
    auto bars = [](const std::vector<uint32_t>& dates) {
        std::string bytes;
        int i = 0;
        for (uint32_t d : dates) {
            ++i;
            BarRecord b{};
            b.m_dwDate = d;
            b.m_nOpen = 100 * i;
            b.m_nHigh = 100 * i + 50;
            b.m_nLow = 100 * i - 50;
            b.m_nClose = 100 * i + 10;
            b.m_dwVolume = static_cast<uint32_t>(i);
            b.m_nAmount = i;
            // The second bar alone carries the extra-info flag and a handle. The handle is a
            // constant that belongs to no object made here, so a reader meets a non-zero handle
            // that came from a file.
            b.m_dwFlags = i == 2 ? kBarFlagExtraInfo : 0;
            b.m_dwExtraHandle = i == 2 ? 0xDEADBEEF : 0;
            bytes.append(reinterpret_cast<const char*>(&b), sizeof b);
        }
        return bytes;
    };
    // The dates cross both kinds of border: the first three share a week, the next two share the
    // following one, and the last two share a week but not a month. By month they fall into six
    // bars and one.
    const std::vector<uint32_t> days = {20240103, 20240104, 20240105, 20240108, 20240109, 20240131, 20240201};
    // Day bars merged into weeks and into months (mode 1), and a window.
    Write(folder, "bar_file", "weeks", std::string("\x04\x07\x00\x00", 4) + bars(days));
    // The period byte is 30 here where the weeks seed has 7. The length 4 must be given, since a
    // plain C string would end at the first zero byte.
    Write(folder, "bar_file", "months", std::string("\x04\x1E\x00\x00", 4) + bars(days));
    // Skip 2 and count 3 stay within the seven bars that follow.
    Write(folder, "bar_file", "window", std::string("\x00\x01\x02\x03", 4) + bars(days));
    // Five-minute bars of one day merged into fifteen minutes.
    const std::vector<uint32_t> minutes = {1504180935, 1504180940, 1504180945, 1504181130, 1504181305, 1504181315};
    // Period 3 joins three five-minute bars into fifteen minutes. The last four digits are the
    // time: 0935 to 0945 make one full group, and 1130 and 1305 stand on either side of the midday
    // break.
    Write(folder, "bar_file", "fifteen-minutes", std::string("\x05\x03\x00\x00", 4) + bars(minutes));
}

// Archive records: the record's number, then its archive.
void WriteArchiveRecordSeeds(const std::string& folder) {
    ArchiveHeader header;
    header.first = 3;
    // The archive_records target takes the first byte modulo 7 to pick the record, and 0 picks the
    // header. It is built with a count because the literal "\0" alone would give an empty string.
    Write(folder, "archive_records", "header", std::string(1, '\0') + testsupport::StoreBytes(header));
    CStockParam param;
    param.m_lId = 105;
    param.m_lKind = kStockListMarketList;
    param.m_code = Code(0x1101, "600000");
    param.SetName32("上证A股");
    param.m_aMarkets[0] = 0x1101;
    // The page-file version is shared state of the process. It is raised for this one store and
    // put back to 0 right after, so that the later records are written under the usual version.
    SetPageFileVersion(1);
    Write(folder, "archive_records", "stock-list", std::string(1, '\x81') + testsupport::StoreBytes(param));
    SetPageFileVersion(0);
    StockInfo stock;
    stock.m_code = Code(0x1101, "600000");
    std::memcpy(stock.m_szName, "浦发银行", std::strlen("浦发银行"));
    std::memcpy(stock.m_szShortCode, "PFYH", 4);
    stock.m_lPrevClose = 1000;
    Write(folder, "archive_records", "stock", std::string(1, '\x02') + testsupport::StoreBytes(stock));
    CGroupList groups;
    groups.m_strName = "组合";
    auto group = std::make_unique<CNamedGroup>();
    group->m_strName = "MACD";
    auto item = std::make_unique<CGroupItem>();
    item->m_strName = "MACD";
    item->m_lValue = 7;
    item->m_extra.m_strFirst = "DIF";
    // Ownership moves inward to outward: the list of groups ends up owning the group, and the
    // group its item. After each move the local pointer is null, so the fields have to be filled
    // before it.
    group->m_items.push_back(std::move(item));
    groups.m_groups.push_back(std::move(group));
    Write(folder, "archive_records", "groups", std::string(1, '\x04') + testsupport::StoreBytes(groups));
    CTaskStockSet set;
    std::map<CString, int> index;
    StockInfoRecord record{};
    record.m_code = Code(0x1101, "600000");
    set.AddStock(&record, index);
    Write(folder, "archive_records", "stock-set", std::string(1, '\x05') + testsupport::StoreBytes(set));
    CBlockExportHead head;
    std::strcpy(head.m_szName, "task");
    Write(folder, "archive_records", "export-head", std::string(1, '\x06') + testsupport::StoreBytes(head));
}

// A monitor task as the monitors store it.
void WriteMonitorTaskSeed(const std::string& folder) {
    // The task is stored by the program's own writer and read back as bytes. The folder is made
    // first, and main must already have pointed the program folder at the scratch folder, where
    // the result is looked for.
    std::filesystem::create_directories(fuzz::ScratchFolder() + "IndicateConditionDir");
    CLargeSettings body;
    auto name = std::make_unique<CTaskNameString>();
    name->m_strName = "macd cross";
    body.m_pObject = std::move(name);
    body.m_pItem = std::make_unique<CGroupItem>();
    body.m_pItem->m_lValue = 77;
    body.m_pGroups = std::make_unique<CGroupList>();
    body.m_wKind = CLargeSettings::kSingleItem;
    std::map<CString, int> index;
    StockInfoRecord record{};
    record.m_code = Code(0x1101, "600000");
    body.m_stockSet.AddStock(&record, index);
    MonitorTaskHeader head;
    // A result other than 1 writes no seed here, and the run goes on with the next kind.
    if (LoadOrSaveMonitorTask(kMonitorTaskStore, "seed", &head, &body, nullptr, ".Indicate") == 1)
        Write(folder, "monitor_task", "one-stock", fuzz::ReadFile(fuzz::ScratchFolder() + "IndicateConditionDir/seed.Indicate"));
}

// Both stores are filled in memory, saved through their own save methods into the scratch folder
// and read back, so the seeds have exactly the layout the program writes. A store that does not
// save gives no seed.
void WriteStoreSeeds(const std::string& folder) {
    {
        BlockReportStore store;
        BlockCellMap cells;
        // One cell has an empty third argument and the other a text there, so the file holds both
        // forms.
        cells.SetCell(11364, "1.25", "", 0);
        cells.SetCell(11365, "3.5", "亿", 0);
        StockInfoEx block;
        block.m_code = Code(0x1400, "880301");
        std::memcpy(block.m_szLongName, "有色金属", std::strlen("有色金属"));
        store.SetItemCells(block, &cells);
        const std::string path = fuzz::ScratchFolder() + "BlockReport.dat";
        if (store.SaveToFile(path.c_str())) Write(folder, "block_report", "one-block", fuzz::ReadFile(path));
    }
    {
        std::filesystem::create_directories(fuzz::ScratchFolder() + "Setting");
        CHqAlarmStore store;
        store.AddCondition(HqAlarmCondition::FromPrice(Code(0x1101, "600000"), 10.0, 0.05, -1));
        store.AddCondition(HqAlarmCondition::FromPrice(Code(0x1101, "600001"), 5.5, 0.1, 300));
        // The path is built from the program folder but read back through the scratch folder, so
        // main has to make the two the same before this runs. The backslash and the slash below
        // name the same file.
        const CString path = GetProgramFolder() + "Setting\\seed.Dat";
        if (store.Save(path) == 1)
            Write(folder, "price_alarms", "two-stocks", fuzz::ReadFile(fuzz::ScratchFolder() + "Setting/seed.Dat"));
    }
}

// The pictures: a GIF of two frames and a wrapped BMP.
void WritePictureSeeds(const std::string& folder) {
    // The pixel list has one palette index per pixel of the frame: four for the first, which fills
    // the 2 x 2 picture, and one for the second, which covers just the corner at (1, 1).
    testsupport::GifFrameSpec first{0, 0, 2, 2, 10, 1, -1, {0, 1, 1, 0}};
    testsupport::GifFrameSpec second{1, 1, 1, 1, 5, 2, 0, {1}};
    Write(folder, "gif_frames", "two-frames", testsupport::GifBytes(2, 2, {RGB(0, 0, 0), RGB(255, 0, 0)}, {first, second}));
    Write(folder, "gif_frames", "still-87a", testsupport::GifBytes(2, 1, {RGB(0, 0, 255)}, {{0, 0, 2, 1, -1, 0, -1, {0, 0}}}, "87a"));
    // The four pixels all differ: black and red for y = 0, green and yellow for y = 1, so swapped
    // rows, columns or channels would show.
    const std::string bmp = testsupport::Bmp24Bytes(2, 2, [](int x, int y) { return RGB(x * 255, y * 255, 0); });
    // The wrapper is 71 bytes: the marker at the start, the picture's length as four bytes at
    // offset 64, zeros elsewhere, and the BMP from offset 71 on. The length counts the BMP alone,
    // not the wrapper.
    std::string wrapped(71, '\0');
    std::memcpy(wrapped.data(), kWrappedPictureMarker, sizeof kWrappedPictureMarker);
    const uint32_t length = static_cast<uint32_t>(bmp.size());
    std::memcpy(wrapped.data() + 64, &length, 4);
    Write(folder, "wrapped_picture", "bmp", wrapped + bmp);
}

// The pop-up ring: two slots; a whole 340-byte record of 680 letters.
void WritePromptListSeed(const std::string& folder) {
    std::string file = "[PROMP]\r\nLISTCOUNT=20\r\nLIST=2\r\n";
    for (int slot = 0; slot < 2; ++slot) {
        BYTE record[340] = {};
        const int32_t date = 20240105, time = 103000 + slot;
        // The fields lie at odd offsets (87, 91, 95), so they are copied bytewise rather than
        // through an int pointer, which would be misaligned.
        std::memcpy(record + 87, &date, 4);
        std::memcpy(record + 91, &time, 4);
        std::strcpy(reinterpret_cast<char*>(record + 95), "标题");
        // These four bytes, 336 to 339, are the last of the record. Each byte becomes two letters,
        // hence 680 letters for 340 bytes.
        std::memset(record + 336, 0x7F, 4);
        file += std::to_string(slot) + "=" + EncodeNibbleLetters(record, 340).str() + "\r\n";
    }
    Write(folder, "prompt_list", "two-slots", file);
}

// An answer as the server compresses it: the head, the stream, an end byte.
std::string CompressedAnswer(const std::string& plain) {
    // The two sizes in the head count different things: packed is the stream without the head and
    // the end byte, unpacked is the plain answer. For a plain answer of 600 bytes the head says
    // 600, and the total length is the head plus the stream plus one.
    std::string stream;
    zlib::Deflate(plain, stream);
    CompressedAnswerHead head{};
    head.m_wType = kCompressedAnswerType;
    head.m_nPacked = static_cast<int32_t>(stream.size());
    head.m_nUnpacked = static_cast<int32_t>(plain.size());
    return std::string(reinterpret_cast<const char*>(&head), sizeof head) + stream + std::string(1, '\0');
}

// A login answer with a configuration text of every kind of section, and
// the answers of the fixed fields: each place of the extra block, a text
// length past the answer, an error and a compressed answer.
void WriteLoginAnswerSeeds(const std::string& folder) {
    testsupport::LoginAnswer full;
    full.kind = 0;
    full.flags = 0;
    full.serverId = 0;
    // Some entries are odd on purpose of coverage: b has no value between a=5 and c=9, the rights
    // line names market twice, the second time with an empty value, and one server address ends in
    // an extra field.
    full.text =
        "[首页超文本]\r\n首页超文本=welcome.htm\r\n"
        "[认证服务器地址]\r\nAddress3=host1:7001,1\r\n"
        "[行情服务器地址]\r\n期货-主站=host2:8001,0,u\r\n"
        "[用户权限]\r\n限制查看=market=1100; 1200|FunList=11;13|QQ=12345|Class=7|market=;\r\n"
        "[用户分组]\r\n用户分组=vip\r\n"
        "[jinbistatus]\r\njinbistatus=a=5|b|c=9\r\n"
        "[资讯路径-研报]\r\np=1\r\n"
        "[新闻]\r\nn=2\r\n";
    Write(folder, "login_answer", "full-login", full.Bytes());

    // The fourteen letters all differ, so a block read from a shifted place gives different
    // values.
    const std::string extra = "ABCDEFGHIJKLMN";
    struct Seed {
        const char* name;
        uint16_t flags;
        std::string tail;
    } seeds[] = {{"extra-after-long", 0x8200, std::string(78, 'x') + extra},
                 {"extra-after-short", 0x8800, std::string(24, 'y') + extra},
                 {"extra-only", 0x8009, extra},
                 {"extra-cut", 0x8000, extra.substr(0, 9)}};
    // The text is the same in all four, so they differ by flags and tail alone. Each has bit
    // 0x8000 set; the tails are 92, 38, 14 and 9 bytes, the last one stopping short of the whole
    // extra block.
    for (const Seed& seed : seeds) {
        testsupport::LoginAnswer a;
        a.flags = seed.flags;
        a.text = "[首页超文本]\r\n首页超文本=h\r\n";
        a.tail = seed.tail;
        Write(folder, "login_fields", seed.name, a.Bytes());
    }
    testsupport::LoginAnswer hk;
    hk.type = hk.kind = 263;
    hk.flags = 0x80;
    hk.depth = 5;
    Write(folder, "login_fields", "hong-kong-depth", hk.Bytes());
    testsupport::LoginAnswer refused;
    refused.result = -1;
    refused.text = "用户名或密码错误";
    Write(folder, "login_fields", "refused", refused.Bytes());
    // Patched in the finished bytes, so it differs from the refused seed in byte 20 alone.
    std::string past = refused.Bytes();
    past[20] = '\x7F';  // a text length far past the answer
    Write(folder, "login_fields", "text-past-end", past);

    testsupport::LoginAnswer zipped;
    zipped.flags = 0x8000;
    zipped.text = "[首页超文本]\r\n首页超文本=zipped\r\n";
    zipped.tail = extra;
    // The whole login answer, its own head included, is packed inside the outer compressed answer,
    // so a reader has to unpack it before it can look at the flags and the text.
    Write(folder, "login_fields", "compressed", CompressedAnswer(zipped.Bytes()));
}

// An initialisation package of one block: the small market's section.
void WriteInitPackageSeed(const std::string& folder) {
    // Twenty zero bytes form the head. The 1 at offset 16 is the low byte of the block count, and
    // the market's section starts at offset 20.
    std::string package(20, '\0');
    package[16] = 1;
    Write(folder, "init_package", "one-market", package + fuzz::MarketSection());
}

// The Hong Kong tables: a broker file and a static table of two stocks.
void WriteHongKongSeeds(const std::string& folder) {
    // Each broker tests another shape: the first has the range 1000 to 1003 and a code list with
    // empty places, the second a range whose start 5 lies above its end 4, the third an empty name
    // and a range of the single number 6000.
    Write(folder, "broker_table", "three-brokers",
          "[BROKER]\nNUM=3\n[DETAIL]\n"
          "NC0=甲证券\nNE0=Alpha\nCS0=1000\nCE0=1003\nCO0=2001,,2002,\nTEL0=12345\n"
          "NC1=乙证券\nNE1=Beta\nCS1=5\nCE1=4\nCO1=3001\n"
          "NC2=\nNE2=Nameless\nCS2=6000\nCE2=6000\n");
    std::string file;
    // Grows the file with zeros when the place lies past its end, and never shortens it, so fields
    // can be set in any order and gaps read as zero.
    auto put32 = [&](size_t at, uint32_t v) {
        if (file.size() < at + 4) file.resize(at + 4, '\0');
        std::memcpy(&file[at], &v, 4);
    };
    put32(0, kHkStaticMagic);
    put32(8, 4000);
    put32(12, 2);
    // 16 bytes of head and two index entries of 16 bytes each: the first record starts at 48.
    size_t recordAt = 48;
    for (int i = 0; i < 2; ++i) {
        const StockCode code = Code(0x2101, i ? "00005" : "00001");
        const uint32_t length = 152 + 16;
        // This must come before the index entry is copied: in the first round the file is only 16
        // bytes long, and the copy to offset 16 needs the room.
        file.resize(recordAt, '\0');
        std::memcpy(&file[16 + 16 * static_cast<size_t>(i)], &code, 8);
        // An index entry is the code (8 bytes), the record's offset and its length. With records
        // of 168 bytes the offsets are 48 and 216, and the file ends at 384.
        put32(16 + 16 * static_cast<size_t>(i) + 8, static_cast<uint32_t>(recordAt));
        put32(16 + 16 * static_cast<size_t>(i) + 12, length);
        put32(recordAt + 124, i ? 400 : 1000);
        put32(recordAt + 144, 2);
        // Fills the record up to its full length, since the last field set ends at byte 148 of
        // 168. Otherwise the last record would be shorter than its index entry says.
        file.resize(recordAt + length, '\0');
        recordAt += length;
    }
    Write(folder, "hk_static", "two-stocks", file);
}

// A compressed answer of a few hundred bytes, and a plain one.
void WriteCompressedAnswerSeeds(const std::string& folder) {
    std::string plain(600, '\0');
    // The values wrap at 256 (place 37 holds 3, from 259) and repeat after 256 bytes, so the 600
    // bytes give the compressor long matches to refer back to.
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 7);
    Write(folder, "compressed_answer", "wrapped", CompressedAnswer(plain));
    // The first two bytes read as answer type 0x0201, followed by 30 bytes of content: an answer
    // that goes by without unpacking.
    Write(folder, "compressed_answer", "plain", std::string("\x01\x02", 2) + plain.substr(0, 30));
}

// A PNG of two by two pixels, chunk by chunk.
std::string PngBytes() {
    // A chunk is the body's length, the type, the body and a checksum, with both numbers written
    // high byte first as PNG asks. The length leaves out the type, while the checksum covers type
    // and body: IHDR's 13 bytes give 00 00 00 0D, and IEND has length 0 but still a checksum.
    auto chunk = [](const char* type, const std::string& body) {
        std::string c;
        const uint32_t length = static_cast<uint32_t>(body.size());
        for (int shift = 24; shift >= 0; shift -= 8) c.push_back(static_cast<char>((length >> shift) & 0xFF));
        const std::string typed = std::string(type, 4) + body;
        const uint32_t crc = zlib::Crc32(typed);
        c += typed;
        for (int shift = 24; shift >= 0; shift -= 8) c.push_back(static_cast<char>((crc >> shift) & 0xFF));
        return c;
    };
    const std::string header("\0\0\0\2\0\0\0\2\x08\x02\0\0\0", 13);  // 2 x 2, 8-bit RGB
    // Two rows of seven bytes: filter 0, then two pixels of three bytes. The pixels are red and
    // green, then blue and white.
    const std::string rows("\0\xFF\0\0\0\xFF\0\0\0\0\xFF\xFF\xFF\xFF", 14);  // filter byte, then the pixels
    std::string packed;
    zlib::Deflate(rows, packed);
    return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

}  // namespace

// The order of the steps matters: the program folder is set before the seeds that go through the
// stores. A wrong call returns 2; a formula library, code table or tick file that cannot be made
// ends the run with 1, and the seeds written before it stay.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    {
        std::unique_ptr<CExpression> formula(MakeFormula());
        Write(folder, "formula_record", "kdj", testsupport::StoreBytes(*formula));
        CExpValue value;
        value.SetValuePtr(MakeFormula());
        Write(folder, "formula_record", "value", testsupport::StoreBytes(value));
    }
    {
        auto* map = new CExpressionMap;
        auto* value = new CExpValue;
        value->SetValuePtr(MakeFormula());
        map->SetAtOrdered("1KDJ", value);
        const std::string path = fuzz::ScratchFolder() + "library.exp";
        // The map is passed by address, so it is made on the heap and destroyed after the file has
        // been read back.
        if (SaveLoadFormulaLibrary(1, &map, nullptr, nullptr, nullptr, path.c_str(), nullptr, nullptr) != 1) return 1;
        Write(folder, "formula_library", "kdj", fuzz::ReadFile(path));
        DestroyMap(map, TRUE);
    }
    {
        // A page of two columns, the right one divided into two rows.
        PageFileDocument document;
        // The reference points into the document's list of pages, so no page may be added while it
        // is in use.
        PageFileRecord& page = document.pages.emplace_back();
        page.splitMode = 2;
        page.splitSizes = {PackPaneSize(300, 20), PackSplitRatio(0.5f), PackPaneSize(500, 20), 0};
        page.panes[0] = std::make_unique<PageFileRecord>();
        page.panes[0]->className = "CViewQuote";
        page.panes[1] = std::make_unique<PageFileRecord>();
        page.panes[1]->splitMode = 1;
        page.panes[1]->splitSizes = {PackSplitRatio(0.3f), PackPaneSize(200, 10), 0, PackPaneSize(300, 10)};
        // The first row is left null, so the file also holds a division with an empty pane. The
        // second row carries a list number, a class name and the extra part.
        page.panes[1]->panes[1] = std::make_unique<PageFileRecord>();
        page.panes[1]->panes[1]->description.m_lId = 105;
        page.panes[1]->panes[1]->className = "CVqSplitViewBase";
        page.panes[1]->panes[1]->hasExtra = true;
        Write(folder, "page_file", "divided", WritePageFile(document));
    }
    {
        // A report table's page with its grid state: the column set and the
        // report key.
        PageFileDocument document;
        PageFileRecord& page = document.pages.emplace_back();
        page.className = "CGridReportView";
        page.hasGrid = true;
        // A byte 1, then two texts with their length in front: 1 + 1 + 4 + 1 + 6 = 13. The literal
        // is split after \x04 because the c of "cols" is a hex digit and would be taken into the
        // escape.
        page.gridState = std::string("\x01\x04" "cols" "\x06" "report", 13);
        Write(folder, "page_file", "grid-state", WritePageFile(document));
    }
    {
        // Pages that keep a state of their own: the file is written at
        // version 8, the state after the link number; one of them at the
        // longest state a page may keep.
        PageFileDocument document;
        PageFileRecord& page = document.pages.emplace_back();
        page.className = "CVqInfoView";
        page.linkNumber = 3;
        page.pageState = std::string("\x02\x00\x00\x00\x01\x00\x00\x00", 8);
        Write(folder, "page_file", "page-state", WritePageFile(document));
        // The same page is written again with just its state replaced, at the exact limit, so a
        // reader that refuses the longest allowed state shows up.
        page.pageState.assign(kPageFileMaxState, '\x5a');
        Write(folder, "page_file", "page-state-longest", WritePageFile(document));
    }
    const std::string section = fuzz::MarketSection();
    // The first byte is 10: bit 0 is clear, where the cache seed has it set, and the bits above
    // hold 5, the number also given to ApplyMarketCodeTable below.
    Write(folder, "code_table", "section", std::string(1, static_cast<char>(5 << 1)) + section);
    // From here on the program's own writers work in the scratch folder. WriteStoreSeeds and
    // WriteMonitorTaskSeed rely on this.
    SetProgramFolder(fuzz::ScratchFolder().c_str());
    std::filesystem::create_directories(fuzz::ScratchFolder() + "InitDat");
    MarketInfo* market = nullptr;
    // The cache is saved from the table just applied, so the second call runs only when the first
    // succeeded.
    if (ApplyMarketCodeTable(section.data(), section.size(), 5, &market, nullptr, true) == 1 &&
        SaveCodeTableOfType(0x1100) == 1) {
        // The cache file is named by the market type in decimal: 0x1100 is 4352.
        Write(folder, "code_table", "cache", std::string(1, '\x01') + fuzz::ReadFile(fuzz::ScratchFolder() + "InitDat/4352.int"));
    } else {
        std::fprintf(stderr, "the code table did not apply\n");
        return 1;
    }
    {
        const std::string path = fuzz::ScratchFolder() + "600000.tik";
        {
            // The inner scope ends the file object's life before the file is read back below.
            CKeyedRecordFile file(path.c_str(), kKeyedTicks);
            if (!file.Load()) return 1;
            std::vector<uint8_t> records(64 * 4);
            for (size_t i = 0; i < records.size(); ++i) records[i] = static_cast<uint8_t>(i);
            // The record size comes from the file's own head. It is checked because it divides the
            // buffer's size below.
            const int size = file.GetHead().m_wRecordSize;
            if (size <= 0) return 1;
            // Key 1 gets one record, key 2 two and key 3 three, but never more than the 256-byte
            // buffer holds. With records of 100 bytes two would fit, so key 3 would get two as
            // well.
            for (int key = 1; key <= 3; ++key)
                if (!file.Write(records.data(), std::min<int>(key, static_cast<int>(records.size()) / size), nullptr,
                                20240100 + key))
                    return 1;
        }
        Write(folder, "keyed_file", "ticks", fuzz::ReadFile(path));
    }
    WriteBarSeeds(folder);
    WriteArchiveRecordSeeds(folder);
    WriteMonitorTaskSeed(folder);
    WriteStoreSeeds(folder);
    WritePictureSeeds(folder);
    WritePromptListSeed(folder);
    WriteLoginAnswerSeeds(folder);
    WriteInitPackageSeed(folder);
    WriteHongKongSeeds(folder);
    WriteCompressedAnswerSeeds(folder);
    // The platform's picture reader: the same pictures as plain files.
    Write(folder, "picture", "png", PngBytes());
    // Three pixels take nine bytes and BMP rows are padded to a multiple of four, so each row has
    // three bytes of padding.
    Write(folder, "picture", "bmp", testsupport::Bmp24Bytes(3, 2, [](int x, int y) { return RGB(x * 80, y * 255, 7); }));
    Write(folder, "picture", "gif", testsupport::GifBytes(2, 2, {RGB(0, 0, 0), RGB(255, 0, 0)}, {{0, 0, 2, 2, 10, 1, 0, {0, 1, 1, 0}}}));
    Write(folder, "wave", "stereo16", testsupport::MakeWave(2, 16, 8000, 5));
    // The added chunk is an 8-byte head with length 4 and four bytes of content. The count 12
    // keeps the zeros of the length field in the string.
    Write(folder, "wave", "mono8-with-list", testsupport::MakeWave(1, 8, 11025, 3, 1, std::string("LIST\x04\0\0\0abcd", 12)));
    return 0;
}
