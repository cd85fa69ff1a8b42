// The star-field page: category, stars, axis choices, cross-hair, keys and
// registration. Requests and answers are in CutStarFieldData.cpp.
#include "chart/special/CutStarField.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/Environment.h"
#include "app/MainProfile.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/regions/CutTechAnalysis.h"
#include "chart/special/DrawLabelBox.h"
#include "data/PriceRules.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/Profile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

// Loading from an archive uses the default constructor, which creates no star figure;
// OnInitialUpdate makes up for that.
IMPLEMENT_SERIAL(CCutStarField, CCutBase, 0)

namespace {

constexpr const char* kXSection = "星空图X";
constexpr const char* kYSection = "星空图Y";
constexpr const char* kCurrentKey = "Current";
constexpr UINT kPriceField = 29179, kChangeField = 29180;
// Each axis owns twenty consecutive commands. The command number doubles as the profile key under
// which the column of that menu entry is stored, so changing these numbers orphans the saved
// lists.
constexpr UINT kFirstX = 29190, kLastX = 29209, kFirstY = 29211, kLastY = 29230;
constexpr int kChangePercent = 10057;
// The record kind of a stock notification (a stock handed to the page).
constexpr int32_t kStockNotification = 13;
constexpr int kLabelWidth = 100;
constexpr SHORT kCrossHairItem = 55;  // 移动光标线
constexpr UINT kKeyEnter = 0x0D, kKeyPageUp = 0x21, kKeyPageDown = 0x22, kKeyEnd = 0x23, kKeyHome = 0x24,
               kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27, kKeyDown = 0x28;

struct AxisDefault {
    int xKey, xField, yKey, yField;
};
constexpr AxisDefault kDefaults[] = {
    {29190, 11151, 29211, 10055}, {29191, 11172, 29212, 10056}, {29192, 11174, 29213, 10050},
    {29193, 11173, 29214, 10057}, {29194, 11181, 29215, 10051}, {29195, 11182, 29216, 10052},
    {29196, 11182, 29217, 10067}, {29197, 11190, 29218, 10070}, {29198, 11192, 29219, 10071},
    {29199, 11199, 29220, 10072},
};

ColumnCaptionFn g_caption = nullptr;

// The fallback comes back when the key is missing, which is how a first start gets its default
// axes.
int ReadField(const char* section, const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt(section, key, fallback, GetMainProfilePath()));
}

void WriteField(const char* section, const char* key, int value) {
    CString text;
    text.Format("%d", value);
    WritePrivateProfileString(section, key, text, GetMainProfilePath());
}

// 0 stands for an entry that is not in the list; the callers skip it or leave the axis as it is.
int ListField(const char* section, UINT command) {
    CString key;
    key.Format("%u", command);
    return ReadField(section, key, 0);
}

// A section with fewer than two keys gets the ten defaults.
void EnsureAxisLists() {
    const CString path = GetMainProfilePath();
    // Both counts are taken before anything is written, as the first default written would
    // otherwise change the answer. The limit is two because the section may hold nothing but
    // "Current": one key, so the list is still filled.
    const bool x = GetProfileKeyNames(kXSection, path).size() < 2;
    const bool y = GetProfileKeyNames(kYSection, path).size() < 2;
    for (const AxisDefault& d : kDefaults) {
        CString key;
        if (x) {
            key.Format("%d", d.xKey);
            WriteField(kXSection, key, d.xField);
        }
        if (y) {
            key.Format("%d", d.yKey);
            WriteField(kYSection, key, d.yField);
        }
    }
}

}  // namespace

void SetStarFieldCaptions(ColumnCaptionFn caption) { g_caption = caption; }

// Until a caption function is set, a column is shown by its number, so column 10057 reads "10057".
CString StarFieldCaption(int column) {
    if (g_caption) return g_caption(column);
    CString text;
    text.Format("%d", column);
    return text;
}

// ---- construction ---------------------------------------------------------------------------

CCutStarField::CCutStarField() { Init(); }

CCutStarField::CCutStarField(const CRect& rect, CVqView* host, const StockInfo* stock) : CCutBase(rect, 0, host, 0) {
    Init();
    SetHost(host);
    if (stock) SetStockRecord(stock);
    CreateStarFigure(host);
}

CCutStarField::~CCutStarField() = default;

BOOL CCutStarField::IsKindOfOwnClass() const { return IsKindOf(RUNTIME_CLASS(CCutStarField)); }

// Shared by both constructors. The axes come from the last choice that OnCommand stored, and the
// profile lists are completed here so that the menus have entries to show.
void CCutStarField::Init() {
    m_bCreateLabels = 1;
    m_nXField = ReadField(kXSection, kCurrentKey, kDefaultXField);
    m_nYField = ReadField(kYSection, kCurrentKey, kDefaultYField);
    EnsureAxisLists();
    SetName("[星空图]");
    m_category.Zero();
    m_cursorData.Reset();
    m_stocks.clear();
}

void CCutStarField::CreateStarFigure(CVqView* host) {
    auto figure = std::make_unique<CDrawTStarField>(CRect(), CRect(70, 0, 1, 0));
    figure->SetRegion(this);
    figure->SetHost(host);
    figure->SetOwner(this);
    // AdoptFigure takes ownership; m_pFigure is a borrowed pointer to the same figure, and the
    // other methods test it for null.
    m_pFigure = static_cast<CDrawTStarField*>(AdoptFigure(std::move(figure)));
}

CString CCutStarField::GetName() const { return "星空图"; }

// ---- layout -------------------------------------------------------------------------------

int CCutStarField::OnInitialUpdate(CVqView* host, int addSelf) {
    const int done = CCutBase::OnInitialUpdate(host, addSelf);
    // A region made by the default constructor has no figure yet. It must exist before Resize,
    // which gives it its rectangle, and before LoadCategory, which sets its name.
    if (!m_pFigure) CreateStarFigure(host);
    if (done && host) {
        CRect client;
        host->GetClientRect(client);
        if (!client.IsRectEmpty()) Resize(client, host, 0);
        LoadCategory(nullptr);
        Refresh();
    }
    return done;
}

int CCutStarField::Resize(const CRect& rect, CVqView* host, int keepRatio) {
    // A nonzero result from the base ends the work. Otherwise the region takes the rectangle as
    // both current and previous one, and the single figure fills it.
    if (CCutBase::Resize(rect, host ? host : GetOwnHost(), keepRatio)) return 1;
    m_rect = m_rcPrev = rect;
    if (!m_pFigure) return 0;
    return m_pFigure->SetRectOnHost(rect, host ? host : GetOwnHost());
}

void CCutStarField::Layout(int flag, const CRect& rect) {
    // An empty rectangle means the whole client area of the host; if that is empty too, nothing is
    // laid out.
    if (!rect.IsRectEmpty()) {
        CCutBase::Layout(flag, rect);
        return;
    }
    CVqView* host = GetOwnHost();
    CRect client;
    if (host) host->GetClientRect(client);
    if (!client.IsRectEmpty()) Resize(client, host, 0);
}

// ---- category and stars ---------------------------------------------------------------------

void CCutStarField::FillStockList() {
    // The list is emptied first, so without a sink it stays empty instead of keeping the stocks of
    // the former category.
    m_stocks.clear();
    CFrameDataSinkBase* sink = GetFrameDataSink(GetOwnHost());
    if (!sink) sink = GetFrameDataSink();  // a host outside any page frame
    if (!sink) return;
    int count = 0;
    sink->GetStockList(&m_category, count, &m_stocks);
}

void CCutStarField::LoadCategory(const CStockParam* category) {
    CVqView* host = GetOwnHost();
    if (!host) return;
    // Null stands for the category of the host's page request. OnInitialUpdate and OnCommand call
    // it that way.
    CStockParam chosen = category ? *category : host->GetPageRequest();
    // Stars, cursor values and label texts belong to the old category or the old axes, so they go
    // before the new list is fetched.
    m_stars.clear();
    m_cursorData.Reset();
    for (CDrawLabelBox* box : {m_pTimeLabel, m_pPriceLabel})
        if (box) box->m_strText.Empty();
    m_category = chosen;
    FillStockList();
    for (StockInfo* stock : m_stocks) {
        // The category may carry the code of one of its own stocks, which then becomes the
        // selected one. As m_stars was just cleared, SelectStar finds no star to flag here; it
        // sets the stock of the region and the host.
        if (stock && std::memcmp(&stock->m_code, &m_category.m_code, sizeof(StockCode)) == 0) {
            SelectStar(stock, nullptr);
            break;
        }
    }
    // Block lists bring their own name. For other kinds the name is looked up from the code type,
    // with the prefix "所有" (all) when market bit 0x40 is set.
    const LONG kind = m_category.m_lKind & 0xF00;
    if (kind == kStockListBlock || kind == kStockListBlock2) {
        m_strCategoryName = m_category.GetName32();
    } else {
        GetEnvironment()->GetCodeTypeName(m_strCategoryName, &m_category.m_code);
        if (m_category.m_code.m_wMarket & 0x40) m_strCategoryName = "所有" + m_strCategoryName;
    }
    if (m_pFigure) {
        m_pFigure->SetKeyName(m_strCategoryName);
        m_pFigure->RecalAxisScalePos(0);
    }
    host->RedrawObject(nullptr);
}

// Works out one star from a quote. Trend is 1 below the previous close, 2 at it and 0 above it:
// with a close of 1000, a price of 990 gives 1, 1000 gives 2 and 1010 gives 0. Without a quote or
// a stock the trend stays 0.
void CCutStarField::ComputeStar(StarRecord& star, const int32_t* quote, const int32_t* extra, StockInfo* stock) const {
    star.trend = 0;
    if (quote && stock) {
        const int32_t price = quote[3];
        if (price < stock->m_lPrevClose) star.trend = 1;
        else if (price == stock->m_lPrevClose) star.trend = 2;
    }
    // Without a quote the caller's extra values are not used either; the column functions get six
    // zeros in their place, so both coordinates are still computed.
    static const int32_t kNoExtra[6] = {};
    const int unit = stock ? GetPriceUnitOfCode(&stock->m_code) : 0;
    CEnvironment* env = GetEnvironment();
    star.x = env->GetColumnValue(quote, quote ? extra : kNoExtra, stock, unit, 0, m_nXField);
    star.y = env->GetColumnValue(quote, quote ? extra : kNoExtra, stock, unit, 0, m_nYField);
    star.stock = stock;
}

// Takes a stock handed to the page and selects its star by code. The star's own stock pointer is
// passed on, not the one in the notification. 0 means that the record is of another kind or that
// no star has this code.
int CCutStarField::OnMessage(WPARAM, LPARAM record) {
    const auto* note = reinterpret_cast<const IndicatorCommand*>(record);
    if (!note || note->m_nKind != kStockNotification || !note->m_pStock) return 0;
    for (StarRecord& star : m_stars) {
        if (star.stock && std::memcmp(&star.stock->m_code, &note->m_pStock->m_code, sizeof(StockCode)) == 0) {
            SelectStar(star.stock, &star);
            return 1;
        }
    }
    return 0;
}

// Makes a stock the current one of the region and its host. Without a given star it is looked up
// by code; if there is none, the stock is still set but the flags of the stars stay as they were.
// Without a host nothing changes at all.
void CCutStarField::SelectStar(StockInfo* stock, StarRecord* star) {
    if (!stock) return;
    if (!star) {
        for (StarRecord& s : m_stars) {
            if (s.stock && std::memcmp(&s.stock->m_code, &stock->m_code, sizeof(StockCode)) == 0) {
                star = &s;
                break;
            }
        }
    }
    CVqView* host = GetOwnHost();
    if (!host) return;
    if (star) {
        // The flag is cleared on all stars before it is set on one, which keeps at most one star
        // selected.
        for (StarRecord& s : m_stars) s.flags &= ~kStarSelected;
        star->flags |= kStarSelected;
    }
    SetStockRecord(stock);
    if (m_pFigure) m_pFigure->m_nDecimals = GetPriceDecimals(&stock->m_code);
    host->SetCutStock(stock);
    host->RedrawObject(nullptr);
}

// ---- commands and menus ---------------------------------------------------------------------

int CCutStarField::OnCommand(UINT command, LPARAM) {
    // Starts from the current pair, so that a list command changes just its own axis. With the
    // default lists, 29191 sets x to 11172 and leaves y alone; an entry without a column leaves
    // both as they are.
    int x = m_nXField, y = m_nYField;
    if (command == kPriceField || command == kChangeField) {
        x = kDefaultXField;
        y = command == kPriceField ? kDefaultYField : kChangePercent;
    } else if (command >= kFirstX && command <= kLastX) {
        if (const int field = ListField(kXSection, command)) x = field;
    } else if (command >= kFirstY && command <= kLastY) {
        if (const int field = ListField(kYSection, command)) y = field;
    } else {
        return 0;
    }
    m_nXField = x;
    m_nYField = y;
    // Stored under "Current", from where Init reads the pair for the next page.
    WriteField(kXSection, kCurrentKey, x);
    WriteField(kYSection, kCurrentKey, y);
    // Stars hold coordinates for the old axes, so LoadCategory drops them before Refresh runs.
    LoadCategory(nullptr);
    Refresh();
    return 1;
}

// The two preset commands compare both axes, the list commands just their own. In the default x
// list column 11182 stands under 29195 and 29196; with that column chosen, 29195 is marked and
// 29196 is not. A column missing from the list marks nothing, as the search then yields 0, which
// is no command in the range.
BOOL CCutStarField::IsCommandChecked(UINT command) const {
    if (command == kPriceField) return m_nXField == kDefaultXField && m_nYField == kDefaultYField;
    if (command == kChangeField) return m_nXField == kDefaultXField && m_nYField == kChangePercent;
    // The first list entry with the field carries the mark.
    auto first = [](const char* section, UINT from, UINT to, int field) -> UINT {
        for (UINT c = from; c <= to; ++c)
            if (ListField(section, c) == field) return c;
        return 0;
    };
    if (command >= kFirstX && command <= kLastX) return first(kXSection, kFirstX, kLastX, m_nXField) == command;
    if (command >= kFirstY && command <= kLastY) return first(kYSection, kFirstY, kLastY, m_nYField) == command;
    return FALSE;
}

int CCutStarField::GetContextMenuId(UINT, int x, int y) {
    // The menu opens over the plot rectangle only; the axis margins and a region without a figure
    // give -1.
    return m_pFigure && m_pFigure->PlotRect().PtInRect(CPoint(x, y)) ? kContextMenu : -1;
}

// ---- cross-hair, labels and keys ------------------------------------------------------------

void CCutStarField::DrawCrossAt(CDC* dc, CPoint point) {
    if (!dc || !m_pFigure) return;
    const CRect plot = m_pFigure->PlotRect();
    // A point outside the plot draws nothing. MoveCross relies on this: a cross that was not drawn
    // there is not "erased" either, which would leave lines behind.
    if (!plot.PtInRect(point)) return;
    // If the colour item is missing, the lines are solid, one pixel wide and grey.
    const CLineAttr* item = chartenv::Color(kCrossHairItem);
    CPen pen(item && item->style >= 0 ? item->style : PS_SOLID, item ? item->width : 1,
             item ? item->GetColor() : RGB(128, 128, 128));
    CPen* oldPen = dc->SelectObject(&pen);
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    // The lines stay inside the plot border. LineTo leaves out its end point, so for a plot from
    // 70 to 270 the horizontal line covers pixels 71 to 268.
    dc->MoveTo(point.x, plot.top + 1);
    dc->LineTo(point.x, plot.bottom - 1);
    dc->MoveTo(plot.left + 1, point.y);
    dc->LineTo(plot.right - 1, point.y);
    dc->SetROP2(oldRop);
    // The old pen must be back in the device context before the local pen is destroyed at the end
    // of the method.
    dc->SelectObject(oldPen);
}

// Erasing works by drawing the same lines again, so plot rectangle and pen must be those of the
// first drawing. The new position is stored even without a device context; DrawContent then shows
// it at the next paint.
void CCutStarField::MoveCross(CPoint point) {
    std::unique_ptr<CDC> dc = OpenHostDC();
    if (dc) {
        DrawCrossAt(dc.get(), m_ptCross);  // NOT-XOR twice erases
        DrawCrossAt(dc.get(), point);
    }
    m_ptCross = point;
}

void CCutStarField::DrawContent(CDC* dc, int) {
    // The figure has just painted over the old lines.
    DrawCrossAt(dc, m_ptCross);
}

// Moves the cross, then reads the values under it into the two labels. If the figure has none for
// this point, the labels are emptied so that no old value stays visible.
void CCutStarField::MouseHit(int x, int y) {
    if (!m_pFigure) return;
    MoveCross(CPoint(x, y));
    const int filled = m_pFigure->FillCursorData(m_cursorData, CPoint(x, y));
    if (m_pTimeLabel) m_pTimeLabel->m_strText = filled ? m_cursorData.xText : CString();
    if (m_pPriceLabel) m_pPriceLabel->m_strText = filled ? m_cursorData.yText : CString();
}

// Puts the x label below the plot and the y label to its left, both at the stored cross position;
// MouseHit must therefore have run before.
void CCutStarField::PlaceLabelBoxes() {
    CVqView* host = GetOwnHost();
    if (!m_pFigure || !host || !m_pTimeLabel || !m_pPriceLabel) return;
    const CRect figure = m_pFigure->GetBoundsRect();
    const CRect plot = m_pFigure->PlotRect();
    const int x = m_ptCross.x;
    const int y = std::clamp(static_cast<int>(m_ptCross.y), static_cast<int>(plot.top), static_cast<int>(plot.bottom));
    CRect xBox(std::max(x, static_cast<int>(plot.left)), plot.bottom, 0, figure.bottom);
    xBox.right = xBox.left + kLabelWidth;
    // Near the right edge the label flips to the left of the line. With the figure ending at 500,
    // x = 300 gives a box from 300 to 400, while x = 450 leaves just 50 pixels and gives 350 to
    // 450, right-aligned.
    if (figure.right - x < kLabelWidth) {
        xBox.left = x - kLabelWidth;
        xBox.right = x;
        m_pTimeLabel->SetState(kLabelBoxRightAligned);
    } else {
        m_pTimeLabel->ClearState(kLabelBoxRightAligned);
    }
    // kLabelWidth also serves as the provisional height. With the plot ending at 400, y = 200
    // gives a box from 200 to 300, and y = 350 would reach 450, so the box goes from 250 to 350.
    const bool upwards = y + kLabelWidth > plot.bottom;
    const CRect yBox = upwards ? CRect(figure.left, y - kLabelWidth, plot.left, y)
                               : CRect(figure.left, y, plot.left, y + kLabelWidth);
    for (CDrawLabelBox* box : {m_pTimeLabel, m_pPriceLabel}) {
        box->ClearState(kVqStateHidden);
        box->SetVisibleFlag(1);
    }
    m_pTimeLabel->SetRectOnHost(xBox, host);
    m_pPriceLabel->SetRectOnHost(yBox, host);
    if (upwards) {
        // The box takes its text's height from the top: it ends at the line.
        CRect r = m_pPriceLabel->GetBoundsRect();
        // If the box from 250 to 350 has shrunk to end at 270, it moves down by 350 - 270 = 80 to
        // touch the line again.
        r.OffsetRect(0, y - r.bottom);
        m_pPriceLabel->m_rect = m_pPriceLabel->m_rcPrev = r;
        host->RedrawObject(m_pPriceLabel);
    }
}

int CCutStarField::OnMouseMove(UINT, int x, int y) {
    if (!m_pFigure || !m_pFigure->GetBoundsRect().PtInRect(CPoint(x, y))) return 0;
    MouseHit(x, y);
    return 1;
}

int CCutStarField::OnMouseMoveElsewhere(UINT flags, int x, int y, int extra) {
    // The region's own cursor knows no star figure: it would clear the labels.
    if (!m_pFigure || !m_pFigure->GetBoundsRect().PtInRect(CPoint(x, y)))
        return CCutBase::OnMouseMoveElsewhere(flags, x, y, extra);
    // The position comes from m_ptCross, not from x and y, and the texts are those of the last
    // MouseHit.
    PlaceLabelBoxes();
    return 0;
}

int CCutStarField::OnLButtonDblClk(UINT, int x, int y, int) {
    return m_pFigure ? m_pFigure->SelectNearestStar(CPoint(x, y)) : 0;
}

// Moves the cross by keyboard along the same path as the mouse: MouseHit sets position and texts,
// PlaceLabelBoxes then places the labels from them. Enter selects the star nearest to the cross
// without moving it. Keys not handled here return 0.
int CCutStarField::OnPageKey(UINT key, UINT, UINT) {
    if (!m_pFigure) return 0;
    const CRect area = m_pFigure->StarArea();
    // A negative x means that there is no cross yet; the keys then start from the centre of the
    // star area.
    CPoint at = m_ptCross.x < 0 ? area.CenterPoint() : m_ptCross;
    // The high bit of GetKeyState tells that Shift is down; the step then grows from 1 to 80
    // pixels.
    const int step = (::GetKeyState(VK_SHIFT) & 0x8000) ? 80 : 1;
    switch (key) {
    case kKeyEnter: return m_pFigure->SelectNearestStar(at);
    case kKeyPageUp:
    case kKeyPageDown: return 0;  // the host steps through its list
    case kKeyHome: at.x = area.left; break;
    case kKeyEnd: at.x = area.right; break;
    case kKeyLeft: at.x -= step; break;
    case kKeyRight: at.x += step; break;
    case kKeyUp: at.y -= step; break;
    case kKeyDown: at.y += step; break;
    default: return 0;
    }
    // Keeps the cross inside the star area: a step of 80 taken 10 pixels from the right edge stops
    // at the edge.
    at.x = std::clamp(static_cast<int>(at.x), static_cast<int>(area.left), static_cast<int>(area.right));
    at.y = std::clamp(static_cast<int>(at.y), static_cast<int>(area.top), static_cast<int>(area.bottom));
    MouseHit(at.x, at.y);
    PlaceLabelBoxes();
    return 1;
}

// ---- the context menu's axis lists ------------------------------------------------------------

namespace {

// Replaces the placeholder item by the section's list: one item per key
// whose column is known, a new menu column every ten items.
void ExpandAxisList(CMenu* menu, UINT placeholder, const char* section) {
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        // Submenus are tried first because a popup item has no command number to compare with.
        if (CMenu* sub = menu->GetSubMenu(i)) {
            ExpandAxisList(sub, placeholder, section);
            continue;
        }
        if (menu->GetMenuItemID(i) != placeholder) continue;
        // The new items take the position of the deleted one. The first of them can carry the
        // placeholder's own number, so the method returns after one replacement instead of
        // searching on.
        menu->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
        int inserted = 0;
        // The placeholder is the first command of its axis, so twenty steps cover exactly that
        // axis's range, 29190 to 29209 for x.
        for (UINT c = placeholder; c < placeholder + 20; ++c) {
            const int field = ListField(section, c);
            if (!field) continue;
            const CString caption = StarFieldCaption(field);
            if (caption.IsEmpty() || caption == "无") continue;
            // Counts inserted items, not commands, so skipped entries leave no gaps: the eleventh
            // item shown has inserted = 10 and opens the second column.
            const UINT brk = inserted >= 10 && inserted % 10 == 0 ? MF_MENUBREAK : 0;
            menu->InsertMenu(static_cast<UINT>(i + inserted), MF_BYPOSITION | MF_STRING | brk, c, caption);
            ++inserted;
        }
        return;
    }
}

void MarkItems(CMenu* menu, const CCutStarField& field) {
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        if (CMenu* sub = menu->GetSubMenu(i)) {
            MarkItems(sub, field);
            continue;
        }
        const UINT id = menu->GetMenuItemID(i);
        // The range spans both presets and both axis lists; numbers in between that belong to
        // neither are answered with FALSE by IsCommandChecked.
        if (id >= kPriceField && id <= kLastY && field.IsCommandChecked(id))
            menu->CheckMenuItem(id, MF_BYCOMMAND | MF_CHECKED);
    }
}

}  // namespace

// Readies the menu before it is shown; other regions are left alone. The lists must be expanded
// before MarkItems runs, because the check marks go on the items inserted there.
void PrepareStarFieldMenu(CVqDrawObj* cut, CMenu* menu) {
    auto* field = dynamic_cast<CCutStarField*>(cut);
    if (!field || !menu) return;
    ExpandAxisList(menu, kFirstX, kXSection);
    ExpandAxisList(menu, kFirstY, kYSection);
    MarkItems(menu, *field);
}

// ---- registration ---------------------------------------------------------------------------

namespace {
using Items = std::vector<MenuResourceItem>;
MenuResourceItem Cmd(const char* text, UINT id) { return {text, id, MF_STRING, {}}; }
MenuResourceItem Sep() { return {"", 0, MF_SEPARATOR, {}}; }
MenuResourceItem Sub(const char* text, Items items) { return {text, 0, MF_POPUP, std::move(items)}; }
}  // namespace

void InstallStarFieldPage(ColumnCaptionFn caption) {
    SetStarFieldCaptions(caption);
    // The two axis submenus hold one placeholder each, numbered kFirstX and kFirstY.
    // PrepareStarFieldMenu finds them by these numbers and puts the profile lists in their place.
    RegisterMenuResource(CCutStarField::kContextMenu, {Sub("__GENERAL_MENU__", {Cmd("返回\tEsc", 30009), Sep(), Cmd("分时走势", 28403), Cmd("技术分析\tF5", 30012), Sep(),
                          Cmd("个股资料\tF10", 30014), Cmd("备忘录...", 29804), Sep(),
                          Sub("选择星空", {Cmd("价盘星空图", kPriceField), Cmd("涨盘星空图", kChangeField)}),
                          Sub("选择X轴", {Cmd("X可选", kFirstX)}), Sub("选择Y轴", {Cmd("Y可选", kFirstY)}),
                          Cmd("参数设置...", 29232), Sep(), Cmd("所属板块...\tCtrl+R", 30045),
                          Cmd("加入到板块...\tCtrl+Z", 29998), Sep(), Cmd("全屏显示\tALT+ENTER", 29996)})});
    RegisterCutCreator(CutKind::StarField, [](const CutCreation& creation) -> std::unique_ptr<CVqDrawObj> {
        // The region starts with an empty rectangle and gets its size from the host's client area
        // in OnInitialUpdate. The stock may be null; the constructor tests for it.
        return std::make_unique<CCutStarField>(CRect(), creation.host, creation.stock);
    });
}
