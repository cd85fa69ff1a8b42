// Answer packets of the loopback quote server, built from a small market
// table: the login answer, the market initialisation package (257), the
// account answer (259), real-time records (0x0A10) and the zlib wrapper.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/RequestHeader.h"

struct ServerMarket {
    std::string name;
    uint16_t type = 0;
    std::vector<std::string> kindNames;
    std::vector<std::pair<std::string, std::string>> codes;  // code, name
    uint32_t date = 20260102;
};

// The default table: Shanghai (0x1100) and Shenzhen (0x1200), two kinds and
// three codes each.
std::vector<ServerMarket> DemoMarkets();

struct LoginAnswerFields {
    uint16_t serverType = 258;
    int32_t serverId = 1;
    uint16_t loginKind = 258;
    uint16_t flags = 0x0009;  // also the served-market mask: stocks and futures
    int16_t result = 0;
    std::string text;         // the system configuration text
};
std::string BuildLoginAnswer(const LoginAnswerFields& fields);
// The user server's login answer as a data answer: type 258 (a login
// answer on the data path) with login kind 2059, the other fields as given.
std::string BuildUserServerLoginAnswer(LoginAnswerFields fields);

// The answer head of a request: type, index and key echoed, count 0.
RequestHeader AnswerHeadFor(const RequestHeader& request, uint16_t type);

// The code-table package: per market the 32-byte head, 80-byte kind
// descriptors and 32-byte code records (name, code, previous close, 0).
std::string BuildMarketPackage(const RequestHeader& request, const std::vector<ServerMarket>& markets);
std::string BuildAccountAnswer(const RequestHeader& request, std::string_view user, int32_t days);
// One record per requested code: a 32-byte head (the code, then the
// record's index as a 32-bit value, then zeros) and a body of the code's
// real-time body size whose bytes are 0xA0 + (index & 15). countOverride,
// when not 0, is written as the count instead of the real number.
std::string BuildRealtimeAnswer(const RequestHeader& request, const std::vector<StockCode>& codes,
                                int16_t countOverride = 0);
// The 0x8001 wrapper: head, the zlib stream, and one trailing byte (the
// total is P + 13). claimedU, when not 0, replaces the true size.
std::string WrapCompressed(std::string_view answer, int32_t claimedU = 0);

// The information service's list of the user's services (asked with a
// service request 0x0C0A): column names, rows and the list's stamp, sent in
// the first column "l_crc_zx". A request that already carries the stamp is
// answered "-1" (unchanged).
struct InfoServiceList {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    std::string stamp = "1";
};
// Two groups (资讯, 公告) of two services each.
InfoServiceList DemoInfoServices();
// The stamp a service list request carries (its sixth text field), or ""
// when the request is no such request.
std::string ServiceRequestStamp(std::string_view request);
// Answer 3082 to a service request: the request's key at 4, the body's
// length at 16, then the service answer (16-byte head with its check value,
// 19-byte service head, row text).
std::string BuildServiceListAnswer(const RequestHeader& request, const InfoServiceList& list, bool unchanged);
// Answer 3082 carrying one service table of the function (result 0: a
// table; else the server's error table).
std::string BuildServiceTableAnswer(const RequestHeader& request, int16_t function,
                                    const std::vector<std::string>& columns,
                                    const std::vector<std::vector<std::string>>& rows, int32_t result = 0);
// The information tree's announcement (3332) with an empty body.
std::string BuildInfoTreeNotice();

// A real-time commentary push (0x0A08) of kind 263 with two entries: a text
// entry and one that only shows its title with a link to the full item.
std::string BuildDemoCommentaryPush();
// A server notice (260) of the message kind (14 at 4, 0x0F01 at 8) with the
// text, which the terminal shows in its message pop-up.
std::string BuildMessageNotice(const std::string& text);
// A pushed information item (0x0906): the 340-byte record with the item's
// file at 20, its date and time at 87 and 91, the title (at most 63 bytes)
// at 95 and service 0 (free for everybody) at 283.
std::string BuildPushedInfoItem(const std::string& title);
