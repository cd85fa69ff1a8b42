// The information server's side of the publishing window, as the loopback
// server plays it. A submission (0x0C06) is kept and answered with the
// 0x0C06 reply (which the server sends on every link). The window's list requests (0x0502 of the tree file
// "ServiceTree.ini", packed in its 0x8FFE) list the kept items of the
// requested column, unreviewed, under the publisher's number and
// department 0 (the demo login names no department); a content request
// (0x0503) gets the item's body and attachment lines, an attachment
// request (0x0507) the attachment's bytes. The columns and departments the
// window takes from "Action=" texts (0x0C0A) are sent to a window by its
// key on a command, since the window asks for none.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace quoteserver {

class PublishedItems {
public:
    // The demo's columns: service number and name.
    struct Column {
        int32_t number;
        const char* name;
    };
    static const std::vector<Column>& Columns();

    // The reply to a submission packet (the 20-byte head, then the data);
    // empty for a packet that is none or is cut short (nothing kept then).
    std::string Submit(const std::string& packet);
    // The answer to a list, content or attachment request of the publishing
    // window; empty when the request is none of them (other windows' tree
    // requests are the store's) or names nothing kept.
    std::string Answer(const std::string& request);
    // The "Action=getdepartment" and "Action=getservicedetail" texts for the
    // window of that key.
    static std::vector<std::string> ColumnTexts(uint32_t key);
    size_t Count() const;
    // The newest kept item's content up to its first zero byte (the body,
    // then the first attachment line's name).
    std::string LastBody() const;

private:
    struct Item {
        std::string entry;    // the 256-byte title entry as listed
        std::string content;  // body, CR LF, attachment lines
        std::vector<std::string> attachments;
    };
    mutable std::mutex m_lock;
    std::vector<Item> m_items;
};

}  // namespace quoteserver
