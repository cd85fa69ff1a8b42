// The keyboard wizard's Enter and the stock-information key (F10) of the
// page view.
#include <cstdlib>
#include <cstring>

#include "app/Environment.h"
#include "app/PageStockView.h"
#include "app/PendingKeyInput.h"
#include "app/StockLabel.h"
#include "app/StockParam.h"
#include "comm/RequestMirror.h"
#include "app/ui/PageOpening.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageKeys.h"
#include "pages/PageRegistry.h"
#include "pages/VqSplitterWnd.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Frame.h"

namespace {

// An answer of 1024 tells HandleKeyDown that the key is finished: it stops there and does not
// apply the page request again.
constexpr int kDone = 1024;
constexpr WPARAM kBrowseRequest = 4117;

bool KeyDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// Empty text counts as no number, so OnKeyEnter gets -1 for it and skips the number branches.
bool IsAllDigits(const CString& text) {
    if (text.IsEmpty()) return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

void ClearWizardText() { ClearPendingKeyInput(); }

// The information page shows the description's stock and asks for its
// information; setting the request alone leaves the page empty.
void ShowStockInInfoPage(CViewCutPage* self, const CStockParam& description) {
    // ShowInInfoPage returns this page when it shows information itself, else the template's page,
    // or null when none could be opened.
    CViewCutPage* page = self->ShowInInfoPage(description);
    if (!page) return;
    page->ShowPageDescription(description, TRUE, TRUE);
    page->RerequestData();
    page->SetFocus();
}

}  // namespace

// Tries the code picked in the wizard first, then the typed text as a code, and last as initials,
// so a text that fits both ways resolves to the code. Returns null when nothing matches.
StockInfo* WizardStock(const PendingKeyInput& input, const CString& text) {
    if (input.HasCode()) {
        if (StockInfo* stock = FindStock(&input.m_code, false)) return stock;
    }
    if (text.IsEmpty()) return nullptr;
    if (StockInfo* stock = FindStockEx(text.GetString(), 0, SEARCH_CODE | SEARCH_NO_PLACEHOLDER, false)) return stock;
    return FindStockEx(text.GetString(), 0, SEARCH_INITIALS | SEARCH_NO_PLACEHOLDER, false);
}

// The answer steers HandleKeyDown. 0 leaves the key to the chart objects, and 1 has this page's
// request shown on the active page. 6, 66, 71, 76 and 86 name a page already filled, which
// FocusOpenedPage then focuses. 241 and 242 are replayed as F1 and F2, while 240, 30121 and kDone
// end the key.
int CViewCutPage::OnKeyEnter(CViewCutPage*) {
    if (KeyDown(VK_CONTROL)) return 0;
    CPageHostFrame* frame = GetChildFrame();
    CViewCutPage* active = GetActivePage();
    if (!frame || !active) return 0;
    PendingKeyInput& input = GetPendingKeyInput();
    const CString text = input.GetText();
    const int n = text.GetLength();
    const int v = IsAllDigits(text) ? std::atoi(text.GetString()) : -1;
    // This is a reference, so writes change the page's live request, which ApplyPageRecord reads
    // after an answer of 1. Branches that fill another page mostly work on a copy instead.
    CStockParam& h = GetPageRequest();

    if (n == 1 && v >= 0) {
        if (v == 0) {
            CFrameWnd* html = OpenOrActivatePage(30121);
            if (!html || !html->GetActiveView()) return 1;
            return 30121;
        }
        CStockParam mapped = h;
        if (!CPageHostFrame::MapQuickKey(&mapped, v)) return 1;
        ShowRecordInReportPage(mapped, 0, TRUE);
        ClearWizardText();
        return 6;
    }
    // Leading zeros count towards the length but not the value: "5" is a quick key, while "05" and
    // "0005" both act as F5. Numbers of three, five or more digits go on to the stock lookup.
    if ((n == 2 || n == 4) && v >= 0) {
        if (v >= 51 && v <= 58) {
            const std::vector<CString>& blocks = QuickBlockNames();
            if (blocks.empty()) return 0;
            // 51 to 58 select blocks 0 to 7, so 53 takes the third name. A number past the end of
            // the list yields an empty name and the answer 0.
            const size_t index = static_cast<size_t>(v - 51);
            const CString name = index < blocks.size() ? blocks[index] : CString();
            if (name.IsEmpty()) return 0;
            h.m_lId = 130;
            h.m_lKind = GetEnvironment()->IsBlockName(name.GetString()) ? 0x8300 : 0x8200;
            h.SetName32(name.GetString());
            // In a block request the market field serves as a change counter, so choosing the same
            // block again still gives a different request.
            ++h.m_code.m_wMarket;
            ClearWizardText();
            return 1;
        }
        // The numbers stand for function keys, and the action's own answer is passed on: 03 acts
        // as F3 and 10 as F10.
        switch (v) {
        case 1: return 241;
        case 2: return 242;
        case 3: return OnKeyShanghaiLead(nullptr);
        case 4: return OnKeyShenzhenLead(nullptr);
        case 6: return OnKeyOwnBlock(nullptr);
        case 7: return OnKeyPeriodDown(nullptr, 0, 0);
        case 10: return OnKeyStockInfo(nullptr);
        case 5:
        case 8: {
            // Inside a splitter the parent is offered the key first, and a nonzero reply means it
            // took it. The record may live on the stack because SendMessage returns only after the
            // parent has handled it.
            if (IsLinked()) {
                if (auto* splitter = dynamic_cast<CVqSplitterWnd*>(GetParent())) {
                    static const UINT parentMessage = RegisterWindowMessage("NUV_PARENT_MSG");
                    int32_t record[7] = {0, WM_KEYDOWN, v == 5 ? VK_F5 : VK_F8, 0, 0, 0, 0};
                    if (splitter->SendMessage(parentMessage, reinterpret_cast<WPARAM>(this),
                                              reinterpret_cast<LPARAM>(record)))
                        return 240;
                }
            }
            if (v == 5) {
                // Posted, not sent, so the F5 is handled after this Enter has finished.
                PostMessage(WM_KEYDOWN, VK_F5, static_cast<LPARAM>(0xFFFF0000u));
                return kDone;
            }
            return OnKeyPeriodUp(nullptr, 0, 0);
        }
        default:
            break;
        }
        // Mapping works on a copy, so a number without a mapping leaves the live request as it
        // was.
        CStockParam mapped = h;
        const int group = v / 100;
        if (CPageHostFrame::MapQuickKey(&mapped, v)) {
            if ((v >= 60 && v <= 70) || v == 31) {
                ShowRecordInReportPage(mapped, 0, TRUE);
                ClearWizardText();
                return 66;
            }
            if (v >= 71 && v <= 76) {
                // ShowInInfoPage merely stores the request, so the data must be asked for
                // separately.
                if (CViewCutPage* info = ShowInInfoPage(mapped)) info->RerequestData();
                ClearWizardText();
                return 76;
            }
            // Four-digit numbers are judged by their first two digits: 8102 / 100 gives group 81,
            // which belongs here just as 81 itself does.
            if ((v >= 80 && v <= 90) || (group >= 80 && group <= 90)) {
                ShowMultiRanking(mapped);
                ClearWizardText();
                return 86;
            }
        }
        ClearWizardText();
        return 1;
    }

    // A code or initials.
    StockInfo* stock = WizardStock(input, text);
    if (!stock) {
        ClearWizardText();
        return 0;
    }
    const WORD market = stock->m_code.m_wMarket;
    // Masking the low four bits matches markets 0x1400 to 0x140F. Such an entry is shown as a
    // block, by its name, and not as a single stock.
    if ((market & 0xFFF0) == 0x1400) {
        const CString name = stock->GetName();
        h.m_lId = 130;
        h.m_lKind = GetEnvironment()->IsBlockName(name.GetString()) ? 0x8300 : 0x8200;
        h.SetName32(name.GetString());
        // The counter sits in the market field that the next assignment overwrites, so it is saved
        // first and put back raised by one.
        const WORD counter = h.m_code.m_wMarket;
        h.m_code = stock->m_code;
        h.m_code.m_wMarket = static_cast<WORD>(counter + 1);
        ClearWizardText();
        return 1;
    }
    const CStockParam& a = active->GetPageRequest();
    const bool index = IsStockIndexMarket(market);
    // The active page's kind decides how the stock is shown. Indexes and other stocks use
    // different kinds, so the kind changes where the new stock does not fit the present one.
    switch (a.m_lId) {
    case 130:
        h.m_code = stock->m_code;
        ShowRecordInReportPage(h, 0, TRUE);
        ClearWizardText();
        return 6;
    case 80: {
        CStockParam copy = a;
        copy.m_code = stock->m_code;
        copy.m_lKind = 96;
        // The information page asks for the stock through the relay, which
        // also hands it to a listening window.
        CViewCutPage* page = ShowInInfoPage(copy);
        // A null page also fails the cast, and the fallback then tries ShowInInfoPage once more.
        if (auto* view = dynamic_cast<IPageStockView*>(page)) GetRequestMirror().SendViewRequest(view, 34, stock, "");
        else ShowStockInInfoPage(this, copy);
        ClearWizardText();
        return 71;
    }
    // An index keeps kind 36 and another stock moves to 105, with the flags carried over. The next
    // case makes the reverse move.
    case 36:
        h.m_lId = index ? 36 : 105;
        h.m_lKind = a.m_lKind;
        break;
    case 105:
        if (index) {
            h.m_lId = 36;
            h.m_lKind = a.m_lKind;
        }
        break;
    case 96:
        if (index) h.m_lId = DefaultKindForStock(stock->m_code);
        break;
    case 40:
        if (!index) {
            h.m_lId = 96;
            h.m_lKind = 48;
        }
        break;
    default: {
        LONG kind = DefaultKindForStock(stock->m_code);
        // Kinds 16 to 34 and 40 are kept for indexes: if the default for an ordinary stock came
        // out as 20, it becomes 96 with flags 48.
        if (((kind >= 16 && kind <= 34) || kind == 40) && !index) kind = 96;
        h.m_lId = kind;
        if (kind == 96) h.m_lKind = 48;
        break;
    }
    }
    h.m_code = stock->m_code;
    ClearWizardText();
    return 1;
}

// Tries three sources in order: a configured address, the registry's page for this stock, then the
// built-in information page. Each path answers kDone, so the page request is not applied
// afterwards.
int CViewCutPage::OnKeyStockInfo(CViewCutPage*) {
    CViewCutPage* active = GetActivePage();
    StockInfo* stock = GetCurrentStock();
    if (!active || !stock) return kDone;
    int browse = 0;
    CString address;
    if (!ReadStockInfoAddress(stock->m_code, browse, address)) {
        CString name;
        if (CPageRegistry* registry = GetPageRegistry();
            registry && registry->OpenByCommand(&stock->m_code, 30014, name) && !name.IsEmpty()) {
            // The information page of the registry shows the stock F10 was
            // pressed on, not the one its file was saved with.
            const StockCode code = stock->m_code;
            // The stock is looked up again from the copied code once the layout is open, so the
            // earlier pointer is not used past this call.
            if (CWnd* opened = PageFrames().OpenLayout(name.GetString())) {
                CViewCutPage* page = PageFrames().CommandPage(opened);
                if (StockInfo* shown = FindStock(&code, false); page && shown) page->ShowStockRecord(shown, 1);
                // Keys (Esc back) go to the page, not to a pane inside it.
                if (page) page->SetFocus();
            }
            return kDone;
        }
        CStockParam info;
        info.Zero();
        info.m_lId = 80;
        info.m_lKind = 96;
        info.m_code = stock->m_code;
        ShowStockInInfoPage(this, info);
        return kDone;
    }
    CStockLabel label;
    label.SetText(address.GetString());
    label.m_lId = browse;
    static const UINT dragData = RegisterWindowMessage("Compile Drag Data");
    // The label is a local passed by address, which requires a synchronous SendMessage; a posted
    // message would arrive after it is gone.
    if (CPageHostFrame* frame = GetChildFrame()) frame->SendMessage(dragData, kBrowseRequest, reinterpret_cast<LPARAM>(&label));
    return kDone;
}
