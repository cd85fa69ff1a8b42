/*
 * Connects the ticker to other parts of the program through two function pointers set at start-up.
 * While a pointer is null, the column list is empty and opening a bulletin does nothing.
 */
#include "bars/DynNewsColumnSource.h"

#include <cstring>

#include "app/InfoRecordFiles.h"
#include "bars/DynNewsWnd.h"
#include "bars/ScollSetSheet.h"

namespace {
DynNewsColumnLister g_lister = nullptr;
DynNewsBulletinShower g_shower = nullptr;
}  // namespace

void SetDynNewsColumnLister(DynNewsColumnLister lister) { g_lister = lister; }
std::vector<DynNewsColumnChoice> DynNewsColumnChoices() { return g_lister ? g_lister() : std::vector<DynNewsColumnChoice>{}; }

void SetDynNewsBulletinShower(DynNewsBulletinShower shower) { g_shower = shower; }

void OpenDynNewsBulletin(const BYTE* record, const CString& file) {
    if (!record || !g_shower) return;
    int count = 0;
    // The count, not the vector, tells whether the file gave records; without them the given
    // record is shown alone as number 0.
    std::vector<BYTE> records = ReadRecordFile520(file.GetString(), count);
    if (count <= 0) {
        g_shower(std::vector<BYTE>(record, record + CDynNewsWnd::kBulletinRecord), 1, 0);
        return;
    }
    // Stays -1 when no record of the file matches the given one byte for byte; of several equal
    // ones the first is current.
    int current = -1;
    for (int i = 0; i < count; ++i)
        if (std::memcmp(records.data() + static_cast<size_t>(i) * CDynNewsWnd::kBulletinRecord, record,
                        CDynNewsWnd::kBulletinRecord) == 0) {
            current = i;
            break;
        }
    g_shower(records, count, current);
}

bool RunDynNewsSettingsSheet(CDynNewsWnd* ticker) {
    CScollSetSheet sheet("设置", ticker);
    return sheet.DoModal() == IDOK;
}
