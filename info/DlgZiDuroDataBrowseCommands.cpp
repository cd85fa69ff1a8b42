// The browse dialog's tool bar commands (favourites, save as, clearing,
// search) and the keys it passes on to the active page.
#include <cstdlib>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/InfoRecordFiles.h"
#include "app/PendingKeyInput.h"
#include "app/SystemUtils.h"
#include "app/ui/InfoPageView.h"
#include "app/ui/ProgramGlobals.h"
#include "bars/toolbar/MenuXPToolBar.h"
#include "controls/DialogTips.h"
#include "controls/NuvFileDialogBase.h"
#include "chart/framework/PageHostFrame.h"
#include "info/InfoTreeItems.h"
#include "chart/framework/MainFrameHost.h"
#include "info/InfoOperateNotice.h"
#include "info/service/ZiXunUserGrade.h"
#include "info/DlgInfoSearch.h"
#include "info/DlgZiDuroDataBrowse.h"
#include "info/DlgZiDuroDataBrowseListed.h"
#include "chart/framework/PageHostView.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/Path.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {
// Acts on the title list's rows and on the files behind them. Tool bar ids enter at
// OnToolbarCommand, which finds the current row through RowEntry and hands over to
// AddToFavourites, SaveItemAs or ClearData; search and grade upgrade are handled first because
// they need no row. Rows, tree bar and page frame are touched only once the file step has
// succeeded, so the screen does not run ahead of the disk. Tips and key forwarding stand apart and
// use no row.
constexpr UINT kTradeCommand = 28912;
constexpr UINT kWizardConfirm = 0x1000;  // a key the keyboard wizard sends: repeat 0x1000, flags 0
constexpr const char* kFavouritesFile = "最近收藏.fav";
constexpr const char* kFavouritesGroup = "我的收藏";
constexpr int8_t kFavouritesNodeKind = 5;

CString FavouritesPath() { return GetInfoSubFolder() + kFavouritesFile; }

// A record list the dialog may rewrite: a ".fav" file inside the
// information data folder.
bool IsRecordFileName(const CString& name) {
    // Five characters is the least, since ".fav" takes four and one must stand before it. Case
    // does not matter: "A.FAV" passes.
    if (name.GetLength() < 5 || name.Right(4).CompareNoCase(".fav") != 0) return false;
    const CString base = GetDirectory(DIR_INFO_DATA);
    // The name must be longer than the folder path and begin with it; only the part behind the
    // folder goes to IsInsideInfoFolder, which decides.
    if (name.GetLength() <= base.GetLength() || name.Left(base.GetLength()).CompareNoCase(base) != 0) return false;
    return IsInsideInfoFolder(name.Mid(base.GetLength()));
}

// Gives 1 or 2 for the chosen item, and 0 when the menu is dismissed or cannot be made; ClearData
// does nothing for 0.
int ChooseClearAction(CWnd* owner) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return 0;
    menu.AppendMenu(MF_STRING, 1, "删除选中");
    menu.AppendMenu(MF_STRING, 2, "删除所有数据");
    CPoint at;
    ::GetCursorPos(&at);
    // TPM_RETURNCMD hands the choice back as the result, and TPM_NONOTIFY keeps it from also
    // reaching the dialog as a command, where 1 and 2 would read as IDOK and IDCANCEL.
    return menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, owner);
}
}  // namespace

bool CDlgZiDuroDataBrowse::IsRecordListFile() const { return IsRecordFileName(m_path.ListName); }

void CDlgZiDuroDataBrowse::OnToolbarCommand(UINT id) {
    if (id == ID_FIND) {
        CDlgInfoSearch::Open(this);
        return;
    }
    if (id == ID_UPGRADE_GRADE) {
        CZiXunUserGrade::ShowModal(nullptr, 0);
        return;
    }
    int kind = 0;
    // Row -1 stands for the selection mark. Without an entry there, none of the commands below
    // runs, clearing included.
    const InfoTitleEntry* entry = RowEntry(-1, &kind, nullptr);
    if (!entry) return;
    switch (id) {
    case ID_ADD_FAVOURITE:
        // The search restarts behind the row just handled, so a multiple selection is added from
        // top to bottom, with one message box per row.
        for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
            AddToFavourites(row);
        break;
    case ID_SAVE_AS:
        if (m_templateId == IDD_EMBEDDED) {
            AfxMessageBox("无权保存。");
            break;
        }
        SaveItemAs(*entry);
        break;
    case ID_CLEAR_DATA: ClearData(ChooseClearAction(this)); break;
    default: break;
    }
}

void CDlgZiDuroDataBrowse::AddToFavourites(int row) {
    const InfoItemRecord* record = nullptr;
    int kind = 0;
    const InfoTitleEntry* entry = RowEntry(row, &kind, &record);
    // RowEntry would accept -1 as the selection mark, but here the caller must name a real row.
    if (!entry || row < 0) return;
    // A record carries the stock code and path it was saved with. A plain entry has neither, so
    // the dialog's current stock (possibly none) and list path stand in.
    const StockCode* code = record ? &record->Code : m_stock ? &m_stock->m_code : nullptr;
    const InfoPath path = record ? InfoPath::FromRecord(*record) : m_path;
    const CString file = FavouritesPath();
    BYTE bytes[sizeof(InfoTitleEntry)];
    std::memcpy(bytes, entry, sizeof bytes);
    // An entry already in the file counts as success: it is not appended again, yet the trader
    // gets the same message and the notices still go out.
    const bool there = files::IsFile(file.str()) && IsInInfoRecordFile(bytes, file.GetString());
    if (file.IsEmpty() || (!there && !AppendInfoRecord(bytes, code, path.PathKey.GetString(), path.ListName.GetString(),
                                                        path.ListText.GetString(), path.TreeFile.GetString(),
                                                        file.GetString()))) {
        AfxMessageBox("加入资讯收藏夹失败!");
        return;
    }
    AfxMessageBox("成功加入资讯收藏夹!");
    AnnounceFavourites(file);
}

void CDlgZiDuroDataBrowse::AnnounceFavourites(const CString& file) {
    // Without the program's main frame there is neither a tree bar nor a page to tell.
    if (!dynamic_cast<CMainFrameHost*>(AfxGetMainWnd())) return;
    const CString title = path::Title(file.str()).c_str();
    if (IInfoTreeItems* bar = FindInfoTreeItems())
        bar->AddTreeItem(kFavouritesGroup, title.GetString(), kFavouritesNodeKind, file.GetString(), TRUE);
    FavouriteNotice notice;
    notice.group = kFavouritesGroup;
    notice.fileTitle = title;
    notice.kind = kFavouritesNodeKind;
    notice.filePath = file;
    SendFavouriteNotices(GetActivePageHost(), GetSafeHwnd(), notice);
}

void CDlgZiDuroDataBrowse::ShowToolbarTip(const MSG& move) {
    if (!m_toolBar || !m_toolBar->GetSafeHwnd() || !m_toolBar->IsWindowVisible()) return;
    CToolBarCtrl& bar = m_toolBar->GetToolBarCtrl();
    if (!bar.GetSafeHwnd()) return;
    // The pointer in screen points, from the window the move came to.
    CPoint at(static_cast<SHORT>(LOWORD(move.lParam)), static_cast<SHORT>(HIWORD(move.lParam)));
    CWnd* window = CWnd::FromHandle(move.hwnd);
    if (!window) return;
    // The move's point is relative to the window it came to, while the tool bar's rectangle is in
    // screen points and the button rectangles are in the bar's client points; hence the
    // conversions here and below.
    window->ClientToScreen(&at);
    CRect area;
    m_toolBar->GetWindowRect(&area);
    UINT command = 0;
    if (area.PtInRect(at)) {
        CPoint local = at;
        bar.ScreenToClient(&local);
        for (int i = bar.GetButtonCount() - 1; i >= 0; --i) {
            CRect button;
            TBBUTTON info{};
            if (bar.GetItemRect(i, &button) && button.PtInRect(local) && bar.GetButton(i, &info)) {
                command = static_cast<UINT>(info.idCommand);
                break;
            }
        }
    }
    // Moves within one button end here, so its tip is not shown again. Leaving the buttons stores
    // 0, which lets the same button show its tip on the next visit.
    if (command == m_tipCommand) return;
    m_tipCommand = command;
    if (command == 0) return;
    CString tip = LoadStringResource(command);
    // Only the text before the first line break is shown: "A\nB" gives the tip "A".
    if (const int end = tip.Find('\n'); end >= 0) tip = tip.Left(end);
    if (!tip.IsEmpty()) ShowDialogTip(at.x, at.y, "提示", tip.GetString(), 0, 0);
}

void CDlgZiDuroDataBrowse::ClearData(int choice) {
    // Both choices rewrite or remove the list's file, so they are refused for a list that does not
    // come from a record file.
    if (!IsRecordListFile()) return;
    if (choice == 1) {
        if (m_list.GetSelectedCount() < 1) return;
        std::string kept;
        std::vector<int> removed;
        // One pass splits the rows: selected ones are noted for removal, and the records of the
        // others are joined into the file's new contents.
        for (int row = 0; row < m_list.GetItemCount(); ++row) {
            const auto* listed = reinterpret_cast<const Listed*>(m_list.GetItemData(row));
            if (m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) removed.push_back(row);
            else if (listed && listed->isRecord) kept.append(reinterpret_cast<const char*>(&listed->record), sizeof listed->record);
        }
        // The file comes first. When writing fails the rows stay, and list and file still agree.
        if (!atomicfile::WriteFile(m_path.ListName.view(), kept)) return;
        // Deleting from the bottom keeps the remaining numbers valid. With rows 1 and 3 noted,
        // deleting 1 first would turn old row 3 into row 2.
        for (auto it = removed.rbegin(); it != removed.rend(); ++it) m_list.DeleteItem(*it);
        ShowContentText("");
        SetCaption("");
        const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
        if (focused >= 0) SelectRow(focused);
        return;
    }
    if (choice != 2) return;
    // MB_DEFBUTTON2 makes No the default, so a stray Enter deletes nothing.
    if (::MessageBox(GetSafeHwnd(), "是否清空所有数据?", "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    if (!DeleteOrEmptyFile(m_path.ListName.GetString(), FALSE)) return;
    // The emptied collection leaves 我的资讯 of the information tree.
    if (dynamic_cast<CMainFrameHost*>(AfxGetMainWnd()))
        if (IInfoTreeItems* bar = FindInfoTreeItems()) {
            // The tree item is found by the dialog's window title, so that title must match the
            // collection's name in the tree.
            CString title;
            GetWindowText(title);
            bar->RemoveMyInfoItem("", title.GetString());
        }
    m_list.DeleteAllItems();
    ShowContentText("");
    SetCaption("");
}

void CDlgZiDuroDataBrowse::SaveItemAs(const InfoTitleEntry& entry) {
    std::string name = entry.TitleText().str();
    // Walks by whole GBK characters, because the second byte of a two-byte character can equal '\'
    // or '|'. Replacing it would damage the character, so only single-byte characters are changed.
    for (size_t i = 0; i < name.size(); i += gbk::CharLength(name, i))
        if (gbk::CharLength(name, i) == 1 && std::strchr("/\\:*?<>|\"", name[i])) name[i] = '-';
    CNuvFileDialogBase dialog(FALSE, nullptr, name.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, this);
    IInfoPageView* const content = ContentView();
    if (dialog.DoModal() != IDOK || !content) return;
    CString text;
    int html = 0;
    content->GetShownText(text, html);
    // The view reports whether it shows HTML; that picks the ending, which is added to whatever
    // name the dialog returned.
    const CString path = dialog.GetPathName() + (html ? ".htm" : ".txt");
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return;
    file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
}

void CDlgZiDuroDataBrowse::OnKeyDownForward(UINT key, UINT lParamBits) {
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame) return;
    // The wizard's Enter after a two-digit number: 01 to 06 are F1 to F6,
    // any other number goes nowhere.
    if (lParamBits == kWizardConfirm && key == VK_RETURN) {
        const CString text = GetPendingKeyInput().GetText();
        if (text.GetLength() == 2) {
            const int number = std::atoi(text.GetString());
            // atoi alone would accept " 3" or "+3", so both characters are also checked to be
            // digits.
            if (number < 1 || number > 6 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return;
            // "03" gives VK_F1 + 2, which is VK_F3. Text of any other length leaves the key as
            // Enter, and it is passed on below.
            key = VK_F1 + static_cast<UINT>(number - 1);
        }
    }
    if (key == VK_F12) {
        // F12 is a command of the frame and not a key for the page, so it works without an active
        // page.
        frame->SendMessage(WM_COMMAND, kTradeCommand, 0);
        return;
    }
    if (CPageHostView* page = frame->GetActiveCutPage()) {
        // The page gets the focus before the key, so that what the trader types next goes there
        // too.
        page->PageWindow()->SetFocus();
        page->PageWindow()->SendMessage(WM_KEYDOWN, key, lParamBits);
    }
}
