// CRSSChannel: the news items of one feed. Constructed with the feed's
// address it downloads the document, parses it and keeps one CRSSItem per
// "item" element anywhere in the document, in document order (an item
// inside an item gives two, the outer first). Channel elements, Atom
// entries and anything else give nothing.
//
// A feed longer than kMaxFeedBytes, one that is no well-formed XML, or one
// that fails to download leaves the list empty. Each channel parses its own
// bytes; a feed that parsed is also kept as RSSItemData\Lumefeed.xml,
// replaced as a whole, so concurrent fetches never mix their bytes.
#pragma once

#include <string_view>

#include "info/rss/RSSItem.h"
#include "platform/CString.h"

class HttpProgressSink;
namespace xml {
struct XmlNode;
}

class CRSSChannel {
public:
    static constexpr size_t kMaxFeedBytes = 0x100000;
    static constexpr const char* kFeedFileName = "Lumefeed.xml";

    CRSSChannel(const char* address, HttpProgressSink* sink);
    ~CRSSChannel();
    CRSSChannel(const CRSSChannel&) = delete;
    CRSSChannel& operator=(const CRSSChannel&) = delete;

    // 1 when the feed was downloaded and parsed, 0 when either failed.
    int Fetch(const char* address, HttpProgressSink* sink);
    // Parses a feed's bytes in place of the items held; false when they
    // are too long or no document.
    bool Parse(std::string_view bytes);

    RSSItemList& Items() { return m_items; }

    // The items of a feed's bytes, without a download; empty when they are
    // too long or no document.
    static RSSItemList ParseFeed(std::string_view bytes);

private:
    CRSSChannel() = default;

    void ParseNode(const xml::XmlNode& node);
    void ParseItem(const xml::XmlNode& node);

    RSSItemList m_items;
    int m_depth = 0;
};
