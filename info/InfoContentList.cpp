/*
 * Flattens groups of info items into one buffer of fixed-size records and shows them in a modal
 * list dialog. Each record holds the item's bytes, then the stock code, then a path text.
 * ShowInfoContentList derives the record count from the buffer's size.
 */
#include "info/InfoContentList.h"

#include <algorithm>
#include <cstring>

#include "app/InfoRecordFiles.h"
#include "data/StockInfo.h"
#include "info/BulletinListDialog.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {
constexpr size_t kCodeAt = kInfoItemSize;
constexpr size_t kPathAt = kInfoItemSize + sizeof(StockCode);
constexpr size_t kPathSize = kInfoRecordSize - kPathAt;

// The four path fields joined by ";", an empty one written as a blank.
CString PathText(const InfoContentRequest& request) {
    // Key format "a" and ini file "b" give "a; ; ;b".
    auto field = [](const char* text) { return text && *text ? CString(text) : CString(" "); };
    return field(request.keyFormat) + ";" + field(nullptr) + ";" + field(nullptr) + ";" + field(request.iniFile);
}
}  // namespace

std::vector<BYTE> BuildInfoContentRecords(const InfoContentRequest& request, int* current) {
    std::vector<BYTE> records;
    if (current) *current = -1;
    if (!request.groups) return records;
    const CString path = PathText(request);
    int row = 0;
    for (const InfoItemGroup& group : *request.groups) {
        for (const InfoItem& item : group.items) {
            std::vector<BYTE> record(kInfoRecordSize, 0);
            std::memcpy(record.data(), item.data(), kInfoItemSize);
            if (request.stock) std::memcpy(record.data() + kCodeAt, &request.stock->m_code, sizeof(StockCode));
            // Copying at most kPathSize - 1 bytes into the zeroed record keeps the path
            // terminated; a longer one is cut.
            std::memcpy(record.data() + kPathAt, path.GetString(),
                        std::min<size_t>(static_cast<size_t>(path.GetLength()), kPathSize - 1));
            // Matched by address, so request.item must point into request.groups; otherwise
            // current stays -1.
            if (current && &item == request.item) *current = row;
            records.insert(records.end(), record.begin(), record.end());
            ++row;
        }
    }
    return records;
}

// Returns 0 without a dialog when there are no items, and 1 once the dialog has closed.
int ShowInfoContentList(const InfoContentRequest& request) {
    int current = -1;
    const std::vector<BYTE> records = BuildInfoContentRecords(request, &current);
    const int count = static_cast<int>(records.size() / kInfoRecordSize);
    if (count == 0) return 0;
    CWnd* owner = request.owner ? CWnd::FromHandle(request.owner) : nullptr;
    CBulletinListDialog dialog(records, count, current, owner ? owner : AfxGetMainWnd(), "资讯浏览");
    dialog.DoModal();
    return 1;
}
