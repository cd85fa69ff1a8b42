// The information service's functions: one request class each, with the
// columns its answer must bring and its request text.
#pragma once

#include <string>
#include <vector>

#include "info/service/InfoRequest.h"

// Shows the pattern of the classes below: the constructor fixes the function number and expected
// columns, BuildText makes the request text, and parsing and reading come from CInfoRequest.
// BuildText is const and leaves a stored answer alone, so a new request can be prepared while the
// old table is still being read.
class COperatorListRequest : public CInfoRequest {
public:
    COperatorListRequest();
    // Parameters left out are still sent with these defaults; an empty string becomes an empty
    // field.
    std::string BuildText(std::string op = "", int depart = 10000, char kind = '0', std::string from = "",
                          std::string to = "", char status = 'a', std::string audit = "", int auditDepart = 0) const;
    // Gives code that holds only a CInfoRequest a way to get a request text. BuildText can't be
    // called through the base, as its parameters differ from class to class.
    std::string BuildDefaultText() const override { return BuildText(); }
};

class CRankListRequest : public CInfoRequest {
public:
    // Positions in the constructor's column list, not in the answer. Value(row, RankFee) goes
    // through AnswerColumn(7) and finds the fee wherever the server placed it; GetCell(row,
    // RankFee) would be right only if the answer kept this order.
    enum Column { DepartNo, RankNo, IndexType, RankType, RankName, IndexMax, IndexMin, RankFee, RankFee1, RankFee2,
                  RankFee3, RankTs, Agreement, Commision, Level };
    CRankListRequest();
    std::string BuildText(int depart = 10000, int rank = 0, char indexType = '0', int rankType = 3,
                          std::string audit = "", int auditDepart = 0) const;
    std::string BuildDefaultText() const override { return BuildText(); }
};

class CServiceDetailRequest : public CInfoRequest {
public:
    CServiceDetailRequest();
    std::string BuildText(int service = 0, std::string audit = "", int auditDepart = 0) const;
    std::string BuildDefaultText() const override { return BuildText(); }
};

// The answer is expected to bring the operator's department, number, name and status, at positions
// 0 to 3 for Value().
class COperatorLoginRequest : public CInfoRequest {
public:
    COperatorLoginRequest();
    std::string BuildText(int depart = 10000, std::string op = "", std::string password = "") const;
    std::string BuildDefaultText() const override { return BuildText(); }
};

class CDepartmentListRequest : public CInfoRequest {
public:
    CDepartmentListRequest();
    std::string BuildText(int company = 1, int depart = 10000, std::string branch = "", std::string region = "",
                          std::string audit = "", int auditDepart = 0) const;
    std::string BuildDefaultText() const override { return BuildText(); }
};

class CRankApplyRequest : public CInfoRequest {
public:
    CRankApplyRequest();
    // fee, origin and rank default to "0" rather than to an empty string, so a default request
    // carries zeros in those three fields.
    std::string BuildText(int depart = 10000, std::string user = "", char feeType = '0', std::string fee = "0",
                          char applicationType = '3', std::string origin = "0", std::string rank = "0",
                          char state = '1', char serviceType = '1', int action = 1) const;
    std::string BuildDefaultText() const override { return BuildText(); }
};

class CRankServiceRequest : public CInfoRequest {
public:
    // Enumerators belong to their own class: ServiceSite is 7 here but 1 in CUserServiceRequest,
    // so one taken from the wrong class compiles and reads another column.
    enum Column { DepartNo, RankNo, RankName, ServiceNo, Title, ServiceName, KindLink, ServiceSite, ServiceType,
                  ServiceContent };
    CRankServiceRequest();
    std::string BuildText(int depart = 10000, int rank = 0, int service = 0, int title = 0, std::string audit = "",
                          int auditDepart = 0) const;
    std::string BuildDefaultText() const override { return BuildText(); }
};

// The rows form a tree through their site codes, one byte more for each level down. RowsAtLevel(1,
// out) gives the rows with one-byte codes, and ChildRows with the site code of such a row gives
// those directly beneath it. Both work on the last parsed answer.
class CUserServiceRequest : public CInfoRequest {
public:
    enum Column { ServiceNo, ServiceSite, ServiceName, ServiceType, ServiceContent, Color, CrcZx, Title };
    CUserServiceRequest();
    std::string BuildText(int depart = 10000, std::string user = "", int crc = 0) const;
    std::string BuildDefaultText() const override { return BuildText(); }
    // Rows whose site code is length bytes long; -1 without an answer.
    int RowsAtLevel(int length, std::vector<int>& out) const;
    // Rows one level under parent (one byte longer, beginning with it); -1
    // without an answer or for an empty parent.
    int ChildRows(const std::string& parent, std::vector<int>& out) const;
};

class CUserInfoRequest : public CInfoRequest {
public:
    // Sixteen enumerators stand for the sixteen names in the constructor. Inserting into one list
    // but not the other shifts every column after that point.
    enum Column { DepartNo, UserNo, UserName, DepartName, OpenStar, DateZx, HqDepart, GetzxCount, GetzxDate,
                  RemindInfo, Pass, Falg, ZbApplication, VipApplication, RankNo, ApplicateRank };
    CUserInfoRequest();
    std::string BuildText(std::string user = "") const;
    std::string BuildDefaultText() const override { return BuildText(); }
};

class COperatorRightRequest : public CInfoRequest {
public:
    COperatorRightRequest();
    // funcType is a number, not a character code like kind or status in COperatorListRequest; the
    // default sends 0.
    std::string BuildText(uint8_t funcType = 0, std::string op = "", int service = 0, std::string audit = "",
                          int auditDepart = 0) const;
    std::string BuildDefaultText() const override { return BuildText(); }
};

class CInfoReadRequest : public CInfoRequest {
public:
    CInfoReadRequest();
    std::string BuildText(int index = 0, std::string date = "", int service = 0, std::string title = "") const;
    std::string BuildDefaultText() const override { return BuildText(); }
};

class CAdviceRequest : public CInfoRequest {
public:
    CAdviceRequest();
    // action is sent last, as l_action_in, and is 1 unless the caller says otherwise, as in
    // CRankApplyRequest and CReservationRequest.
    std::string BuildText(int depart = 10000, std::string user = "", int service = 0, std::string advice = "",
                          std::string tel = "", std::string mail = "", int action = 1) const;
    std::string BuildDefaultText() const override { return BuildText(); }
};

class CReservationRequest : public CInfoRequest {
public:
    CReservationRequest();
    std::string BuildText(int depart = 10000, std::string user = "", int reservation = 0, std::string tel = "",
                          std::string mail = "", std::string comments = "", int action = 1) const;
    std::string BuildDefaultText() const override { return BuildText(); }
};

class CReservationListRequest : public CInfoRequest {
public:
    // Value(row, ReservationName) gives the name that goes with the number in Value(row,
    // ReservationNo) of the same row.
    enum Column { ReservationNo, ReservationName, Comments };
    CReservationListRequest();
    std::string BuildText(int reservation = 0) const;
    std::string BuildDefaultText() const override { return BuildText(); }
};

class CRankIndexRequest : public CInfoRequest {
public:
    enum Column { Answer, ApplicateRank };
    CRankIndexRequest();
    // index is the one floating-point parameter among these requests; the default is sent as
    // 0.000000.
    std::string BuildText(int depart = 10000, std::string user = "", float index = 0.0f) const;
    std::string BuildDefaultText() const override { return BuildText(); }
};
