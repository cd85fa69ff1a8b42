/*
 * Holds the function pointers and shared objects through which other code asks for information
 * lists without including the dialogs. It also turns a featured-information answer into such a
 * list: OpenFeaturedInfoReply reads the items, filters them by stock code, takes the titles from
 * the path text and passes the result to the installed opener. With no shower or opener installed,
 * the forwarding functions return false.
 */
#include "info/InfoListShow.h"

#include <cstring>

#include "app/InfoPathFields.h"
#include "app/StockCode.h"
#include "data/MarketType.h"
#include "platform/ByteReader.h"

namespace {
InfoRecordListShower g_shower = nullptr;
InfoTreePageOpener g_opener = nullptr;

constexpr int kFeaturedInfoKind = 101;
constexpr int kInfoReplyPath = 32;
constexpr int kInfoReplyBody = 420;  // after the i32 body length at 416
}  // namespace

std::string InfoReplyPathText(const BYTE* answer, int length) {
    // The text must end before offset 416, so at most 384 bytes are read. An answer of 100 bytes
    // leaves 68, and one of 32 or fewer gives an empty string; strnlen copes with a missing
    // terminator.
    const int end = length < kInfoReplyBody - 4 ? length : kInfoReplyBody - 4;
    if (!answer || end <= kInfoReplyPath) return {};
    const char* text = reinterpret_cast<const char*>(answer + kInfoReplyPath);
    return std::string(text, strnlen(text, static_cast<size_t>(end - kInfoReplyPath)));
}

CPaneRequests& FeaturedInfoRequests() {
    static CPaneRequests requests;
    return requests;
}

bool OpenFeaturedInfoReply(const CommNotify* record, const BYTE* answer, int length) {
    std::vector<InfoItem> items;
    // The 16 bytes cover the 8-byte stock code read at offset 8 below.
    if (!answer || length < 16 || !ProcessInfoIndexReply(kFeaturedInfoKind, record, &items, nullptr) || items.empty())
        return false;
    const StockCode code = LoadUnaligned<StockCode>(answer + 8);
    if (MarketClassOf(code.m_wMarket) == kMarketClassStocks) {
        // Built with an explicit length, so the code field needs no terminator.
        const std::string six(code.m_szCode, sizeof code.m_szCode);
        std::erase_if(items, [&](const InfoItem& item) { return InfoItemTitle(item).find(six) == std::string::npos; });
    }
    // The filter removed everything: the reply still counts as taken, so the caller gets true
    // although no page opens.
    if (items.empty()) return true;
    const InfoPathFields fields = SplitInfoPathFields(InfoReplyPathText(answer, length).c_str());
    InfoTreePageList list;
    list.pathKey = fields.format;
    list.title = fields.provider + "-" + fields.key;
    list.listName = fields.provider;
    list.listText = fields.key;
    list.treeFile = fields.iniFile;
    list.entries = std::move(items);
    OpenInfoTreePageList(list);
    return true;
}

InfoRecordListShower SetInfoRecordListShower(InfoRecordListShower shower) {
    const InfoRecordListShower previous = g_shower;
    g_shower = shower;
    return previous;
}

bool ShowInfoRecordList(CWnd* owner, const char* title, const char* listName, const std::vector<BYTE>& records,
                        int mode) {
    return g_shower && g_shower(owner, title, listName, records, mode);
}

InfoTreePageOpener SetInfoTreePageOpener(InfoTreePageOpener opener) {
    const InfoTreePageOpener previous = g_opener;
    g_opener = opener;
    return previous;
}

bool OpenInfoTreePageList(const InfoTreePageList& list) { return g_opener && g_opener(list); }

InfoWindowOpeners& GetInfoWindowOpeners() {
    // Made on the first call, so an installer need not care about the order in which static
    // objects are set up.
    static InfoWindowOpeners openers;
    return openers;
}

HWND& BrowseDialogWindow() {
    static HWND window = nullptr;
    return window;
}
