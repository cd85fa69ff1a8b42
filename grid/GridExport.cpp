// Writing the whole grid to a file: tab-separated text, comma-separated
// text, or a picture of the window as a .bmp file. Every row and every
// column the grid shows (a column of width 0 is hidden) is written, on
// screen or not, with captions in row 0: GBK, no quoting, no trimming.
// Cells are written as the trader reads them: a data cell of a column
// that has its column object loses the colour and sign marks the painter
// drops (a price below the previous close is stored as "-23.48" and shown
// green as 23.48), keeping a '-' where the column shows direction, and the
// "<sub>" markup; a cell the painter leaves blank (the information-mine
// columns' headers) is written empty, the 序 header (an icon) as "序".
// Lines end in CR LF. The files are written whole (write
// then rename), so a failed export leaves any earlier file as it was.
#include <string>
#include <vector>

#include "app/BmpFile.h"
#include "app/ui/WindowBitmap.h"
#include "grid/ColumnDef.h"
#include "grid/GridColumn.h"
#include "grid/GridPaintSupport.h"
#include "grid/VqGridCtrl.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"

namespace {

void Append(std::string& out, const CString& text) { out.append(text.GetString(), static_cast<size_t>(text.GetLength())); }

constexpr int kSequenceColumnId = 10073;  // 序

void ReportNotSaved(const char* file) {
    CString text;
    text.Format("表格内容未能保存到文件：%s", file);
    AfxMessageBox(text);
}

}  // namespace

CString CVqGridCtrl::GetExportText(int row, int column) {
    CString text = GetItemText(row, column);
    auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
    if (!columnObject) return text;
    GridItem item;
    item.text = text;
    // The 序 header is drawn as an icon; the file names it.
    if (row < m_fixedRows && columnObject->m_id == kSequenceColumnId) return "序";
    if (IsInertCell(nullptr, row, column, CRect(), item, columnObject)) return CString();  // never drawn
    if (row < m_fixedRows) return text;
    text = gridpaint::WithoutSubscripts(text);
    if (!text.IsEmpty() && text[0] == '!') return CString();
    const uint32_t mask = columnObject->GetMask();
    if (gridpaint::DataCellDropsSign(mask) && gridpaint::StartsWithSign(text) &&
        !(text[0] == '-' && (mask & COLMASK_ARROW)))
        text = text.Mid(1);
    return text == " " ? CString() : text;
}

std::string CVqGridCtrl::BuildExportText(char separator, bool closeEveryField, bool numberRows) {
    std::vector<int> shown;
    for (int column = 0; column < GetColumnCount(); ++column)
        if (GetColumnWidth(column) > 0) shown.push_back(column);
    std::string out;
    for (int row = 0; row < GetRowCount(); ++row) {
        if (numberRows) {
            Append(out, row < m_fixedRows ? CString("序") : CString::Formatted("%d", row - m_fixedRows + 1));
            out.push_back(separator);
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            Append(out, GetExportText(row, shown[i]));
            if (closeEveryField || i + 1 < shown.size()) out.push_back(separator);
        }
        // Without columns the tab form still ends each line; the comma
        // form writes nothing.
        if (closeEveryField || !shown.empty()) out += "\r\n";
    }
    return out;
}

int CVqGridCtrl::SaveToTextFile(const char* file, int kind, int) {
    if (kind == 2) {
        if (SaveGridBitmap(file, this)) return 0;
        AfxMessageBox("保存失败");
        return -1;
    }
    return WriteTextExport(file, false);
}

int CVqGridCtrl::WriteTextExport(const char* file, bool numberRows) {
    if (!file || !*file) return FALSE;
    if (!atomicfile::WriteFile(file, BuildExportText('\t', true, numberRows))) {
        ReportNotSaved(file);
        return FALSE;
    }
    return TRUE;
}

BOOL CVqGridCtrl::SaveToCsvFile(const char* file) {
    if (!file || !*file) return FALSE;
    if (files::Exists(file)) {
        CString question;
        question.Format("文件\"%s\"已经存在，确定覆盖吗(Y/N)？", file);
        if (::MessageBox(GetSafeHwnd(), question, "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
    }
    if (!atomicfile::WriteFile(file, BuildExportText(',', false))) {
        ReportNotSaved(file);
        return FALSE;
    }
    return TRUE;
}

BOOL CVqGridCtrl::SaveGridBitmap(const char* file, CWnd* window) {
    if (!file || !*file || !GetSafeHwnd()) return FALSE;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return FALSE;
    CClientDC pattern(window && window->GetSafeHwnd() ? window : this);
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&pattern, client.Width(), client.Height())) return FALSE;
    {
        CDC memory;
        memory.CreateCompatibleDC(&pattern);
        CBitmap* old = memory.SelectObject(&bitmap);
        OnDraw(&memory, FALSE);
        memory.SelectObject(old);
    }
    const std::string dib = BitmapToDIB(&bitmap, 0, nullptr);
    return !dib.empty() && SaveDIBToFile(file, dib);
}
