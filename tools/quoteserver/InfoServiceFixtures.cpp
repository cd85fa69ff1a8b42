/*
 * Answers information service requests with fixed demo tables. BuildInfoServiceFixture reads the
 * function number from the request's service head and picks the builder for it; each builder
 * passes its column names and rows through Answer to BuildServiceTableAnswer. Nothing is stored
 * between calls, so the same request with the same head is given the same rows. The tables refer
 * to each other by number and name, so a grade or service changed in one has to be changed in the
 * others.
 */
#include "tools/quoteserver/InfoServiceFixtures.h"

#include <cstring>
#include <vector>

#include "tools/quoteserver/ServerAnswers.h"

namespace {

// The service head starts at 24 and its text at 24 + 19 = 43; within the packet the function
// number lies at 28 and the text length at 35.
constexpr size_t kPrefix = 24;
constexpr size_t kHead = 19;

using Rows = std::vector<std::vector<std::string>>;

// The text as a view into the request, valid only as long as the request's bytes. A length beyond
// the packet's end gives an empty text rather than a shortened one: a 50-byte request can hold 7
// bytes of text, so a stated 8 yields nothing.
std::string_view RequestText(std::string_view request) {
    if (request.size() < kPrefix + kHead) return {};
    uint32_t length = 0;
    std::memcpy(&length, request.data() + kPrefix + 11, 4);
    if (length > request.size() - kPrefix - kHead) return {};
    return request.substr(kPrefix + kHead, length);
}

// Cells are matched to columns by position alone, so each row needs its values in the order of the
// column list.
std::string Answer(const RequestHeader& head, int16_t function, const std::vector<std::string>& columns,
                   const Rows& rows) {
    return BuildServiceTableAnswer(head, function, columns, rows);
}

std::string Accepted(const RequestHeader& head, int16_t function, const char* text) {
    return Answer(head, function, {"error_no", "error_info"}, {{"0", text}});
}

// Services 101, 102 and 201 appear again in GradeServices with the same names and sites.
std::string FirmColumns(const RequestHeader& head) {
    return Answer(head, 20054,
                  {"l_service_no", "vc_service_site", "vc_service_name", "vc_service_type", "vc_service_content",
                   "l_color", "l_crc_zx", "l_title"},
                  {
                      {"101", "1", "财经要闻", "1", "每日开盘前的财经要闻与市场综述。", "0", "1", "1"},
                      {"102", "11", "宏观经济", "1", "宏观经济数据的发布与解读。", "0", "1", "1"},
                      {"103", "12", "行业动态", "1", "重点行业的政策与景气变化。", "0", "1", "1"},
                      {"201", "2", "个股研究", "1", "研究员对重点公司的跟踪报告。", "0", "1", "1"},
                      {"202", "21", "机构评级", "1", "各机构对个股的最新评级汇总。", "0", "1", "0"},
                  });
}

std::string Reservations(const RequestHeader& head) {
    return Answer(head, 20105, {"l_reservation_no", "vc_reservation_name", "vc_comments"},
                  {
                      {"3", "专家诊股", "每周一次，由投资顾问为您分析所持股票。"},
                      {"5", "投资策略报告会", "每月一次的投资策略报告会，名额有限。"},
                      {"8", "专属客户经理", "由专属客户经理电话回访，解答交易中的问题。"},
                  });
}

// The last two cells pack a grade as type, number and name: "3|2|银卡会员" is the row of Grades with
// l_rank_type 3 and l_rank_no 2.
std::string UserInfo(const RequestHeader& head) {
    return Answer(head, 20056,
                  {"l_depart_no", "vc_user_no", "vc_user_name", "vc_depart_name", "l_open_star", "l_date_zx",
                   "l_hq_depart", "l_getzx_count", "l_getzx_date", "vc_remind_info", "l_pass", "l_falg",
                   "l_zb_appliction", "l_vip_appliction", "vc_rank_no", "vc_applicate_rank"},
                  {{"0", "demo", "演示用户", "演示营业部", "1", "20240105", "0", "0", "0", "", "1", "0", "1", "1",
                    "3|1|普通会员", "3|2|银卡会员"}});
}

// Each grade's en_index_min equals the en_index_max of the grade before it: 0 to 10, 10 to 50, 50
// to 500. The \x03 bytes divide the agreement into its title and clauses; a hex digit typed
// straight after one would be read as part of the escape.
std::string Grades(const RequestHeader& head) {
    return Answer(head, 20012,
                  {"l_depart_no", "l_rank_no", "c_index_type", "l_rank_type", "vc_rank_name", "en_index_max",
                   "en_index_min", "en_rank_fee", "en_rank_fee1", "en_rank_fee2", "en_rank_fee3", "l_rank_ts",
                   "vc_agreement", "en_commision", "l_level"},
                  {
                      {"0", "1", "1", "3", "普通会员", "10", "0", "0", "0", "0", "0", "0",
                       "普通会员服务协议\x03一、本服务为演示数据。", "0", "1"},
                      {"0", "2", "1", "3", "银卡会员", "50", "10", "1200", "700", "400", "0", "0",
                       "银卡会员服务协议\x03一、本服务为演示数据。\x03二、服务期内可浏览相应栏目。", "0", "2"},
                      {"0", "3", "2", "3", "金卡会员", "500", "50", "3600", "2000", "1100", "0", "0",
                       "金卡会员服务协议\x03一、本服务为演示数据。\x03二、服务期内可浏览全部栏目。", "0", "3"},
                  });
}

// One row for each pair of grade and service, so service 101 comes three times, once under each
// grade.
std::string GradeServices(const RequestHeader& head) {
    const std::vector<std::string> columns = {"l_depart_no",     "l_rank_no",   "vc_rank_name",   "l_service_no",
                                              "l_title",         "vc_service_name", "vc_kind_link", "vc_service_site",
                                              "vc_service_type", "vc_service_content"};
    auto row = [](const char* grade, const char* gradeName, const char* service, const char* title,
                  const char* name, const char* site, const char* content) {
        return std::vector<std::string>{"0", grade, gradeName, service, title, name, "", site, "1", content};
    };
    return Answer(head, 20037, columns,
                  {
                      row("1", "普通会员", "101", "0", "财经要闻", "1", "每日财经要闻与市场综述"),
                      row("2", "银卡会员", "101", "1", "财经要闻", "1", "每日财经要闻与市场综述"),
                      row("2", "银卡会员", "201", "0", "个股研究", "2", "重点公司的跟踪报告"),
                      row("3", "金卡会员", "101", "1", "财经要闻", "1", "每日财经要闻与市场综述"),
                      row("3", "金卡会员", "201", "1", "个股研究", "2", "重点公司的跟踪报告"),
                      row("3", "金卡会员", "301", "1", "专家诊股", "3", "投资顾问的个股诊断"),
                      row("3", "金卡会员", "102", "1", "宏观经济", "11", "宏观经济数据解读"),
                  });
}

}  // namespace

// A packet too short for the service head gives 0, which BuildInfoServiceFixture answers with an
// empty string.
int16_t ServiceRequestFunction(std::string_view request) {
    if (request.size() < kPrefix + kHead) return 0;
    int16_t function = 0;
    std::memcpy(&function, request.data() + kPrefix + 4, 2);
    return function;
}

std::string BuildInfoServiceFixture(const RequestHeader& head, std::string_view request) {
    switch (ServiceRequestFunction(request)) {
    case 20054:
        // The firm's dialog names the department; the frame's list does not.
        if (RequestText(request).find("l_depart_no") == std::string_view::npos) return {};
        // A text whose stated length overruns the packet reads as empty, so such a request also
        // gets no answer here.
        return FirmColumns(head);
    case 20105: return Reservations(head);
    case 20100: return Accepted(head, 20100, "");
    case 20098: return Accepted(head, 20098, "");
    case 20056: return UserInfo(head);
    case 20012: return Grades(head);
    case 20037: return GradeServices(head);
    // The same packed grade as vc_applicate_rank in UserInfo; the two have to agree.
    case 20111: return Answer(head, 20111, {"vc_answer", "vc_applicate_rank"}, {{"1", "3|2|银卡会员"}});
    case 20030: return Accepted(head, 20030, "");
    default: return {};
    }
}
