// CEnvironment: the one program-wide object holding the look and settings
// every window shares: the named colour, font and option items, the font
// zoom, the 64-bit option mask, the current page style, and the two-level
// profile access. Reached through GetEnvironment.
//
// It has no lock: it is filled by the GUI thread during start-up, before any
// worker thread exists.
#pragma once

#include <array>
#include <ctime>
#include <memory>
#include <vector>

#include "app/EnvItems.h"
#include "app/NameMap.h"
#include "app/WindowStyle.h"
#include "platform/CString.h"
#include "platform/GdiObjects.h"
#include "platform/WinTypes.h"

class BlockListView;
class CArchive;
class CObject;
class CWnd;
struct StockCode;
struct StockInfo;
struct HWND__;
class CDC;
class CExpValue;
class CExpression;
class CExpressionMap;

// Where the font zoom lives in the registry store (current user), as a
// 4-byte float under the value "Font Zoom".
inline constexpr const char* kFontSettingsKey =
    "Software\\Larkmoor Corp\\Client Software\\Dovrel股票分析软件\\Font Settings";
inline constexpr const char* kFontZoomValue = "Font Zoom";

// Option mask bits of the ex-rights options.
inline constexpr DWORD kOptionShowExRightsText = 0x20000;
inline constexpr DWORD kOptionAutoExRights = 0x40000;
inline constexpr DWORD kOptionBackwardExRights = 0x80000;

class CEnvironment {
public:
    CEnvironment();
    virtual ~CEnvironment();
    CEnvironment(const CEnvironment&) = delete;
    CEnvironment& operator=(const CEnvironment&) = delete;

    // Stores and loads nothing.
    virtual void Serialize(CArchive& ar);

    // ---- Start-up --------------------------------------------------------
    // The environment's share of the application's start-up, run right after
    // the main profile path is set: builds the items with their defaults,
    // reads the window style, lays the current colour and font schemes over
    // the defaults, and sets the ex-rights option bits from the profile's
    // "除权设置" (section "system"). Returns that ex-rights mode (-1, 1, or
    // 0 for any other value) for the formula data sources' option chain.
    int InitForStartUp();
    // Gives every item its name, id and default. Runs once; later calls do
    // nothing and return TRUE.
    BOOL InitColorsAndFonts();
    // -1: automatic ex-rights on, backward off; 1: both on; else both off.
    void ApplyExRightsMode(int mode);

    // ---- Items -----------------------------------------------------------
    const std::vector<CLineAttr*>& GetColorItemList() const { return m_colorList.items; }
    const std::vector<CEnvValueItem*>& GetFontItemList() const { return m_fontList.items; }
    const std::vector<std::unique_ptr<EnvOptionItem>>& GetOptionItemList() const { return m_optionList.items; }
    const std::vector<std::unique_ptr<CLineAttr>>& GetDefaultColorCopies() const { return m_colorList.defaults; }
    const std::vector<std::unique_ptr<CEnvValueItem>>& GetDefaultFontCopies() const { return m_fontList.defaults; }
    const std::vector<std::unique_ptr<EnvOptionItem>>& GetDefaultOptionCopies() const {
        return m_optionList.defaults;
    }

    CLineAttr* FindColorItem(SHORT id) const;
    CEnvValueItem* FindFontItem(SHORT id) const;
    EnvOptionItem* FindOptionItem(SHORT id) const;
    EnvOptionItem* FindOptionByKey(DWORD key) const;
    // The decimal value of the item's value text; 0 when no item has the key.
    int GetOptionIntByKey(DWORD key) const;

    // Colour and font members by slot (colour slots 0-135, font slots 0-41;
    // see the item tables); null outside.
    CLineAttr* GetColorSlot(int slot);
    CEnvValueItem* GetFontSlot(int slot);
    // The 23 default indicator line colours, entry n-1 for line n.
    const std::vector<std::unique_ptr<CLineAttr>>& GetIndicatorLines() const { return m_indicatorLines; }

    // The report dynamic-tip style: background and foreground colour items
    // and the text font item (a report grid may point the font elsewhere).
    CLineAttr* m_reportTipBack = nullptr;
    CLineAttr* m_reportTipFore = nullptr;
    CEnvValueItem* m_reportTipFont = nullptr;

    // ---- Formula library ---------------------------------------------------
    // Made once by the formula code's CreateFormulaLibrary: map 1 is the
    // library that formulas are looked up in; the shared-object array is
    // what the formula plug-in receives; the image list is the window
    // half's (null when it could not be made). They live as long as the
    // environment.
    CExpressionMap* m_pFormulaMap1 = nullptr;
    CExpressionMap* m_pFormulaMap2 = nullptr;
    CExpressionMap* m_pFormulaMap3 = nullptr;
    std::vector<void*> m_sharedObjects;
    void* m_pFormulaImageList = nullptr;

    // The formula of that name (upper-cased) and type code in map 1, or null.
    CExpression* FindFormulaExpression(const char* name, int type) const;
    CExpValue* FindFormulaValue(const char* name, int type) const;
    // The shared name map's name at a position (empty outside), and the
    // neighbour of a name when stepping through the indicators (next or
    // previous, wrapping round; empty without entries).
    CString& GetSharedFormulaNameAt(CString& name, int index) const;
    CString& GetAdjacentSharedFormulaName(CString& name, const char* current, BOOL next) const;
    // The indicator-line colour item at index, or null.
    CLineAttr* GetLineColorItem(SHORT index) const;
    // Per-stock indicator parameters stored under (key, code), a ";"-list
    // appended to list as integers. Nothing stores such lists yet: FALSE,
    // the list untouched.
    BOOL GetStockParameters(const char* key, const char* code, std::vector<int32_t>& list, int flag) const;

    // ---- Cursors ---------------------------------------------------------
    // Cursors 1-17. The environment keeps which cursor each one is (a
    // resource id, or the system arrow for cursor 1, 0 when not loaded); the
    // window half loads them from its resource table and parks the handles
    // here with SetCursorHandle. A cursor that cannot be loaded stays null.
    static UINT GetCursorResourceId(int n);
    void* GetCursorHandle(int n) const;
    void SetCursorHandle(int n, void* handle);

    // ---- Font zoom -------------------------------------------------------
    // The zoom, or 1.0 when the stored zoom is 0.
    float GetFontZoom() const { return m_fontZoom == 0.0f ? 1.0f : m_fontZoom; }
    // steps 0 resets to 1.0; otherwise moves by steps x 0.1 when the result
    // stays within 0.8..1.2 (a stored zoom may lie outside). TRUE when the
    // zoom changed.
    BOOL ChangeFontZoom(int steps);
    // TRUE when one more step in that direction (non-zero: larger) is refused.
    BOOL IsFontZoomAtLimit(int direction) const;
    // Writes the zoom to the registry store; only the first call writes.
    // The destructor calls it.
    void SaveFontZoom();

    // ---- Option mask -----------------------------------------------------
    void SetOptionMask(DWORD low, DWORD high);
    void ClearOptionMask(DWORD low, DWORD high);
    // TRUE when at least one bit is given and every given bit is set.
    BOOL TestOptionMask(DWORD low, DWORD high) const;
    void ReplaceOptionMask(ULONGLONG mask) { m_optionMask = mask; }
    ULONGLONG GetOptionMask() const { return m_optionMask; }

    // Default number of price decimals; also the most a figure shows when it
    // asks to be clamped.
    int GetPriceDecimals() const { return m_chPriceDecimals; }
    void SetPriceDecimals(signed char decimals) { m_chPriceDecimals = decimals; }

    // ---- Two-level profile access (a primary file with a second laid over) --
    // An empty primary means the main profile; a missing primary is never
    // created: the operation then acts on the second file alone.
    BOOL ReadProfileString(const char* section, const char* key, CString& value, CString primary = CString(),
                           CString second = CString());
    BOOL WriteProfileString(const char* section, const char* key, const char* value, CString primary = CString(),
                            CString second = CString());
    BOOL ReadProfileSection(const char* section, std::vector<CString>& lines, CString primary = CString(),
                            CString second = CString());
    BOOL ReadProfileInt(const char* section, const char* key, int& value, const char* file = nullptr);
    BOOL ReadProfileIntList(const char* section, const char* key, std::vector<int>& values,
                            const char* file = nullptr);
    BOOL WriteProfileIntList(const char* section, const char* key, const std::vector<int>& values,
                             const char* file = nullptr);
    BOOL ReadSectionValues(const char* section, std::vector<CString>& values, CString primary = CString(),
                           CString second = CString());
    int ReadSectionLines(const char* section, std::vector<CString>& lines, const char* file);
    BOOL ReplaceLineInFile(const char* find, const char* replacement, const char* file, int unused = 0);

    // ---- Window styles (windowstyle.ini) ----------------------------------
    CString GetWindowStyleFile() const;
    // 1 when a new style was taken over, else 0.
    int LoadWindowStyle();
    CString GetStyleName() const { return m_windowStyle.name; }
    DWORD IsOptionSet(DWORD bits) const { return bits & m_windowStyle.option; }
    // value, or -1 to toggle; the result of the profile write.
    BOOL SetShowWindowTab(int value);
    BYTE GetShowWindowTab() const { return m_windowStyle.showWindowTab; }
    const WindowStyleRecord& GetWindowStyle() const { return m_windowStyle; }
    // All style names of windowstyle.ini, built on the first call that finds
    // the list empty and kept for the run.
    const std::vector<CString>& GetPageStyleNames();
    int LoadTemplateNames(CString& colorScheme, CString& fontScheme, CString& hotKeyScheme);
    int SaveTemplateNames(const char* colorScheme, const char* fontScheme, const char* hotKeyScheme);
    CString GetResourceDllName();

    // ---- Block files (Block folder, see app/BlockFileNames.h) -------------
    // Every change replaces a member or list file whole (atomic replace) under
    // the block lock. The members that need the market tables (listing,
    // adding, the block information file) hand their work to the installed
    // market services (app/EnvironmentMarket.h).
    //
    // Listing (membership FALSE): the members the market tables hold,
    // appended in file order to stocks, list (image 0, the stock as item data)
    // and names (each may be null); their number. Membership: TRUE when test
    // is a member (see BlockCodeMatches).
    int LoadBlockFile(std::vector<StockInfo*>* stocks, const char* name, BOOL membership, const StockCode* test,
                      BlockListView* list = nullptr, std::vector<CString>* names = nullptr);
    // operation 0: add stock (null: the current page's selection); 1: add the
    // list stocks (null entries skipped; the file is created when missing);
    // 2: create or empty the block (and list it under category text); 3:
    // delete it; 4/5: take it out of / put it into category text. The list
    // file is block.def with systemList, else UsrDefblock.def. Adding gives
    // the number of stocks offered, or 0 when nothing could be written.
    int UpdateBlockFile(const char* name, int operation, const StockInfo* stock,
                        const std::vector<StockInfo*>* stocks, const char* text, BOOL systemList);
    // Operation 2: add key (empty value) to section; 3: remove key from every
    // section; 4: remove it from section; 5: nothing; 6: rename it to newKey
    // in every section holding it (it moves to the section's end). The file is
    // file, else alternative, else the main profile; 0 when there is none.
    int EditBlockDefFile(const char* key, const char* section, const char* file, int operation,
                         const char* newKey = nullptr, const char* alternative = nullptr);
    // mode & 15: 1 user blocks, 2 system blocks, else the block files ("自选
    // 板块" first; 1 at once when find names one). List items get image 9.
    int GetBlockNames(int mode, std::vector<CString>* names, BlockListView* list = nullptr, const char* find = nullptr);
    BOOL IsBlockName(const char* name);
    int GetBlocksOfStock(const StockInfo* stock, std::vector<CString>& names, const char* category = nullptr);
    // Toggles stock in the current block.
    void AddStockToSelfBlock(const StockInfo* stock);
    int UpdateStocksInBlock(const char* name, const std::vector<StockInfo*>& stocks, BOOL add);
    // The start-up merge of the user's block categories into the system list:
    // works only when block.def changed since the last merge.
    BOOL MergeBlockDefFiles();
    BOOL WriteBlockInfoFile();
    int LoadSystemBlockNames();
    CString GetSystemBlockName(int index) const;
    CString GetCurrentBlockName() const { return m_currentBlockName; }
    CString m_currentBlockName = "自选板块";

    // ---- Quote columns (over the market services) --------------------------
    // The real-time field masks that the columns of ids (ending with 0)
    // need; bit 26 for columns divided by the lot size. TRUE when either
    // mask is not zero.
    BOOL GetColumnFieldMasks(DWORD& first, DWORD& second, const int* ids);
    // The value of a column for a stock: quote is the real-time body as 27
    // fields, extra the extra record (current, outer, inner volume at 1-3).
    double GetColumnValue(const int32_t* quote, const int32_t* extra, const StockInfo* stock, int priceUnit,
                          int unused, int column);

    // ---- Further services (app/EnvironmentServices.cpp; kind names and
    // categories over the market services) --------------------------------
    // The category name of the first kind in use of the market type's table
    // whose type has kind in its low four bits (its class name when that is
    // empty); empty without one.
    CString& GetMarketKindName(CString& name, int marketType, int kind, int unused = 0);
    // Fixed names for the 0x1140 group, else the kind name of the code's type.
    CString& GetCodeTypeName(CString& name, const StockCode* code, int arg = 0);
    // The type of the first kind in use with the category id, or -1.
    int GetKindTypeOfCategory(int id);
    // The category id of the kind class | kind in that class's tables, or -1.
    int GetCategoryOfKind(int marketClass, int kind);
    CString& GetCodeText(CString& text, const StockCode* code) const;
    // Seconds since 1970 of a bar date (yyyymmdd, mmddhhmm of this year, or
    // a minute date with years since 1990 before mmddhhmm), or -1.
    int64_t BarTimeToTime(int64_t value) const;
    int GetFontAddSize(UINT id);
    const char* GetMarkChar(int n) const;
    // TRUE while the named pop-up record is younger than its validity in days.
    BOOL IsNamedEntryCurrent(const char* name) const;
    // Loads the object from the file or stores it (a stored file is replaced
    // whole, so a failure leaves the old one); FALSE on any failure.
    BOOL SerializeToFile(UINT mode, CObject* object, const char* file);
    const char* GetWeekdayName(int index) const;
    CFont* CreateFontObject(const char* faceName, int size, int flags) const;

    // ---- Values parked here by other code -------------------------------
    signed char m_barClampCount = 0;
    std::array<BYTE, 14> m_serverAddress{};
    CString m_serverName;
    int m_loginValue1 = -1;
    int m_loginValue2 = 0;
    int32_t m_startTime = 0;
    int m_loginValue3 = 0;
    // The place the account may be used in (shown when a server refuses it
    // elsewhere) and the companion messaging program's window (0: none).
    CString m_permittedPlace;
    HWND__* m_hMessagingWindow = nullptr;
    CBrush m_sharedBrush;
    CFont m_linkFont;
    // Pop-up records and times by name.
    CNameMap m_nameMap;

    // ---- Number texts (defined with the window half, app/ui/SplitNumberText)
    // The extent of length bytes of text in the DC's font.
    SIZE GetTextSize(CDC* dc, const char* text, int length) const;
    // A number drawn with its fraction in smallFont (DrawSplitNumberText).
    int DrawSplitNumberText(CDC* dc, const char* text, int length, const RECT& rect, UINT format, CFont* smallFont,
                            BOOL textOut) const;

private:
    void ReadFontZoom();
    void InitColorItems();
    void InitFontItems();
    void InitOptionItems();
    void AddOptionItem(const OptionItemDef& def);
    void SetReportTipStyle();
    void HandTipStyleToDataTip();

    std::array<CLineAttr, kColorSlotCount> m_colorSlots{};
    std::array<CEnvValueItem, kFontSlotCount> m_fontSlots{};
    std::array<void*, kCursorCount> m_cursors{};
    float m_fontZoom = 1.0f;
    bool m_fontZoomStored = false;  // the store held a zoom at construction
    bool m_fontZoomChanged = false;
    bool m_fontZoomSaved = false;
    std::vector<std::unique_ptr<CLineAttr>> m_indicatorLines;
    ULONGLONG m_optionMask = 0;
    signed char m_chPriceDecimals = 2;
    ColorItemList m_colorList;
    FontItemList m_fontList;
    OptionItemList m_optionList;
    WindowStyleRecord m_windowStyle;
    std::vector<CString> m_pageStyleNames;
    std::unique_ptr<std::vector<CString>> m_systemBlockNames;
    bool m_itemsBuilt = false;
};

// The single program-wide environment; never null.
CEnvironment* GetEnvironment();

// The program-wide default option mask: zero at program start; the item
// table ORs its defaults in, and the settings dialogs copy it back into the
// environment to restore defaults.
ULONGLONG GetDefaultOptionMask();
void OrDefaultOptionMask(ULONGLONG bits);

// A blank and a full-width minus (GBK A3 AD): the text shown for a missing
// value.
CString GetEmptyValueText();
