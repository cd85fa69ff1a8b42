/*
 * Downloads an RSS feed and turns its XML into a list of CRSSItem objects. Fetch gets the bytes
 * and hands them to Parse, which walks the whole element tree and lets ParseItem build an item at
 * each "item" element. Both empty m_items first, so a failure leaves no items of an earlier feed.
 * ParseFeed takes the same path without the download or the stored copy.
 */
#include "info/rss/RSSChannel.h"

#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "comm/HttpSession.h"
#include "info/rss/RSSDate.h"
#include "platform/AtomicFile.h"
#include "platform/ui/XmlDocument.h"

namespace {

// The fields an item takes from its children, by the child's name.
CString* ItemField(CRSSItem& item, const std::string& name) {
    if (name == "title") return &item.title;
    if (name == "description") return &item.description;
    if (name == "link") return &item.link;
    if (name == "author") return &item.author;
    if (name == "category") return &item.category;
    if (name == "pubDate") return &item.pubDate;
    return nullptr;
}

// Leading and trailing white space of an element's text (line breaks and
// indentation around a title) is not part of it.
CString Trimmed(const std::string& text) {
    CString value(text);
    value.Trim(" \t\r\n");
    return value;
}

// The result of the write is not looked at, so a copy that cannot be stored does not make the
// fetch fail.
void KeepLastGoodFeed(std::string_view bytes) {
    const CString path = GetDirectory(DIR_RSS_ITEM_DATA) + CRSSChannel::kFeedFileName;
    CreateDirectoryForFile(path.GetString(), TRUE);
    atomicfile::WriteFile(path.view(), bytes);
}

}  // namespace

CRSSChannel::CRSSChannel(const char* address, HttpProgressSink* sink) { Fetch(address, sink); }

CRSSChannel::~CRSSChannel() {
    while (!m_items.empty()) m_items.pop_back();
}

int CRSSChannel::Fetch(const char* address, HttpProgressSink* sink) {
    m_items.clear();
    if (!address || !*address) return 0;
    CHttpSession session;
    if (session.Open(sink) != 0) return 0;
    CString url(address);
    std::string body;
    const int result = session.GetWithRetry(url, body, sink, 1);
    session.Close();
    if (result != CHttpSession::kDone) return 0;
    // Parsing comes before storing, so bytes that are no document do not replace the stored feed.
    if (!Parse(body)) return 0;
    KeepLastGoodFeed(body);
    return 1;
}

bool CRSSChannel::Parse(std::string_view bytes) {
    m_items.clear();
    xml::XmlDocument document;
    if (!document.Load(bytes, kMaxFeedBytes)) return false;
    m_depth = 0;
    ParseNode(document.Root());
    return true;
}

void CRSSChannel::ParseNode(const xml::XmlNode& node) {
    ++m_depth;
    if (node.kind == xml::NodeKind::Element && node.name == "item") ParseItem(node);
    // The walk goes on into an item's own children, which is how nested items are found.
    for (const xml::XmlNode& child : node.children) ParseNode(child);
    --m_depth;
}

void CRSSChannel::ParseItem(const xml::XmlNode& node) {
    auto item = std::make_unique<CRSSItem>();
    for (const xml::XmlNode& child : node.children) {
        if (child.kind != xml::NodeKind::Element) continue;
        CString* field = ItemField(*item, child.name);
        if (!field) continue;
        *field = Trimmed(child.Text());
        // The pointer tells which field was just filled; only the date is normalised. When a child
        // name occurs twice, the later one overwrites the earlier.
        if (field == &item->pubDate) *field = NormalizeRSSDate(*field);
    }
    m_items.push_back(std::move(item));
}

RSSItemList CRSSChannel::ParseFeed(std::string_view bytes) {
    CRSSChannel channel;
    channel.Parse(bytes);
    // Items() returns a reference, so the move is needed to hand the items out before the local
    // channel is destroyed.
    return std::move(channel.Items());
}
