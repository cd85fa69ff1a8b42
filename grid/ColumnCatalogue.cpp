/*
 * Builds and serves the catalogue of grid columns: named groups, each holding its column
 * definitions by id. BuildColumnCatalogue fills it, and the lookups then go from an id to a group
 * name through a fixed table of ranges, from the name to the group in the catalogue, and from the
 * group to the definition. The catalogue is shared by all these functions, so a group must be
 * entered and its ids registered before columns can be linked or found. Callers receive pointers
 * into the definitions and the colour items, not copies, and those into definitions end with
 * FreeColumnCatalogue.
 */
#include "grid/ColumnCatalogue.h"

#include <climits>
#include <cstdarg>
#include <initializer_list>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "chart/framework/PageFrameLifetime.h"
#include "grid/ColumnCaptions.h"
#include "grid/ColumnProperty.h"
#include "grid/VqGridCtrl.h"

namespace {

constexpr SHORT kBackgroundColorId = 4;       // 背景
constexpr SHORT kReportTextColorId = 127;     // 报表动态文本

// Both ends belong to the range. A DefRun may have first above last to register downwards, but
// InRange needs first <= last, otherwise it matches no id.
struct IdRange {
    int first;
    int last;
};

// A run of definitions with the same properties (-1: default).
struct DefRun {
    IdRange ids;
    int cellMask = -1;
    int cellFormat = -1;
    int columnMask = -1;
    int headerFormat = -1;
    int colorId = -1;
    int width = 8;
};

struct GroupRange {
    IdRange ids;
    const char* name;
};

// The only road from an id to its group, so each name must equal, byte for byte, the one its
// builder enters. Ranges may be wider than the ids registered: 11160 belongs to "股本数据", whose
// builder stops at 11159. Ids in the gaps, such as 10151, have no group. "股票扩展行情" takes two rows
// because the futures ids lie between its parts.
constexpr GroupRange kGroupRanges[] = {
    {{10000, 10099}, "股票行情字段"}, {{10101, 10150}, "股票扩展行情"}, {{10203, 10502}, "股票扩展行情"},
    {{10152, 10201}, "期货行情"},     {{11000, 11150}, "明细表"},       {{11151, 11170}, "股本数据"},
    {{11172, 11221}, "财务数据"},     {{11223, 11322}, "联动分析"},     {{11324, 11523}, "自定义"},
    {{11525, 11724}, "内部使用"},     {{11726, 11755}, "资讯/EMAIL字段"}, {{11778, 11827}, "level2"},
    {{11829, 11838}, "单笔撤单字段"}, {{11840, 11849}, "累计撤单字段"}, {{11851, 11860}, "买卖队列字段"},
};

bool InRange(int id, IdRange range) { return id >= range.first && id <= range.last; }
bool InAny(int id, std::initializer_list<IdRange> ranges) {
    for (IdRange range : ranges)
        if (InRange(id, range)) return true;
    return false;
}

// Enters the group in the catalogue while it is still empty. FindColumnDef, and so LinkColumnDefs,
// can then reach its ids as soon as they are registered.
CColumnGroup* MakeGroup(const char* name, int kind) {
    auto* group = new CColumnGroup;
    group->SetKind(kind);
    if (kind == kColumnGroupInternal) group->SetFlags(kColumnGroupKeepCaptions, 0);
    AddColumnGroup(name, group);
    return group;
}

void RegisterRuns(CColumnGroup* group, const char* name, std::initializer_list<DefRun> runs) {
    for (const DefRun& run : runs) {
        const int step = run.ids.first <= run.ids.last ? 1 : -1;
        // The end is tested after the body, so a single id gets one pass and both ends are
        // registered in either direction: {11768, 11757} steps by -1 and gives twelve definitions,
        // 11768 first.
        for (int id = run.ids.first;; id += step) {
            RegisterColumnDef(group, id,
                              new CColumnDef(id, run.cellMask, run.cellFormat, run.columnMask, run.headerFormat,
                                             run.colorId, run.width),
                              name);
            if (id == run.ids.last) break;
        }
    }
}

DefRun Ids(int first, int last) { return DefRun{{first, last}}; }
DefRun Id(int id) { return Ids(id, id); }
DefRun WithFormat(DefRun run, int cellFormat) {
    run.cellFormat = cellFormat;
    return run;
}

void BuildQuoteGroup() {
    const char* name = "股票行情字段";
    CColumnGroup* group = MakeGroup(name, kColumnGroupOrdinary);
    DefRun flagged = Id(10075);
    flagged.colorId = 2;
    DefRun flagged2 = Id(10077);
    flagged2.colorId = 2;
    RegisterRuns(group, name,
                 {WithFormat(Id(10047), 0x27), WithFormat(Id(10058), 0x27), Ids(10048, 10057), Ids(10059, 10074),
                  flagged, Id(10076), flagged2, Ids(10078, 10082)});
}

void BuildDetailGroup() {
    const char* name = "明细表";
    CColumnGroup* group = MakeGroup(name, kColumnGroupOrdinary);
    auto wide = [](int id, int cellFormat, int headerFormat, int width) {
        DefRun run = Id(id);
        run.cellFormat = cellFormat;
        run.headerFormat = headerFormat;
        run.width = width;
        return run;
    };
    DefRun ladder = Ids(11082, 11087);
    ladder.width = 9;
    RegisterRuns(group, name,
                 {Ids(11000, 11008), Ids(11020, 11028), Ids(11040, 11050), ladder, wide(11066, 0x26, 2, 9),
                  wide(11067, 0x26, 2, 9), wide(11069, 0x26, 2, 11), wide(11068, 0x27, 0, 25),
                  wide(11070, 0x27, 2, 25), wide(11095, 0x26, 2, 9), wide(11096, 0x26, 2, 9),
                  wide(11097, 0x26, 2, 9)});
    // Entered without the property file or the string table.
    PutColumnDef(group, 11081, new CColumnDef(11081, 0x26, -1, -1, -1, -1, 8));
    PutColumnDef(group, 11080, new CColumnDef(11080, -1, 0x24, -1, -1, -1, 8));
    RegisterRuns(group, name, {Ids(11090, 11094)});
}

void BuildExtendedGroup() {
    const char* name = "股票扩展行情";
    CColumnGroup* group = MakeGroup(name, kColumnGroupOrdinary);
    RegisterRuns(group, name, {Ids(10102, 10127), WithFormat(Ids(10128, 10146), 0x27)});
    // Linking looks up definitions that already exist, so each block of links stands after the run
    // that registers its ids: these after 10102-10146, the later ones after 10204-10236.
    LinkColumnDefs("飘红天数", 10129, 10128, -1);
    LinkColumnDefs("飘绿天数", 10131, 10130, -1);
    LinkColumnDefs("增仓天数", 10134, 10133, 10132, -1);
    LinkColumnDefs("减仓天数", 10137, 10136, 10135, -1);
    LinkColumnDefs("当日增仓", 10140, 10139, 10138, -1);
    LinkColumnDefs("3日增仓", 10143, 10142, 10141, -1);
    LinkColumnDefs("5日增仓", 10146, 10145, 10144, -1);
    RegisterRuns(group, name, {Ids(10204, 10236)});
    LinkColumnDefs("当日DDE", 10206, 10205, 10204, -1);
    LinkColumnDefs("中线DDE", 10208, 10207, -1);
    LinkColumnDefs("DDX飘红天数", 10211, 10210, -1);
    LinkColumnDefs("主力买卖", 10215, 10214, 10213, 10212, -1);
    LinkColumnDefs("Trastel分类持仓及变动分析", 10227, 10226, 10225, 10224, 10223, 10222, 10221, 10220, 10219,
                   10218, 10217, 10216, -1);
    LinkColumnDefs("主力挂单（笔）", 10230, 10229, 10228, -1);
    LinkColumnDefs("主力成交量（手）", 10233, 10232, 10231, -1);
    LinkColumnDefs("主力成交金额（百万）", 10236, 10235, 10234, -1);
}

void BuildPlainGroup(const char* name, int kind, std::initializer_list<DefRun> runs) {
    RegisterRuns(MakeGroup(name, kind), name, runs);
}

void BuildCustomGroup() {
    const char* name = "自定义";
    CColumnGroup* group = MakeGroup(name, kColumnGroupCustom);
    DefRun slots = Ids(11324, 11523);
    // A mask other than -1 makes GetColumnDisplayFlags return it whole, instead of putting the
    // flags together from the id.
    slots.columnMask = 0x175;
    slots.headerFormat = 0x26;
    RegisterRuns(group, name, {slots});
}

CColumnDef* DefOrNull(int id) { return FindColumnDef(id); }

}  // namespace

// Hands the frame start-up two functions to call later; nothing is built here.
void InstallGridFrameSteps() {
    FrameStartupSteps& steps = GetFrameStartupSteps();
    steps.buildColumnCatalogue = &BuildColumnCatalogue;
    steps.refreshOwnStockMarks = &CVqGridCtrl::RefreshSelfSelectedStockMap;
}

void BuildColumnCatalogue() {
    ColumnCatalogue& catalogue = GetColumnCatalogue();
    // A filled catalogue is left alone, so repeated calls neither register ids twice nor
    // invalidate pointers already handed out. After FreeColumnCatalogue it is empty and can be
    // built again.
    if (!catalogue.empty()) return;
    ColumnCaptionCount();
    SetColumnCatalogueRelease(&FreeColumnCatalogue);
    BuildQuoteGroup();
    BuildDetailGroup();
    BuildExtendedGroup();
    BuildPlainGroup("股本数据", kColumnGroupOrdinary, {Ids(11151, 11159)});
    BuildPlainGroup("DDE决策系统", kColumnGroupOrdinary, {Ids(11768, 11757)});
    BuildPlainGroup("level2", kColumnGroupOrdinary, {WithFormat(Ids(11779, 11788), 0x27), Ids(11789, 11808)});
    BuildPlainGroup("财务数据", kColumnGroupOrdinary, {Ids(11172, 11199)});
    BuildPlainGroup("期货行情", kColumnGroupOrdinary, {Ids(10152, 10161), Ids(10170, 10191)});
    BuildPlainGroup("资讯/EMAIL字段", kColumnGroupInfoFields, {Ids(11726, 11748)});
    BuildPlainGroup("联动分析", kColumnGroupOrdinary, {Ids(11223, 11271)});
    BuildCustomGroup();
    // Starts without columns: FindColumnDef makes a definition for an id of 11525-11724 the first
    // time it is asked for.
    MakeGroup("内部使用", kColumnGroupInternal);
}

void FreeColumnCatalogue() {
    ColumnCatalogue& catalogue = GetColumnCatalogue();
    // The names are copied first, so that the loop does not depend on the catalogue staying
    // unchanged while groups are released.
    std::vector<CString> names;
    for (const auto& entry : catalogue) names.push_back(entry.first);
    for (const CString& name : names) FreeColumnGroup(name);
    catalogue.clear();
}

CString GetColumnGroupName(int id) {
    for (const GroupRange& range : kGroupRanges)
        if (InRange(id, range.ids)) return range.name;
    return CString();
}

// An unknown name gives null. So does the empty name GetColumnGroupName returns for an id outside
// the ranges, because AddColumnGroup refuses to enter one.
CColumnGroup* LookupColumnGroup(const char* name) {
    ColumnCatalogue& catalogue = GetColumnCatalogue();
    auto found = catalogue.find(CString(name));
    return found == catalogue.end() ? nullptr : found->second;
}

CColumnGroup* GetColumnGroup(int id) { return LookupColumnGroup(GetColumnGroupName(id)); }

// A refused call leaves the group with the caller; an accepted one leaves it to the catalogue.
void AddColumnGroup(const char* name, CColumnGroup* group) {
    if (!group || !name || !*name) return;
    GetColumnCatalogue()[CString(name)] = group;
}

// Only looks, never creates: an id of the internal group counts as undefined until FindColumnDef
// has been asked for it.
BOOL IsColumnDefined(int id) {
    CColumnGroup* group = GetColumnGroup(id);
    return group && group->columns.count(static_cast<uint16_t>(id)) ? TRUE : FALSE;
}

CColumnDef* FindColumnDef(int id) {
    CColumnGroup* group = GetColumnGroup(id);
    if (!group) return nullptr;
    auto found = group->columns.find(static_cast<uint16_t>(id));
    if (found != group->columns.end()) return found->second;
    // Only the internal group makes up missing definitions. In other groups an unregistered id
    // stays null, which callers must expect.
    if (group->GetKind() != kColumnGroupInternal) return nullptr;
    auto* def = new CColumnDef(id, -1, -1, -1, -1, -1, 12);
    RegisterColumnDef(group, id, def, "内部使用");
    return def;
}

CString GetColumnCaption(int id) {
    CColumnDef* def = FindColumnDef(id);
    return def ? def->m_caption : CString("无");
}

int32_t* GetColumnMaskPtr(int id) {
    CColumnDef* def = FindColumnDef(id);
    return def ? &def->m_columnMask : nullptr;
}

int32_t* GetHeaderFormatPtr(int id) {
    CColumnDef* def = FindColumnDef(id);
    return def ? &def->m_headerFormat : nullptr;
}

// Unlike the column mask and header format lookups, this does not return null: an unknown id gets
// a static default shared by all unknown ids. It is set again on each such call, so a value
// written through the pointer lasts only until the next one.
int32_t* GetCellMaskPtr(int id) {
    static int32_t defaultMask = kDefaultCellMask;
    CColumnDef* def = FindColumnDef(id);
    if (def) return &def->m_cellMask;
    defaultMask = kDefaultCellMask;  // a caller may have written through it
    return &defaultMask;
}

int32_t* GetCellFormatPtr(int id) {
    static int32_t defaultFormat = kDefaultCellFormat;
    CColumnDef* def = FindColumnDef(id);
    if (def) return &def->m_cellFormat;
    defaultFormat = kDefaultCellFormat;
    return &defaultFormat;
}

int GetColumnKindBits(int id) {
    if (InAny(id, {{10048, 10049}, {10053, 10056}, {11001, 11001}, {11003, 11004}, {11021, 11028},
                   {11042, 11043}, {11061, 11061}, {11066, 11066}}))
        return 0x400;
    if (id == 10050) return 0x600;
    if (id == 10057 || id == 11002 || id == 11007) return 0xC00;
    // These ranges and the next cover the ids BuildExtendedGroup links under a common title; a new
    // linked set needs its ids here as well.
    if (InAny(id, {{10128, 10146}, {10204, 10215}, {10228, 10236}})) return COLMASK_TWO_LEVEL;
    if (InRange(id, {10216, 10227})) return COLMASK_TWO_LEVEL | COLMASK_BAR;
    return COLMASK_SIGN_AUTO;
}

int GetColumnSortBits(int id) {
    if (id == 10047 || id == 11000 || id == 11020 || id == 11040 || id == 11060) return COLMASK_SORT_TEXT;
    if (id == 11068) return COLMASK_BAR_HORZ;
    return COLMASK_SORT_INT;
}

int GetColumnDisplayFlags(int id) {
    // IsColumnDefined is asked first because FindColumnDef alone would create a definition for an
    // internal id merely to read its flags.
    const CColumnDef* def = IsColumnDefined(id) ? FindColumnDef(id) : nullptr;
    if (def && def->m_columnMask != -1) return def->m_columnMask;
    // With no mask of its own, 10129 gets the default cell mask with COLMASK_TWO_LEVEL and
    // COLMASK_SORT_INT, and 10220 gets COLMASK_BAR besides.
    return kDefaultCellMask | GetColumnKindBits(id) | GetColumnSortBits(id);
}

// The same colour for every column. The pointer leads into the environment's item, so writing
// through it changes the environment.
COLORREF* GetColumnBackColor(int) {
    CLineAttr* item = GetEnvironment()->FindColorItem(kBackgroundColorId);
    return item ? &item->color : nullptr;
}

COLORREF* GetColumnTextColor(int colorId) {
    CEnvironment* environment = GetEnvironment();
    // The range is tested before narrowing: 65540 would otherwise become 4 as a SHORT and find the
    // background colour. Ids out of range or without an item fall back to the report text colour.
    CLineAttr* item = colorId >= SHRT_MIN && colorId <= SHRT_MAX ? environment->FindColorItem(static_cast<SHORT>(colorId))
                                                                   : nullptr;
    if (!item) item = environment->FindColorItem(kReportTextColorId);
    return item ? &item->color : nullptr;
}

// The list of member ids must end with -1 or 0, or the loop reads past the arguments. Members
// missing from the catalogue are skipped, and the title is set only once one is found. The master
// holds plain pointers to definitions that stay with their group, and does not list itself: for
// "增仓天数" 10134 holds 10133 and 10132.
void LinkColumnDefs(const char* upperTitle, int masterId, ...) {
    CColumnDef* master = DefOrNull(masterId);
    if (!master) return;
    va_list args;
    va_start(args, masterId);
    for (int id = va_arg(args, int); id != 0 && id != -1; id = va_arg(args, int)) {
        CColumnDef* member = DefOrNull(id);
        if (!member) continue;
        master->m_upperTitle = upperTitle;
        master->m_members.push_back(member);
    }
    va_end(args);
}

// Takes over the definition in every case, so a caller must not delete it; without a group it is
// deleted at once.
void PutColumnDef(CColumnGroup* group, int id, CColumnDef* def) {
    if (!group) {
        delete def;
        return;
    }
    const auto key = static_cast<uint16_t>(id);
    auto found = group->columns.find(key);
    if (found != group->columns.end()) {
        ForgetColumnProperty(found->second);
        delete found->second;
        group->columns.erase(found);
        delete def;
        return;
    }
    // The sequence of entry is kept apart, since the lookup by id does not preserve it.
    group->order.push_back(key);
    group->columns[key] = def;
    RememberColumnProperty(def);
}
