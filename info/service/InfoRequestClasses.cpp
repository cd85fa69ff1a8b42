/*
 * Defines, for each function of the service, the columns its answer is matched against and the
 * text its request carries. A constructor hands the function number and column names to
 * CInfoRequest, whose ParseAnswer maps the arriving columns onto them. Each BuildText passes
 * FormatText a template that describes a one-row table: the number of names, the row count 1, the
 * names, then the values in the same order. The counts are written by hand, so names, conversions,
 * arguments and the leading number have to change together.
 */
#include "info/service/InfoRequestClasses.h"

// A name's position in this list is the k that Value() and AnswerColumn() take. Case doesn't
// matter in the match, but spelling does, so l_registe_date has to stay as it is.
COperatorListRequest::COperatorListRequest()
    : CInfoRequest(20003, {"vc_operator_no", "vc_operator_name", "l_depart_no", "c_operator_kind", "c_status",
                           "l_registe_date", "l_cancel_date", "vc_passwords", "l_login_times", "l_modipwd_date"}) {}

std::string COperatorListRequest::BuildText(std::string op, int depart, char kind, std::string from, std::string to,
                                            char status, std::string audit, int auditDepart) const {
    // With the defaults the values read ",10000,0,,,a,,0," before the commas are turned: an empty
    // string still takes up its place, which keeps each later value under its own name.
    return FormatText("8,1,vc_operator_no,l_depart_no,c_operator_kind,l_registe_date_begin,l_registe_date_end,"
                      "c_status,vc_audit_no,vc_audit_depart,%s,%d,%c,%s,%s,%c,%s,%d,",
                      op.c_str(), depart, kind, from.c_str(), to.c_str(), status, audit.c_str(), auditDepart);
}

// The order has to stay in step with CRankListRequest::Column, whose enumerators serve as indexes
// into this list.
CRankListRequest::CRankListRequest()
    : CInfoRequest(20012, {"l_depart_no", "l_rank_no", "c_index_type", "l_rank_type", "vc_rank_name",
                           "en_index_max", "en_index_min", "en_rank_fee", "en_rank_fee1", "en_rank_fee2",
                           "en_rank_fee3", "l_rank_ts", "vc_agreement", "en_commision", "l_level"}) {}

std::string CRankListRequest::BuildText(int depart, int rank, char indexType, int rankType, std::string audit,
                                        int auditDepart) const {
    return FormatText("6,1,l_depart_no,l_rank_no,c_index_type,l_rank_type,vc_audit_no,vc_audit_depart,%d,%d,%c,%d,%s,%d,",
                      depart, rank, indexType, rankType, audit.c_str(), auditDepart);
}

// No Column enum goes with this class, so its columns are addressed by plain number:
// vc_service_name is 2 and vc_link is 7.
CServiceDetailRequest::CServiceDetailRequest()
    : CInfoRequest(20018, {"l_service_no", "vc_service_site", "vc_service_name", "vc_service_type",
                           "vc_service_content", "vc_send_time", "vc_sources", "vc_link", "l_color"}) {}

std::string CServiceDetailRequest::BuildText(int service, std::string audit, int auditDepart) const {
    return FormatText("3,1,l_service_no,vc_audit_no,vc_audit_depart,%d,%s,%d,", service, audit.c_str(), auditDepart);
}

COperatorLoginRequest::COperatorLoginRequest()
    : CInfoRequest(20020, {"l_depart_no", "vc_operator_no", "vc_operator_name", "c_status"}) {}

std::string COperatorLoginRequest::BuildText(int depart, std::string op, std::string password) const {
    // The names sent and the columns expected back are separate lists: vc_passwords goes out here
    // but isn't among the answer's columns.
    return FormatText("3,1,l_depart_no,vc_operator_no,vc_passwords,%d,%s,%s,", depart, op.c_str(), password.c_str());
}

CDepartmentListRequest::CDepartmentListRequest()
    : CInfoRequest(20027, {"l_company_no", "l_depart_no", "vc_branch_no", "vc_region_no", "vc_depart_name",
                           "vc_manager", "vc_address", "vc_tel_no", "vc_summary", "l_realcellindex"}) {}

std::string CDepartmentListRequest::BuildText(int company, int depart, std::string branch, std::string region,
                                              std::string audit, int auditDepart) const {
    // The leading 6 counts the names in this literal. A further parameter needs a higher count, a
    // name here, a conversion in the second literal and an argument, all at the same place in the
    // order.
    return FormatText("6,1,l_company_no,l_depart_no,vc_branch_no,vc_region_no,vc_audit_no,vc_audit_depart,"
                      "%d,%d,%s,%s,%s,%d,",
                      company, depart, branch.c_str(), region.c_str(), audit.c_str(), auditDepart);
}

// When the head's result is 0, this pair is parsed like any other table: ParseAnswer returns 1
// whatever error_no holds, and the outcome is read with Value(0, 0) and Value(0, 1). A nonzero
// result with a full error table ends up in GetErrorCode() and GetErrorText() instead.
CRankApplyRequest::CRankApplyRequest() : CInfoRequest(20030, {"error_no", "error_info"}) {}

std::string CRankApplyRequest::BuildText(int depart, std::string user, char feeType, std::string fee,
                                         char applicationType, std::string origin, std::string rank, char state,
                                         char serviceType, int action) const {
    // Four of the ten values are single characters. The fee is a string and goes out just as the
    // caller wrote it, with no number formatting.
    return FormatText("10,1,l_depart_no,vc_user_no,c_fee_type,en_rank_fee,c_application_type,vc_origin_rank,"
                      "vc_rank_no,c_state,c_service_type,l_action_in,%d,%s,%c,%s,%c,%s,%s,%c,%c,%d,",
                      depart, user.c_str(), feeType, fee.c_str(), applicationType, origin.c_str(), rank.c_str(),
                      state, serviceType, action);
}

CRankServiceRequest::CRankServiceRequest()
    : CInfoRequest(20037, {"l_depart_no", "l_rank_no", "vc_rank_name", "l_service_no", "l_title",
                           "vc_service_name", "vc_kind_link", "vc_service_site", "vc_service_type",
                           "vc_service_content"}) {}

std::string CRankServiceRequest::BuildText(int depart, int rank, int service, int title, std::string audit,
                                           int auditDepart) const {
    // Four %d in a row take depart, rank, service and title. Swapping two of them would still
    // compile and ask for something else.
    return FormatText("6,1,l_depart_no,l_rank_no,l_service_no,l_title,vc_audit_no,vc_audit_depart,%d,%d,%d,%d,%s,%d,",
                      depart, rank, service, title, audit.c_str(), auditDepart);
}

CUserServiceRequest::CUserServiceRequest()
    : CInfoRequest(20054, {"l_service_no", "vc_service_site", "vc_service_name", "vc_service_type",
                           "vc_service_content", "l_color", "l_crc_zx", "l_title"}) {}

std::string CUserServiceRequest::BuildText(int depart, std::string user, int crc) const {
    return FormatText("3,1,l_depart_no,vc_user_no,l_crc_zx,%d,%s,%d,", depart, user.c_str(), crc);
}

// The byte length of the site code tells the level: length 1 finds "A" but not "A1". The row
// numbers put into out can go straight to Value(). Unlike GetRow, this clears out even when it
// returns -1.
int CUserServiceRequest::RowsAtLevel(int length, std::vector<int>& out) const {
    out.clear();
    if (!HasAnswer()) return -1;
    for (int row = 0; row < RowCount(); ++row)
        if (static_cast<int>(Value(row, ServiceSite).size()) == length) out.push_back(row);
    return static_cast<int>(out.size());
}

int CUserServiceRequest::ChildRows(const std::string& parent, std::vector<int>& out) const {
    out.clear();
    if (!HasAnswer() || parent.empty()) return -1;
    for (int row = 0; row < RowCount(); ++row) {
        const std::string site = Value(row, ServiceSite);
        // Only direct children pass: for parent "A1", "A12" is taken, "A123" is too long and "B12"
        // has another beginning.
        if (site.size() == parent.size() + 1 && site.compare(0, parent.size(), parent) == 0) out.push_back(row);
    }
    return static_cast<int>(out.size());
}

// Odd spellings such as l_falg and l_vip_appliction are the names the answer's columns are
// compared with. Correcting one here would break the match with an answer that uses it.
CUserInfoRequest::CUserInfoRequest()
    : CInfoRequest(20056, {"l_depart_no", "vc_user_no", "vc_user_name", "vc_depart_name", "l_open_star",
                           "l_date_zx", "l_hq_depart", "l_getzx_count", "l_getzx_date", "vc_remind_info", "l_pass",
                           "l_falg", "l_zb_appliction", "l_vip_appliction", "vc_rank_no", "vc_applicate_rank"}) {}

std::string CUserInfoRequest::BuildText(std::string user) const {
    return FormatText("1,1,vc_user_no,%s,", user.c_str());
}

COperatorRightRequest::COperatorRightRequest()
    : CInfoRequest(20061, {"c_func_type", "vc_operator_no", "l_service_no", "vc_operator_name",
                           "vc_service_name"}) {}

std::string COperatorRightRequest::BuildText(uint8_t funcType, std::string op, int service, std::string audit,
                                             int auditDepart) const {
    // The cast and %d send funcType as a decimal number, so '1' goes out as 49, unlike the codes
    // that other requests send with %c.
    return FormatText("5,1,c_func_type,vc_operator_no,l_service_no,vc_audit_no,vc_audit_depart,%d,%s,%d,%s,%d,",
                      static_cast<int>(funcType), op.c_str(), service, audit.c_str(), auditDepart);
}

// Only a status pair is expected back, read in the same way as for CRankApplyRequest.
CInfoReadRequest::CInfoReadRequest() : CInfoRequest(20096, {"error_no", "error_info"}) {}

std::string CInfoReadRequest::BuildText(int index, std::string date, int service, std::string title) const {
    return FormatText("4,1,l_index_no,l_send_date,l_service_no,vc_zx_title,%d,%s,%d,%s,", index, date.c_str(),
                      service, title.c_str());
}

CAdviceRequest::CAdviceRequest() : CInfoRequest(20098, {"error_no", "error_info"}) {}

std::string CAdviceRequest::BuildText(int depart, std::string user, int service, std::string advice,
                                      std::string tel, std::string mail, int action) const {
    // advice, tel and mail are three strings side by side, so only their order ties each to its
    // name.
    return FormatText("7,1,l_depart_no,vc_user_no,l_service_no,vc_advice,vc_tel_no,vc_e_mail,l_action_in,"
                      "%d,%s,%d,%s,%s,%s,%d,",
                      depart, user.c_str(), service, advice.c_str(), tel.c_str(), mail.c_str(), action);
}

CReservationRequest::CReservationRequest() : CInfoRequest(20100, {"error_no", "error_info"}) {}

std::string CReservationRequest::BuildText(int depart, std::string user, int reservation, std::string tel,
                                           std::string mail, std::string comments, int action) const {
    return FormatText("7,1,l_depart_no,vc_user_no,l_reservation_no,vc_tel_no,vc_e_mail,vc_comments,l_action_in,"
                      "%d,%s,%d,%s,%s,%s,%d,",
                      depart, user.c_str(), reservation, tel.c_str(), mail.c_str(), comments.c_str(), action);
}

CReservationListRequest::CReservationListRequest()
    : CInfoRequest(20105, {"l_reservation_no", "vc_reservation_name", "vc_comments"}) {}

std::string CReservationListRequest::BuildText(int reservation) const {
    // The smallest request here: the default gives "1,1,l_reservation_no,0,", one name and one
    // value.
    return FormatText("1,1,l_reservation_no,%d,", reservation);
}

CRankIndexRequest::CRankIndexRequest() : CInfoRequest(20111, {"vc_answer", "vc_applicate_rank"}) {}

std::string CRankIndexRequest::BuildText(int depart, std::string user, float index) const {
    // %f writes six decimals, so 1.5 is sent as 1.500000.
    return FormatText("3,1,l_depart_no,vc_user_no,en_index,%d,%s,%f,", depart, user.c_str(), static_cast<double>(index));
}
