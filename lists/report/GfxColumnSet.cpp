/*
 * Moves a column layout between memory, a list's header and an INI section. Definitions are added
 * first; LoadColumns then only updates definitions already present and replaces the shown ids, and
 * ApplyToList builds the list's columns from the result. In the other direction SaveFromList takes
 * ids and widths from the header and stores them. Shown columns are held as ids and looked up
 * among the definitions, so an id without a definition is skipped when columns are built.
 */
#include "lists/report/GfxColumnSet.h"

#include <algorithm>

#include "app/DirectoryTable.h"
#include "lists/report/GfxListCtrl.h"
#include "platform/Profile.h"

namespace {

CString Key(const char* format, int n) {
    CString key;
    key.Format(format, n);
    return key;
}

CString Section(const CString& name) {
    CString section;
    section.Format("GfxLists\\%s", name.GetString());
    return section;
}

// A long long holds both int values and the unsigned kind flags without a change of sign.
CString IntText(long long value) {
    CString text;
    text.Format("%lld", value);
    return text;
}

}  // namespace

CGfxColumnSet::CGfxColumnSet() : m_file(GetProgramFolder() + "Setting\\Gfx-Column.ini") {}

// The name stays empty, so SaveFromList and DeleteStoredSet do nothing on a copy. Lookup sources
// are shared with the original, as the definitions hold plain pointers.
CGfxColumnSet::CGfxColumnSet(const CGfxColumnSet& other)
    : m_file(other.m_file), m_defs(other.m_defs), m_shown(other.m_shown) {}

// Returns the index of the new definition. Ids are not checked for duplicates, and FindDefinition
// returns the first match, so a later one with the same id is not found by id. Growing the vector
// may invalidate pointers from Definition.
int CGfxColumnSet::AddDefinition(int id, const char* text, const char* label2, int alignment, int width, DWORD kind,
                                 int image, const char* description) {
    GfxColumnDef def;
    def.id = id;
    def.alignment = alignment;
    def.width = width;
    def.image = image;
    def.kind = kind;
    def.text = text ? text : "";
    def.label2 = label2 ? label2 : "";
    def.description = description ? description : "";
    m_defs.push_back(def);
    return static_cast<int>(m_defs.size()) - 1;
}

int CGfxColumnSet::FindDefinition(int id) const {
    for (size_t i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].id == id) return static_cast<int>(i);
    return -1;
}

GfxColumnDef* CGfxColumnSet::Definition(int id) {
    const int at = FindDefinition(id);
    return at < 0 ? nullptr : &m_defs[static_cast<size_t>(at)];
}

int CGfxColumnSet::PositionOfShown(int id) const {
    const auto it = std::find(m_shown.begin(), m_shown.end(), id);
    return it == m_shown.end() ? -1 : static_cast<int>(it - m_shown.begin());
}

// The old list is cleared before the arguments are tested, so a failed call leaves no column
// shown.
bool CGfxColumnSet::SetShownColumns(int count, const int* ids) {
    m_shown.clear();
    if (count < 1 || !ids) return false;
    m_shown.assign(ids, ids + count);
    return true;
}

// The column becomes a drop list and loses its plain edit flag; other kind flags stay. The source
// is not owned and has to outlive its use through this set.
bool CGfxColumnSet::SetLookup(int id, IRecordSource* source, int keyField, int displayField) {
    GfxColumnDef* def = Definition(id);
    if (!def) return false;
    def->lookup = source;
    def->lookupKeyField = keyField;
    def->lookupDisplayField = displayField;
    def->kind = (def->kind | kGfxKindDropList) & ~static_cast<DWORD>(kGfxKindEdit);
    return true;
}

// Inserts the new columns behind the old ones, then deletes the old ones from the front. With 3
// old and 2 new columns, the new ones go to 3 and 4 and end up at 0 and 1.
bool CGfxColumnSet::ApplyToList(CGfxListCtrl* list) {
    CHeaderCtrl* header = list ? list->GetHeaderCtrl() : nullptr;
    if (!header) return false;
    list->ClearColumnMasks();
    const int old = header->GetItemCount();
    int at = old;
    for (int id : m_shown) {
        const GfxColumnDef* def = Definition(id);
        if (!def) continue;
        const int position = list->InsertColumn(at, def->text, def->alignment, def->width, def->id);
        // The insert position advances only after a success, so a failed column leaves no gap.
        if (position < 0) continue;
        ++at;
        HDITEM hdi{HDI_FORMAT, 0, nullptr, nullptr, 0, 0, 0, -1, 0};
        // The current format is read first so that the owner-draw bit is added to it instead of
        // replacing the alignment.
        header->GetItem(position, &hdi);
        hdi.fmt |= HDF_OWNERDRAW;
        // The image joins the mask only here, so other columns have their image field left alone
        // by SetItem.
        if (def->kind & kGfxKindHeaderImage) hdi.mask |= HDI_IMAGE, hdi.iImage = def->image, hdi.fmt |= HDF_IMAGE;
        header->SetItem(position, &hdi);
        list->AddColumnKind(def->id, def->kind);
    }
    // Index 0 each time, because the remaining columns move down after every delete.
    for (int i = 0; i < old; ++i) list->DeleteColumn(0);
    header->Invalidate();
    list->Invalidate();
    return true;
}

bool CGfxColumnSet::ReadBackFromList(CGfxListCtrl* list) {
    CHeaderCtrl* header = list ? list->GetHeaderCtrl() : nullptr;
    if (!header) return false;
    const int count = header->GetItemCount();
    // The shown list only grows here; entries beyond the header's count are kept.
    if (static_cast<int>(m_shown.size()) < count) m_shown.resize(static_cast<size_t>(count), 0);
    for (int i = count - 1; i >= 0; --i) {
        HDITEM hdi{HDI_WIDTH | HDI_LPARAM, 0, nullptr, nullptr, 0, 0, 0, -1, 0};
        if (!header->GetItem(i, &hdi)) continue;
        const int id = static_cast<int>(hdi.lParam);
        m_shown[static_cast<size_t>(i)] = id;
        // Widths changed by dragging in the header reach the definitions this way; an id without a
        // definition is still recorded as shown.
        if (GfxColumnDef* def = Definition(id)) def->width = hdi.cxy;
    }
    return true;
}

void CGfxColumnSet::SaveFromList(CGfxListCtrl* list) {
    if (m_name.IsEmpty()) return;
    // Without a header this changes nothing, and the layout in memory is stored as it is.
    ReadBackFromList(list);
    SaveColumns(m_name);
}

void CGfxColumnSet::LoadColumns(const char* name) {
    if (!name || !*name) return;
    const CString section = Section(name);
    const int numDef = static_cast<int>(GetPrivateProfileInt(section, "NumDef", 0, m_file));
    // A missing section reads as 0, which leaves the present layout untouched.
    if (numDef <= 0) return;
    m_shown.clear();
    // A damaged file may claim any count; only ids 0-31 can be shown.
    for (int n = 0; n < std::min(numDef, 1024); ++n) {
        const int id = static_cast<int>(GetPrivateProfileInt(section, Key("DefColId %d", n), -1, m_file));
        if (id >= 0) m_shown.push_back(id);
    }
    const int defNum = static_cast<int>(GetPrivateProfileInt(section, "DefNum", -1, m_file));
    // A missing DefNum gives -1, so the loop does not run and the definitions keep their values.
    const int limit = std::min(defNum, static_cast<int>(m_shown.size()));
    for (int j = 0; j < limit; ++j) {
        const int k = m_shown[static_cast<size_t>(j)];
        const int id = static_cast<int>(GetPrivateProfileInt(section, Key("ColDef_id_%d", k), -1, m_file));
        // The id stored in the file picks the definition to fill; one this set does not know is
        // passed over.
        GfxColumnDef* def = id >= 0 ? Definition(id) : nullptr;
        if (!def) continue;
        // A missing number keeps the definition's present value, whereas a missing text below
        // becomes empty.
        def->alignment = static_cast<int>(GetPrivateProfileInt(section, Key("ColDef_align_%d", k), def->alignment, m_file));
        def->width = static_cast<int>(GetPrivateProfileInt(section, Key("ColDef_width_%d", k), def->width, m_file));
        def->image = static_cast<int>(GetPrivateProfileInt(section, Key("ColDef_image_%d", k), def->image, m_file));
        def->kind = static_cast<DWORD>(GetPrivateProfileInt(section, Key("ColDef_dwdata_%d", k), static_cast<int>(def->kind), m_file));
        def->text = GetPrivateProfileCString(section, Key("ColDef_text_%d", k), "", m_file);
        def->label2 = GetPrivateProfileCString(section, Key("ColDef_textdt_%d", k), "", m_file);
        def->description = GetPrivateProfileCString(section, Key("ColDef_descr_%d", k), "", m_file);
    }
}

void CGfxColumnSet::SaveColumns(const char* name) {
    if (!name || !*name) return;
    const CString section = Section(name);
    const int count = static_cast<int>(m_shown.size());
    // Keys from a longer earlier list stay in the section; this count keeps LoadColumns from
    // reading them.
    WritePrivateProfileString(section, "NumDef", IntText(count), m_file);
    for (int n = 0; n < count; ++n)
        WritePrivateProfileString(section, Key("DefColId %d", n), IntText(m_shown[static_cast<size_t>(n)]), m_file);
    WritePrivateProfileString(section, "DefNum", IntText(count), m_file);
    // Every definition is written, hidden ones too, numbered by its place in the vector.
    for (size_t p = 0; p < m_defs.size(); ++p) {
        const GfxColumnDef& d = m_defs[p];
        const int n = static_cast<int>(p);
        WritePrivateProfileString(section, Key("ColDef_id_%d", n), IntText(d.id), m_file);
        WritePrivateProfileString(section, Key("ColDef_align_%d", n), IntText(d.alignment), m_file);
        WritePrivateProfileString(section, Key("ColDef_width_%d", n), IntText(d.width), m_file);
        WritePrivateProfileString(section, Key("ColDef_image_%d", n), IntText(d.image), m_file);
        WritePrivateProfileString(section, Key("ColDef_dwdata_%d", n), IntText(d.kind), m_file);
        WritePrivateProfileString(section, Key("ColDef_text_%d", n), d.text, m_file);
        WritePrivateProfileString(section, Key("ColDef_textdt_%d", n), d.label2, m_file);
        WritePrivateProfileString(section, Key("ColDef_descr_%d", n), d.description, m_file);
    }
}

void CGfxColumnSet::DeleteStoredSet() {
    if (m_name.IsEmpty()) return;
    // A null key removes the whole section. The layout in memory stays, so a later save writes it
    // anew.
    WritePrivateProfileString(Section(m_name), nullptr, nullptr, m_file);
}
