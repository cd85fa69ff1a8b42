// News feeds and the light XML tree under them: any bytes load into a tree
// no deeper than the limit, or fail with a reason and an empty tree; the
// feed gives one item per "item" element in document order (none for a
// document that failed), each title and link the trimmed text of the item's
// last such child; parsing the same bytes twice gives the same items.
//
// Input: the feed.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "info/rss/RSSChannel.h"
#include "platform/ui/XmlDocument.h"

namespace {

struct Expected {
    std::string title;
    std::string link;
};

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void Walk(const xml::XmlNode& node, size_t depth, size_t& deepest, std::vector<Expected>& items) {
    deepest = std::max(deepest, depth);
    if (node.kind == xml::NodeKind::Element) FUZZ_CHECK(!node.name.empty());
    if (node.kind != xml::NodeKind::Element && node.kind != xml::NodeKind::Document)
        FUZZ_CHECK(node.children.empty());
    if (node.kind == xml::NodeKind::Element && node.name == "item") {
        Expected item;
        for (const xml::XmlNode& child : node.children) {
            if (child.kind != xml::NodeKind::Element) continue;
            if (child.name == "title") item.title = Trimmed(child.Text());
            if (child.name == "link") item.link = Trimmed(child.Text());
        }
        items.push_back(std::move(item));
    }
    for (const xml::XmlNode& child : node.children) Walk(child, depth + 1, deepest, items);
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::Text(data, size);
    xml::XmlDocument document;
    const bool loaded = document.Load(bytes, CRSSChannel::kMaxFeedBytes);
    const RSSItemList items = CRSSChannel::ParseFeed(bytes);
    if (!loaded) {
        FUZZ_CHECK(!document.Error().empty());
        FUZZ_CHECK(document.Root().children.empty());
        FUZZ_CHECK(items.empty());
        return 0;
    }
    FUZZ_CHECK(document.Error().empty());
    size_t deepest = 0;
    std::vector<Expected> expected;
    Walk(document.Root(), 0, deepest, expected);
    // The document node, at most kMaxDepth levels of elements, then text.
    FUZZ_CHECK(deepest <= xml::XmlDocument::kMaxDepth + 1);
    FUZZ_CHECK(items.size() == expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        FUZZ_CHECK(std::string(items[i]->title.view()) == expected[i].title);
        FUZZ_CHECK(std::string(items[i]->link.view()) == expected[i].link);
    }
    const RSSItemList again = CRSSChannel::ParseFeed(bytes);
    FUZZ_CHECK(again.size() == items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        FUZZ_CHECK(again[i]->description == items[i]->description);
        FUZZ_CHECK(again[i]->pubDate == items[i]->pubDate);
        FUZZ_CHECK(again[i]->author == items[i]->author);
        FUZZ_CHECK(again[i]->category == items[i]->category);
    }
    return 0;
}
