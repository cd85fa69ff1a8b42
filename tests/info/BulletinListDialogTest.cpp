// The bulletin list the scrolling ticker opens.
#include "info/BulletinListDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/ui/WinApp.h"
#include "tests/support/ScriptedModal.h"

namespace {

// Builds records of 520 bytes with the date at 3, the time at 7, the title at 11 and the file name
// at 75. Times rise by one from 93000, so the second record has 93001.
std::vector<BYTE> Bulletins(std::initializer_list<const char*> titles) {
    std::vector<BYTE> records;
    int n = 0;
    for (const char* title : titles) {
        std::vector<BYTE> r(520, 0);
        StoreUnaligned<int32_t>(r.data() + 3, 20240105);
        StoreUnaligned<int32_t>(r.data() + 7, 93000 + n++);
        // At most 63 bytes are copied into the 64 before offset 75, which leaves a zero after a
        // long title.
        std::strncpy(reinterpret_cast<char*>(r.data() + 11), title, 63);
        std::snprintf(reinterpret_cast<char*>(r.data() + 75), 80, "info/%s.txt", title);
        records.insert(records.end(), r.begin(), r.end());
    }
    return records;
}

using ScriptedBulletins = testsupport::ScriptedModal<CBulletinListDialog>;

TEST(BulletinListTest, RowsShowEveryWholeRecordWithTheOpenedOneSelected) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    const std::vector<BYTE> records = Bulletins({"公告一", "公告二"});
    // A count beyond the records' bytes shows only the whole records.
    ScriptedBulletins dialog(records, 5, 1);
    // The step runs while the dialog is up and must close it itself with IDCANCEL, or DoModal
    // would not return.
    dialog.step = [](ScriptedBulletins& d) {
        // The count passed is 5, but 1040 bytes hold 1040 / 520 = 2 records.
        ASSERT_EQ(d.List().GetCount(), 2);
        CString text;
        d.List().GetText(0, text);
        EXPECT_EQ(text, "2024-01-05 09:30:00  公告一");
        // The third constructor argument is a zero-based row, so 1 selects the second bulletin and
        // the file field shows that one's name.
        EXPECT_EQ(d.List().GetCurSel(), 1);
        CString file;
        d.GetDlgItemText(CBulletinListDialog::IDC_FILE, file);
        EXPECT_EQ(file, "info/公告二.txt");
        d.SendMessage(WM_COMMAND, IDCANCEL);
    };
    dialog.DoModal();
    // An opened index of -1 leaves the list without a selection.
    ScriptedBulletins none(records, 2, -1);
    none.step = [](ScriptedBulletins& d) {
        EXPECT_EQ(d.List().GetCurSel(), -1);
        d.SendMessage(WM_COMMAND, IDCANCEL);
    };
    none.DoModal();
}

}  // namespace
