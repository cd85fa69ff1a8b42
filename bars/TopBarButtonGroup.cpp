/*
 * Builds rows or columns of buttons from one section of an ini-style file, paints them as bitmaps
 * or as labels on gradients, and writes them back. The calls have an order: loading fixes the
 * common slot size, SetRect derives the centring offset from that size, a painter stores in each
 * drawn button the rectangle it took, and hit testing reads those rectangles. The look comes from
 * one settings record shared by the whole process and read on first use. Hover is a bit in each
 * button's flags that belongs to the running window, so it is masked out both on reading and on
 * saving.
 */
#include "bars/TopBarButtonGroup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/ProfileHelpers.h"
#include "app/SystemUtils.h"
#include "controls/EnvironmentPainting.h"
#include "controls/SkinImages.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/IniFile.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr SHORT kLabelFont = 2029;  // 报价页面Tab标签文本
constexpr COLORREF kHotFrame = RGB(255, 0, 0);

TopBarSettings& Settings() {
    static TopBarSettings settings;
    return settings;
}
bool& SettingsLoaded() {
    static bool loaded = false;
    return loaded;
}

// Null when the environment, the font item or its font is missing; measuring and painting then go
// on with the font the DC already holds.
CFont* LabelFont() {
    CEnvironment* environment = GetEnvironment();
    const CEnvValueItem* item = environment ? environment->FindFontItem(kLabelFont) : nullptr;
    return item && item->font ? item->font.get() : nullptr;
}

// Selects the label font for the painters and puts the old one back.
class LabelFontScope {
public:
    explicit LabelFontScope(CDC* dc) : m_dc(dc) {
        // Without a label font m_old stays null, and the destructor leaves the DC alone.
        if (CFont* font = LabelFont()) m_old = dc->SelectObject(font);
    }
    ~LabelFontScope() {
        if (m_old) m_dc->SelectObject(m_old);
    }
    LabelFontScope(const LabelFontScope&) = delete;
    LabelFontScope& operator=(const LabelFontScope&) = delete;

private:
    CDC* m_dc;
    CFont* m_old = nullptr;
};

// A missing field counts as 0, and so does text that does not start with a number, because atoi
// gives 0 for it.
int FieldInt(const std::vector<CString>& fields, size_t index) {
    return index < fields.size() ? atoi(fields[index].GetString()) : 0;
}
// A text of whole characters: a lead byte without a trail byte after it
// (at the end, or before a blank or a separator) is dropped. Written back,
// such a byte would take the next byte as its second half: the separator,
// which then joins two fields, or a blank the profile trims away.
CString WholeCharacters(const CString& text) {
    const std::string& bytes = text.str();
    std::string whole;
    whole.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (!gbk::IsLeadByte(byte)) {
            whole += bytes[i];
            continue;
        }
        const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        // This is the GBK trail byte range. In the bytes B0 2C the 2C (a comma) lies below 0x40,
        // so B0 is dropped, and the comma is kept on the next pass because i moved on by one only.
        if (next >= 0x40 && next <= 0xFE && next != 0x7F) {
            whole.append(bytes, i, 2);
            ++i;
        }
    }
    // Bytes are only ever dropped, so equal sizes mean that nothing changed.
    return whole.size() == bytes.size() ? text : CString(whole.c_str());
}

// A field's text of whole characters without the blanks around it.
CString FieldText(const std::vector<CString>& fields, size_t index) {
    if (index >= fields.size()) return CString();
    CString text = fields[index];
    text.Trim();
    text = WholeCharacters(text);
    // The second trim is needed because dropping a lone lead byte can bare a blank: "ab", blank,
    // B0 becomes "ab" and a blank, then "ab".
    text.Trim();
    return text;
}

CSize BitmapSize(const CBitmap& bitmap) {
    BITMAP info{};
    if (!bitmap.GetBitmap(&info)) return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}

void BlitAt(CDC* dc, const CBitmap& bitmap, int x, int y) {
    const CSize size = BitmapSize(bitmap);
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) return;
    CBitmap* old = memory.SelectObject(const_cast<CBitmap*>(&bitmap));
    dc->BitBlt(x, y, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so it is released here for the next
    // paint.
    memory.SelectObject(old);
}

// A selected page button's close glyph: a cross in the box.
void DrawCloseGlyph(CDC* dc, const CRect& box, COLORREF colour) {
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc->SelectObject(&pen);
    // The cross keeps 3 pixels of air on each side of the shorter dimension: a box 14 wide and 20
    // high gives size 8, starting 3 pixels in from the left and 6 down. A box of 6 pixels or less
    // draws nothing.
    const int size = std::min(box.Width(), box.Height()) - 6;
    if (size > 0) {
        const int x = box.left + (box.Width() - size) / 2, y = box.top + (box.Height() - size) / 2;
        dc->MoveTo(x, y);
        dc->LineTo(x + size, y + size);
        // LineTo leaves out its end point, so the ends lie one pixel beyond the cross. With x = 3
        // and size 8 both strokes cover columns 3 to 10.
        dc->MoveTo(x + size - 1, y);
        dc->LineTo(x - 1, y + size);
    }
    // The pen is a local object and must be out of the DC before it is destroyed.
    dc->SelectObject(old);
}

}  // namespace

const TopBarSettings& LoadTopBarSettings() {
    if (SettingsLoaded()) return Settings();
    // Set before reading, so a file without these keys leaves the defaults in force and is not
    // read again on later calls.
    SettingsLoaded() = true;
    const CString file = GetAdvanceFileCfgPath();
    const char* path = file.GetString();
    constexpr const char* kSection = "自绘制顶部工具条设置";
    TopBarSettings& s = Settings();
    s = TopBarSettings();
    // The fallback passed in is the field's own default, since s was reset just above. Values are
    // whole COLORREF numbers, with red in the lowest byte.
    auto colour = [&](const char* key, COLORREF fallback) {
        return static_cast<COLORREF>(GetIniInt(kSection, key, static_cast<int>(fallback), path));
    };
    s.advanced = GetIniInt(kSection, "是否使用高级绘制", 0, path);
    s.height = GetIniInt(kSection, "高度", 0, path);
    s.butMargin = GetIniInt(kSection, "ButMargin", 4, path);
    s.bubToButDist = GetIniInt(kSection, "BubToButDist", 4, path);
    s.clText = colour("clText", s.clText);
    s.clSel = colour("clSel", s.clSel);
    s.backBegin = colour("backBegin", s.backBegin);
    s.backEnd = colour("backEnd", s.backEnd);
    s.selBegin = colour("selBegin", s.selBegin);
    s.selEnd = colour("selEnd", s.selEnd);
    s.bkBegin = colour("bkBegin", s.bkBegin);
    s.bkEnd = colour("bkEnd", s.bkEnd);
    return s;
}

// Works on the same static record, so references handed out by LoadTopBarSettings see the defaults
// at once and the file's values after the next load.
void ResetTopBarSettingsForTesting() {
    SettingsLoaded() = false;
    Settings() = TopBarSettings();
}

// Turns one split line into a button, or null when it has fewer than three fields or, in the
// bitmap look, no loadable image. The group only has its slot size grown here; putting the button
// into a list is left to the caller.
std::unique_ptr<TopBarButton> CreateTopBarButton(TopBarButtonGroup* group, const std::vector<CString>& fields,
                                                 const TopBarSettings* settings) {
    if (fields.size() < 3) return nullptr;
    auto button = std::make_unique<TopBarButton>();
    button->image = WholeCharacters(fields[0]);
    // The hover bit is dropped so that no button starts out lit: 257 (0x101) loads as 256 (0x100),
    // a plain page button.
    button->flags = FieldInt(fields, 1) & ~TopBarButton::kHot;
    button->command = FieldInt(fields, 2);
    button->name = FieldText(fields, 3);
    button->parameter = FieldText(fields, 4);
    button->tip = FieldText(fields, 5);
    button->label = FieldText(fields, 6);
    if (!(settings && settings->TextMode())) {
        const CString path = GetSkinImagePath(button->image.GetString(), 3);
        if (!LoadBmpFile(&button->normal, path.GetString())) return nullptr;
        // The hover picture has the normal picture's path with a further ".bmp" added. It is
        // optional; DrawButton frames the normal one in red instead.
        button->hasHot = LoadBmpFile(&button->hot, (path + ".bmp").GetString()) != FALSE;
        if (group) {
            const CSize size = BitmapSize(button->normal);
            group->Grow(size.cx, size.cy);
        }
    }
    button->group = group;
    return button;
}

// Keeps the largest width and height seen, so the slots share one size that fits the widest and
// the tallest button.
void TopBarButtonGroup::Grow(int width, int height) {
    m_buttonWidth = std::max(m_buttonWidth, width);
    m_buttonHeight = std::max(m_buttonHeight, height);
}

int TopBarButtonGroup::Load(const char* section, const char* fileName, const TopBarSettings* settings, int direction) {
    m_direction = direction;
    m_buttons.clear();
    // The names are stored before the file is looked for, so a group whose file is missing is
    // empty but still knows where Save has to write.
    m_section = section ? section : "";
    m_fileName = fileName ? fileName : "";
    const CString file = GetDirectory(DIR_SETTING) + (fileName ? fileName : "");
    if (!files::Exists(file.view())) return 0;
    std::vector<CString> keys;
    GetIniKeyNames(section, keys, file.GetString());
    const bool text = settings && settings->TextMode();
    CDC measure;
    // A DC compatible with the screen is enough to measure text, so loading needs no window. If it
    // cannot be made, labels count as 0 wide.
    const bool canMeasure = text && measure.CreateCompatibleDC(nullptr);
    CFont* font = canMeasure ? LabelFont() : nullptr;
    if (font) measure.SelectObject(font);
    std::unique_ptr<TopBarButton> pageList;
    for (const CString& key : keys) {
        std::vector<CString> fields;
        SplitText(ReadIniStringAnyLength(section, key.GetString(), "", file.GetString()).GetString(), ",", fields);
        std::unique_ptr<TopBarButton> button = CreateTopBarButton(this, fields, settings);
        if (!button) continue;
        if (text) {
            const int labelWidth = canMeasure ? measure.GetTextExtent(button->label).cx : 0;
            // A label 60 wide with a margin of 4 asks for a slot of 64, and a height of 30 for one
            // of 28. With the default height of 0 the request is -2, which Grow ignores.
            Grow(labelWidth + settings->butMargin, settings->height - 2);
            m_gap = settings->bubToButDist;
        }
        if (button->flags & TopBarButton::kPageList) {
            // Its menu items are the lines of the section it names.
            std::vector<CString> itemKeys;
            GetIniKeyNames(button->name.GetString(), itemKeys, file.GetString());
            for (const CString& itemKey : itemKeys) {
                std::vector<CString> itemFields;
                SplitText(ReadIniStringAnyLength(button->name.GetString(), itemKey.GetString(), "", file.GetString()).GetString(),
                          ",", itemFields);
                // A null group keeps the menu items from widening the bar's slots; the back
                // pointer is set afterwards.
                if (auto item = CreateTopBarButton(nullptr, itemFields, settings)) {
                    item->group = this;
                    button->items.push_back(std::move(item));
                }
            }
            // Held back until the loop ends so that it comes last wherever its line stands. If
            // several lines carry the flag, the last of them replaces the others.
            pageList = std::move(button);
            continue;
        }
        m_buttons.push_back(std::move(button));
    }
    if (pageList) m_buttons.push_back(std::move(pageList));
    return static_cast<int>(m_buttons.size());
}

// Centres the buttons across the bar's running direction, so it has to follow Load: with a size
// still 0 the offset stays as it was. A row 40 high with buttons 28 high gets an offset of 6.
void TopBarButtonGroup::SetRect(const CRect& area, int orientation) {
    m_area = area;
    if (orientation == 1) {
        if (m_buttonHeight > 0) m_offset = (area.Height() - m_buttonHeight) / 2;
    } else if (m_buttonWidth > 0) {
        m_offset = (area.Width() - m_buttonWidth) / 2;
    }
}

// A drawn picture can be wider than the slot, for example a hover image, whose size Grow is not
// told. The next button then moves on by the real width.
int TopBarButtonGroup::Step(const TopBarButton&, int drawnWidth) const { return std::max(m_buttonWidth, drawnWidth); }

// Draws one button and returns the width it took. It also renews button.rect and closeBox, which
// later clicks are tested against, so both match what is on the screen.
int TopBarButtonGroup::DrawButton(CDC* dc, TopBarButton& button, const CRect& slot, bool selected,
                                  const TopBarSettings* settings) {
    const bool hot = (button.flags & TopBarButton::kHot) != 0;
    button.closeBox.SetRectEmpty();
    if (!(settings && settings->TextMode())) {
        const CBitmap& image = hot && button.hasHot ? button.hot : button.normal;
        const CSize size = BitmapSize(image);
        BlitAt(dc, image, slot.left, slot.top);
        button.rect = CRect(slot.left, slot.top, slot.left + size.cx, slot.top + size.cy);
        if (hot && !button.hasHot) {
            CBrush frame(kHotFrame);
            dc->FrameRect(&button.rect, &frame);
        }
        return size.cx;
    }
    button.rect = slot;
    button.rect.OffsetRect(0, 1);
    const bool pageList = (button.flags & TopBarButton::kPageList) != 0;
    // Hovered and selected buttons use clText on the bk colours, the others clSel on the sel
    // colours. A page-list button gets no gradient and keeps clText in both states.
    COLORREF textColour = settings->clText;
    if (hot || selected) {
        if (!pageList) FillGradientRect(dc, button.rect, settings->bkBegin, settings->bkEnd, FALSE);
    } else if (!pageList) {
        FillGradientRect(dc, button.rect, settings->selBegin, settings->selEnd, FALSE);
        textColour = settings->clSel;
    }
    CRect textRect = button.rect;
    textRect.top += 2;
    CString label = button.label;
    if (selected && (button.flags & TopBarButton::kPage)) {
        // The two blanks widen the centred label, which shifts its visible part left, away from
        // the close box.
        label += "  ";
        button.closeBox = CRect(textRect.right - 14, textRect.top, textRect.right, textRect.bottom - 1);
        // With the text's right edge at 100 the box spans 86 to 100 and then moves to 83 to 97.
        button.closeBox.OffsetRect(-3, 0);
        DrawCloseGlyph(dc, button.closeBox, textColour);
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(textColour);
    dc->DrawText(label, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return button.rect.Width();
}

int TopBarButtonGroup::PaintLeftToRight(CDC* dc, int left, int top, int rightLimit, const TopBarSettings* settings) {
    if (!dc) return 0;
    LabelFontScope font(dc);
    int extent = 0;
    CRect slot(left, top + m_offset, left + m_buttonWidth, top + m_offset + m_buttonHeight);
    // The limit is exclusive: with slots 50 wide, a gap of 4, left 0 and a limit of 160, the slots
    // end at 50, 104 and 158 and three buttons are drawn; a fourth would end at 212. The extent is
    // then 162, as the gap after the last button counts too.
    for (size_t i = 0; i < m_buttons.size() && slot.right < rightLimit; ++i) {
        const int step = Step(*m_buttons[i], DrawButton(dc, *m_buttons[i], slot, static_cast<int>(i) == m_selected, settings));
        slot.OffsetRect(step + m_gap, 0);
        extent += step + m_gap;
    }
    return extent;
}

int TopBarButtonGroup::PaintRightToLeft(CDC* dc, int leftLimit, int top, int right, const TopBarSettings* settings) {
    if (!dc) return 0;
    LabelFontScope font(dc);
    int extent = 0;
    CRect slot(right - m_buttonWidth, top + m_offset, right, top + m_offset + m_buttonHeight);
    // Walks from the last button, which gets the right edge, so the buttons still read in list
    // order from left to right. Here the limit is inclusive: a slot starting exactly at leftLimit
    // is drawn. When room runs out, the first buttons are the ones left out.
    for (size_t n = m_buttons.size(); n > 0 && slot.left >= leftLimit; --n) {
        const size_t i = n - 1;
        const int step = Step(*m_buttons[i], DrawButton(dc, *m_buttons[i], slot, static_cast<int>(i) == m_selected, settings));
        slot.OffsetRect(-(step + m_gap), 0);
        extent += step + m_gap;
    }
    return extent;
}

int TopBarButtonGroup::PaintTopToBottom(CDC* dc, int left, int top, int right, int bottomLimit,
                                        const TopBarSettings* settings) {
    if (!dc) return 0;
    LabelFontScope font(dc);
    int extent = 0;
    CRect slot(left + m_offset, top, right, top + m_buttonHeight);
    for (size_t i = 0; i < m_buttons.size() && slot.bottom < bottomLimit; ++i) {
        DrawButton(dc, *m_buttons[i], slot, static_cast<int>(i) == m_selected, settings);
        // Columns advance by the common slot height; the width DrawButton returns has no part in
        // it.
        slot.OffsetRect(0, m_buttonHeight + m_gap);
        extent += m_buttonHeight + m_gap;
    }
    return extent;
}

int TopBarButtonGroup::PaintBottomToTop(CDC* dc, int left, int topLimit, int right, int bottom,
                                        const TopBarSettings* settings) {
    if (!dc) return 0;
    LabelFontScope font(dc);
    int extent = 0;
    CRect slot(left + m_offset, bottom - m_buttonHeight, right, bottom);
    // As in the right-to-left row, the last button takes the edge the painting starts from, and
    // the list order reads from top to bottom.
    for (size_t n = m_buttons.size(); n > 0 && slot.top >= topLimit; --n) {
        const size_t i = n - 1;
        DrawButton(dc, *m_buttons[i], slot, static_cast<int>(i) == m_selected, settings);
        slot.OffsetRect(0, -(m_buttonHeight + m_gap));
        extent += m_buttonHeight + m_gap;
    }
    return extent;
}

CRect TopBarButtonGroup::GetBounds() const {
    if (m_buttons.empty()) return CRect();
    CRect bounds;
    // The buttons lie in one line, so its two ends enclose those between. The rectangles come from
    // painting; before the first paint the result is empty.
    bounds.UnionRect(&m_buttons.front()->rect, &m_buttons.back()->rect);
    return bounds;
}

// Looking also selects: a hit sets m_selected, which the next paint shows, while a miss leaves the
// old selection. Buttons without a positive command or not yet drawn are passed over. The point
// must be in the coordinates the painters used.
TopBarButton* TopBarButtonGroup::HitTest(int x, int y) {
    if (!m_area.PtInRect(CPoint(x, y))) return nullptr;
    const bool fromEnd = m_direction == kRightToLeft || m_direction == kBottomToTop;
    const CPoint point(x, y);
    for (size_t n = 0; n < m_buttons.size(); ++n) {
        const size_t i = fromEnd ? m_buttons.size() - 1 - n : n;
        TopBarButton& button = *m_buttons[i];
        if (button.Reacts() && button.rect.PtInRect(point)) {
            m_selected = static_cast<int>(i);
            return &button;
        }
    }
    return nullptr;
}

// Clears the hover bits only; the selection stays, and repainting is left to the caller.
void TopBarButtonGroup::OnMouseLeave() {
    for (auto& button : m_buttons)
        if (button->Reacts()) button->flags &= ~TopBarButton::kHot;
}

// Writes the buttons in their present order under new keys 1, 2, 3 and so on, whatever the keys
// were called before. A page-list button's menu items are not written, as they live in the section
// its name gives.
void TopBarButtonGroup::Save() {
    if (m_section.IsEmpty() || m_fileName.IsEmpty()) return;
    const CString file = GetDirectory(DIR_SETTING) + m_fileName;
    std::vector<std::string> lines;
    int key = 0;
    for (const auto& owned : m_buttons) {
        const TopBarButton& b = *owned;
        CString line;
        line.Format("%i=%s,%i,%i,%s,%s,%s,%s", ++key, b.image.GetString(), b.flags & ~TopBarButton::kHot, b.command,
                    b.name.GetString(), b.parameter.GetString(), b.tip.GetString(), b.label.GetString());
        lines.emplace_back(line.GetString(), static_cast<size_t>(line.GetLength()));
    }
    // The group is replaced as a whole: a failed write leaves the old one.
    ini::Update(file.view(), [&](ini::IniDocument& doc) {
        // A group without buttons loses its section altogether instead of keeping an empty one.
        if (lines.empty()) return doc.DeleteSection(m_section.view());
        return doc.ReplaceSection(m_section.view(), lines);
    });
}
