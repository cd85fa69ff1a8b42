// The information tree: the server announces it (3332), the road asks the
// information service for the user's service list with the stamp of the
// page it holds, and the list (3082) rebuilds the left information page,
// the "_系统信息_" entries of InfoTree.ini and the service catalogue.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/DeliveryGate.h"
#include "app/DirectoryTable.h"
#include "app/InfoServiceTable.h"
#include "app/LoginValues.h"
#include "app/MainProfile.h"
#include "app/ServerFileNames.h"
#include "app/TextFileWriter.h"
#include "app/ui/ProgramGlobals.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "comm/InfoItemTemplates.h"
#include "comm/ServicePacket.h"
#include "data/DataBuffer.h"
#include "frames/InfoTreeAnswer.h"
#include "comm/RequestSending.h"
#include "frames/DlgToolBarInfoTree.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/IniFile.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr WORD kInfoTreeData = 3332;
constexpr int16_t kServiceListFunction = 20054;
constexpr int kBodyOffset = 20;
constexpr const char* kServiceListTemplate = "2,1,\r\nvc_user_no,l_crc_zx,\r\n%s,%d,\r\n";
constexpr const char* kPageSuffix = "leftinfo.htm";
constexpr const char* kStampSection = "LastUpdated";
constexpr const char* kSystemSection = "_系统信息_";
constexpr const char* kNoGradeText = "您没有申请任何Sorvik等级，无法浏览资讯内容。";

using Columns = std::map<std::string, std::vector<std::string>>;

// The body of a 3332 or 3082 answer: the bytes from 20 whose length is the
// 32-bit value at 16; empty when it does not fit the answer.
std::string_view AnswerBody(const BYTE* answer, int length) {
    // Subtracting from the length keeps the test below free of overflow: a 30-byte answer can hold
    // a body of at most 10 bytes. The view points into the answer and is valid only as long as the
    // answer is.
    if (length < kBodyOffset) return {};
    const int32_t body = LoadUnaligned<int32_t>(answer + 16);
    if (body < 0 || body > length - kBodyOffset) return {};
    return {reinterpret_cast<const char*>(answer + kBodyOffset), static_cast<size_t>(body)};
}

void TellUserGradeDialog(const CommNotify* record) {
    const HWND dialog = UserGradeWindowSlot();
    if (dialog && ::IsWindow(dialog))
        ::SendMessage(dialog, g_uMsgCommData, 0, reinterpret_cast<LPARAM>(record));
}

void PassToBusinessContainer(std::string_view body) {
    const HWND container = BusinessContainerWindowSlot();
    if (!container || !::IsWindow(container)) return;
    // The size counts the two 4-byte header fields and the body but not the closing zero byte. A
    // body of 10 bytes gives a size of 18 in a block of 19. SendMessage returns only after the
    // window has handled the message, so the local block lives long enough.
    const int32_t size = static_cast<int32_t>(body.size()) + 8;
    std::vector<BYTE> block(body.size() + 9, 0);
    const int32_t kind = 35;
    std::memcpy(block.data(), &kind, 4);
    std::memcpy(block.data() + 4, &size, 4);
    if (!body.empty()) std::memcpy(block.data() + 8, body.data(), body.size());
    ::SendMessage(container, g_uMsgZolpetr, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(block.data()));
}

// The grade's page name; false (nothing to write) for a grade that is no
// plain file name.
bool PagePath(const CString& grade, CString& path) {
    // The grade becomes part of a file name, so it must not carry a path. An empty grade is
    // allowed and gives the page name without a prefix.
    if (!grade.IsEmpty() && !IsSafeServerFileName(grade.GetString(), "information grade")) return false;
    path = GetDirectory(DIR_SETTING) + grade + kPageSuffix;
    return true;
}

// Uses the page's file name as the key, so each grade keeps a stamp of its own.
CString StampKey(const CString& grade) { return grade + kPageSuffix; }

// The page is made from the server's cells: it goes through the delivery
// gate like a delivered page (marked foreign, never over the trader's files).
void WritePage(const CString& page, std::string_view text) {
    delivery::Write(3082, GetDirectory(DIR_SETTING), path::FileName(page.view()), text);
}

// Columns of one answer may differ in length, so the row is checked against this column. Null
// means that the column or the row is missing.
const std::string* Cell(const Columns& columns, const char* column, size_t row) {
    const auto it = columns.find(column);
    if (it == columns.end() || row >= it->second.size()) return nullptr;
    return &it->second[row];
}

// An empty cell counts as missing and gets the fallback too.
std::string CellOr(const Columns& columns, const char* column, size_t row, const char* fallback) {
    const std::string* cell = Cell(columns, column, row);
    return cell && !cell->empty() ? *cell : fallback;
}

// "#RRGGBB" from the program's colour number (blue in the high byte).
std::string ColourText(const std::string& number) {
    // Room for six digits and the NUL; the mask keeps the number to six digits. The pairs are then
    // swapped: 255 prints as 0000FF and becomes #FF0000.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(std::atoi(number.c_str())) & 0xFFFFFFu);
    return std::string("#") + hex[4] + hex[5] + hex[2] + hex[3] + hex[0] + hex[1];
}

// The first whole character of a position code.
std::string FirstCharacter(const std::string& code) { return code.substr(0, gbk::CharLength(code, 0)); }

// One heading of the tree with its services, each a single string of fields joined by "|".
struct TreeGroup {
    std::string name;
    std::vector<std::string> services;
};

}  // namespace

HWND& BusinessContainerWindowSlot() {
    static HWND window = nullptr;
    return window;
}

// Handles both steps of the exchange: an announcement leads to a request, and any other type is
// read as the service list. True is returned only for a list that belongs to this road.
bool HandleInfoTreeAnswer(uint32_t roadHandle, WORD type, const CommNotify* record, const BYTE* answer, int length) {
    if (!record || !answer) return false;
    const std::string_view body = AnswerBody(answer, length);
    if (type == kInfoTreeData) PassToBusinessContainer(body);
    TellUserGradeDialog(record);
    if (type != kInfoTreeData) {
        // Bytes 4 to 7 carry the handle of the asking road, so an answer meant for another road is
        // left to it.
        if (length < 8 || LoadUnaligned<uint32_t>(answer + 4) != roadHandle) return false;
        Columns columns;
        std::string error;
        if (!body.empty() && CheckServiceAnswer(columns, reinterpret_cast<const BYTE*>(body.data()),
                                                static_cast<int>(body.size()), error) == 0)
            BuildInfoTreePage(columns);
        // The answer was this road's own, so it counts as handled even when its content was
        // rejected and the page stays as it is.
        return true;
    }
    CCommConnection* connection = GetCommManager() ? GetCommManager()->FindConnectionByHandle(record->m_hConnection)
                                                   : nullptr;
    if (!connection) return false;
    const CString grade = GetLoginValues().UserGroupText();
    // With no stamp stored, "0" is sent.
    const CString stamp = GetPrivateProfileCString(kStampSection, StampKey(grade).GetString(), "0", GetMainProfilePath());
    CString page;
    // The waiting text is written only when no page exists yet, so a page already held stays
    // readable while the new list is on its way.
    if (PagePath(grade, page) && !files::IsFile(page.GetString())) WritePage(page, "正在下载,请稍候......");
    RefillInfoTreeBar(FALSE);
    DataBuffer request;
    const int size = BuildServiceRequest({GetLoginUser(connection).GetString(), stamp.GetString()},
                                         kServiceListTemplate, request, roadHandle, kServiceListFunction);
    if (size > 0) connection->Send(request.GetData(), static_cast<DWORD>(size));
    return false;
}

// Rebuilds the page, the catalogue and the InfoTree.ini entries from one list. The rows are read
// twice: first the groups, whose position code is one character, then the services, whose longer
// code begins with their group's character.
void BuildInfoTreePage(const ServiceColumns& received) {
    const CString grade = GetLoginValues().UserGroupText();
    CString page;
    if (!PagePath(grade, page)) return;
    if (grade.IsEmpty()) {
        CString text = GetPrivateProfileCString("TW_ZXINFO_HELP", "NO_ZIXUN_INFO", kNoGradeText, GetMainProfilePath());
        // The default above covers a missing key; this covers a key that is present but empty.
        if (text.IsEmpty()) text = kNoGradeText;
        WritePage(page, text.view());
        return;
    }
    if (received.size() < 2) {
        WritePage(page, "");
        return;
    }
    // A copy is needed because the [] lookups below may add columns. References to its columns
    // stay valid, since inserting into a std::map does not move the existing elements.
    Columns columns = received;
    const std::vector<std::string>& stamps = columns["l_crc_zx"];
    if (!stamps.empty()) {
        // Must stay ahead of ClearCatalogue, since a current page comes with no new rows to fill
        // the catalogue again.
        if (stamps.front() == "-1") return;  // the page held is current
        WritePrivateProfileString(kStampSection, StampKey(grade).GetString(), stamps.front().c_str(),
                                  GetMainProfilePath());
    }
    CInfoServiceTable& catalogue = GetInfoServiceTable();
    catalogue.ClearCatalogue();
    for (const char* optional : {"c_view_type", "vc_link", "l_reservation_no"}) columns[optional];
    for (const char* required : {"l_service_no", "vc_service_name", "l_color", "l_title", "vc_service_site"})
        if (!columns.count(required)) return;
    const std::vector<std::string>& sites = columns["vc_service_site"];
    if (sites.empty()) return;
    // The rows are counted by the site column, so the lengths of the others are kept to test each
    // row before it is read.
    const size_t names = columns["vc_service_name"].size(), numbers = columns["l_service_no"].size();
    const size_t colours = columns["l_color"].size();

    std::map<std::string, size_t> groupOfCode;  // position code -> index into groups
    std::vector<TreeGroup> groups;
    for (size_t row = 0; row < sites.size(); ++row) {
        const std::string& code = sites[row];
        // Only codes of exactly one character pass, for example "A" but not "A1". A double-byte
        // character still counts as one.
        if (code.empty() || FirstCharacter(code).size() != code.size()) continue;
        if (row >= names || row >= numbers || columns["vc_service_name"][row].empty()) continue;
        const std::string& name = columns["vc_service_name"][row];
        // If a code appears twice, the later group takes all its services, and the earlier one
        // stays empty and is not shown.
        groupOfCode[code] = groups.size();
        groups.push_back({name, {}});
        if (!catalogue.FindGroupRecord(name)) catalogue.SetGroupRecord(name, {});
    }
    std::vector<size_t> order;  // groups in the order their first service came
    const CString treeIni = GetDirectory(DIR_SETTING) + "InfoTree.ini";
    int32_t running = 0;
    std::vector<std::pair<std::string, std::string>> entries;  // "_系统信息_" keys, written at once
    // A separate pass, so a service may stand before its group in the list and still find it.
    for (size_t row = 0; row < sites.size(); ++row) {
        const std::string& code = sites[row];
        if (code.empty() || FirstCharacter(code).size() == code.size()) continue;
        if (row >= names || row >= numbers || row >= colours || columns["vc_service_name"][row].empty()) continue;
        const auto group = groupOfCode.find(FirstCharacter(code));
        if (group == groupOfCode.end()) continue;
        std::vector<std::string>& services = groups[group->second].services;
        // Records a group once, at its first service. Groups without services never enter the
        // order and so do not appear on the page.
        if (services.empty()) order.push_back(group->second);
        const std::string& name = columns["vc_service_name"][row];
        const std::string& number = columns["l_service_no"][row];
        const std::string showType = CellOr(columns, "c_view_type", row, "1");
        const std::string reservation = CellOr(columns, "l_reservation_no", row, "0");
        const std::string link = CellOr(columns, "vc_link", row, "about:blank");
        const std::string title = CellOr(columns, "l_title", row, "1");
        // The field order is fixed: name, number, colour, show type, reservation, link, title. A
        // service with empty optional cells ends in "|1|0|about:blank|1".
        services.push_back(name + "|" + number + "|" + ColourText(columns["l_color"][row]) + "|" + showType + "|" +
                           reservation + "|" + link + "|" + title);
        // Number 12 gives the value 12\12;12\%s, where the %s is stored as plain text and not
        // filled in here.
        entries.emplace_back(name, number + "\\" + number + ";" + number + "\\%s");
        const int32_t serviceNumber = std::atoi(number.c_str());
        catalogue.SetServiceRecord(name, {serviceNumber, "", std::atoi(reservation.c_str()), link});
        catalogue.SetShowTitle(serviceNumber, title);
        catalogue.SetServiceName(number, name);
        // Applies only when a group record with the service's name exists. Such records are
        // numbered from 1 in the order of the rows.
        if (catalogue.FindGroupRecord(name)) catalogue.SetGroupRecord(name, {++running, "", 0, ""});
    }
    // One write of InfoTree.ini for the whole list, not one per service.
    if (!entries.empty())
        ini::Update(treeIni.str(), [&](ini::IniDocument& doc) {
            for (const auto& [key, value] : entries) doc.SetValue(kSystemSection, key, value);
            return true;
        });
    const std::string folder = GetDirectory(DIR_SETTING).GetString();
    std::string body;
    int key = 0;
    // The key counts the groups from 0 in the order they appear on the page.
    for (size_t index : order) body += BuildInfoItemHtml(groups[index].name, groups[index].services, folder, key++) + "\r\n";
    WritePage(page, ReadTemplateReplace("@@@Body@@@", body, folder + "Main.txt"));
    // Refilled last, when the page, the catalogue and InfoTree.ini all belong to the new list.
    RefillInfoTreeBar(FALSE);
}
