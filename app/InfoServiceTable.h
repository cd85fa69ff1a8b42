// CInfoServiceTable: which information-service items, groups and ids the
// user may see. The login's configuration fills it; the information trees
// consult it. One process-wide instance, reset and refilled at each login.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "platform/WinTypes.h"

// A service or a group of the catalogue that the information tree's list
// rebuilds (groups keep their number in m_number, the rest empty).
struct InfoServiceRecord {
    int32_t m_number = 0;
    std::string m_text;
    int32_t m_reservation = 0;
    std::string m_link;
};

class CInfoServiceTable {
public:
    static constexpr size_t kSettingsSize = 78;
    static constexpr size_t kTextCount = 7;

    CInfoServiceTable() { Reset(); }

    // Clears the settings and the enabled flag, empties every map and
    // restores the default texts and numbers.
    void Reset();
    // Empties the maps alone.
    void ClearMaps();

    bool IsEnabled() const { return m_enabled != 0; }

    // The user name of the information login (names the read-mark folder)
    // and the read-report switch (1 after Reset: readings are reported).
    const std::string& InfoUserName() const { return m_infoUserName; }
    void SetInfoUserName(const std::string& name) { m_infoUserName = name; }
    int32_t ReadReportSwitch() const { return m_readReport; }
    void SetReadReportSwitch(int32_t value) { m_readReport = value; }
    void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }

    void SetItem(const std::string& name, int32_t value) { m_items[name] = value; }
    void SetGroup(const std::string& name, int32_t value) { m_groups[name] = value; }
    void SetIdValue(intptr_t id, int32_t value) { m_ids[id] = value; }

    // The value of the group stored under name; 1 when there is none.
    int32_t GetNamedValue(const std::string& name) const;
    // 1 for an unknown group or a table not enabled; else the item's value
    // (0 for an unknown item).
    int32_t IsItemAllowed(const std::string& group, const std::string& item) const;
    // 1 unless the table is enabled and name is an item: then the item's
    // value negated.
    int32_t IsNameAllowed(const std::string& name) const;
    int32_t IsIdAllowed(intptr_t id) const;

    // ---- Feature and service rights of the information windows ----
    // TRUE unless the table is enabled and the item of that name holds a
    // non-zero value.
    BOOL IsFeatureDenied(const std::string& name) const;
    // TRUE unless the service rights were loaded and the service's
    // permission is non-zero.
    BOOL IsServiceDenied(int32_t service) const;
    void SetRightsLoaded(int32_t loaded) { m_rightsLoaded = loaded; }
    int32_t RightsLoaded() const { return m_rightsLoaded; }
    void SetServicePermission(int32_t service, int32_t value) { m_servicePermissions[service] = value; }

    // ---- The publishing session: what the information login granted ----
    // The rights word: 0xF0000000 service bits, 0x10000000 or 0x40000000
    // the publish right, 0x0F800000 the star levels (0x800000 one star ...
    // 0x8000000 five). 0 until a login sets it.
    struct Session {
        uint32_t publishRights = 0;
        int32_t userGradeId = 0;  // the publisher's department
        int32_t userNumber = 0;
        std::string userName;
        int32_t starSwitch = 0;  // 1: items carry star levels
    };
    Session& GetSession() { return m_session; }
    const Session& GetSession() const { return m_session; }

    // ---- The account fields the grade and firm dialogs read and write ----
    struct Account {
        int32_t departNo = 0;          // sent as l_depart_no; nothing assigns it
        std::string userNo;
        std::string userName;          // nothing assigns it
        std::string gradeNo;           // current grade number as text
        std::string gradeName;
        int32_t assetMode = -1;        // daily-average-assets application: 1 on, -1 unknown
        int32_t memberMode = -1;       // membership application: 1 on, -1 unknown
        std::string applicableGrades;  // "name\r\nnumber" of the highest applicable grade
    };
    Account& GetAccount() { return m_account; }
    const Account& GetAccount() const { return m_account; }

    // ---- Report server parameters (empty and 0 until something sets them) ----
    struct ReportServer {
        std::string url;
        int32_t reportCodeLimit = 0;
        int32_t reportTopCount = 0;
        int32_t searchCodeLimit = 0;
        int32_t searchTopCount = 0;
    };
    ReportServer& GetReportServer() { return m_reportServer; }
    const ReportServer& GetReportServer() const { return m_reportServer; }

    // ---- The service catalogue of the information tree's list ----
    // Empties the four catalogue maps.
    void ClearCatalogue();
    void SetServiceRecord(const std::string& name, const InfoServiceRecord& record) { m_services[name] = record; }
    const InfoServiceRecord* FindServiceRecord(const std::string& name) const;
    void SetShowTitle(int32_t number, const std::string& flag) { m_showTitles[number] = flag; }
    void SetServiceName(const std::string& number, const std::string& name) { m_serviceNames[number] = name; }
    std::string ServiceName(const std::string& number) const;
    void SetGroupRecord(const std::string& name, const InfoServiceRecord& record) { m_groupRecords[name] = record; }
    const InfoServiceRecord* FindGroupRecord(const std::string& name) const;
    size_t ServiceCount() const { return m_services.size(); }
    size_t GroupCount() const { return m_groupRecords.size(); }

    // The text block: seven texts, each with the numbers that follow it.
    struct Defaults {
        std::array<std::string, kTextCount> texts;
        int32_t afterSecond[2] = {0, 1};
        int32_t afterFifth[2] = {0, 0};
        std::array<uint8_t, 16> reserved{};
        int32_t afterSixth[2] = {-1, -1};
        int32_t afterSeventh[2] = {1, 1};
    };
    const Defaults& GetDefaults() const { return m_defaults; }
    const std::array<uint8_t, kSettingsSize>& GetSettings() const { return m_settings; }

private:
    std::array<uint8_t, kSettingsSize> m_settings{};
    int32_t m_enabled = 0;
    std::string m_infoUserName;
    int32_t m_readReport = 1;
    std::map<std::string, int32_t> m_items;
    std::map<intptr_t, int32_t> m_ids;
    std::map<std::string, int32_t> m_groups;
    Defaults m_defaults;
    std::map<std::string, std::string> m_texts;
    std::string m_finalText;
    std::map<std::string, InfoServiceRecord> m_services, m_groupRecords;
    std::map<int32_t, std::string> m_showTitles;
    std::map<std::string, std::string> m_serviceNames;
    int32_t m_rightsLoaded = 0;
    std::map<int32_t, int32_t> m_servicePermissions;
    Account m_account;
    Session m_session;
    ReportServer m_reportServer;
};

// The process-wide table.
CInfoServiceTable& GetInfoServiceTable();
