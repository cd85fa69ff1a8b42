// CNewsTreeCtrl: the tree of the information bars. Its items carry an
// InfoTreeNode saying what opening them does: ask the information server
// for an index (shown in the information tree page), show a collection of
// information records (a favourites or search file), open a web address,
// fetch a news page, or run a stock selection whose answer becomes a block.
// The bars fill it and hand it their clicks; the control frees the nodes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chart/framework/PaneRequests.h"
#include "platform/CString.h"
#include "platform/ui/TreeCtrl.h"

struct CommNotify;

// What an item's opening does.
enum : int8_t {
    kTreeNodeIndex = 4,       // an information index request
    kTreeNodeRecords = 5,     // the records of the file in section
    kTreeNodeAddress = 6,     // a web address, "%s" the current stock's code
    kTreeNodeSelection = 7,   // a stock selection; the answer becomes a block
    kTreeNodeNewsPage = -1,   // a news page over HTTP
};

struct InfoTreeNode {
    int8_t kind = 0;
    CString target;   // condition, address, collection title or news page address
    CString section;  // the definition file's section; kind 5: the collection file
    CString stamp;
    CString label;    // the definition line's key; kind 7: the block to write
    int32_t requestValue = 0;
    uint32_t key = 0;  // the selection request's key (the answer carries it back)
};

class CNewsTreeCtrl : public CTreeCtrl {
    DECLARE_DYNAMIC(CNewsTreeCtrl)
public:
    // Modes: 1 the pocket bar's command trees (item data: command ids),
    // 3 the information tree, 4 the stock-selection tree.
    CNewsTreeCtrl();
    ~CNewsTreeCtrl() override;

    void SetMode(int8_t mode) { m_mode = mode; }
    int8_t Mode() const { return m_mode; }
    const CString& FileName() const { return m_fileName; }

    // The first item from start (null: the first root item) on, each item
    // before its children and its children before its next sibling, whose
    // text equals text in any letter case; null for none or an empty text.
    HTREEITEM FindItemByText(const char* text, HTREEITEM start = nullptr) const;
    // Adds label under the item named parentText (at the root when there is
    // none) with a new node; null when the label is there already below the
    // parent, or when the insert fails.
    HTREEITEM AddItem(const char* parentText, const char* label, int8_t kind, const char* section, bool select);
    // Inserts an item carrying the node (the tree owns it).
    HTREEITEM InsertNode(HTREEITEM parent, const char* text, std::unique_ptr<InfoTreeNode> node);
    InfoTreeNode* NodeOf(HTREEITEM item) const;
    bool ContainsNode(const InfoTreeNode* node, HTREEITEM start = nullptr) const;
    // Deletes the nodes from start (null: the root) on; nothing in mode 1.
    void FreeNodeData(HTREEITEM start = nullptr);
    void ExpandBranch(HTREEITEM item, UINT action);

    void OpenItem(HTREEITEM item);
    // Mode 1: a double click on an item's label sends its data as a command
    // to the active page frame; the function tree (32801) leaves out id 1,
    // the stock tree (32802) also hands ids 241 and 242 to this hook (the
    // pocket bar, which reads that folder again).
    using CommandTreeHook = void (*)(CNewsTreeCtrl* tree, UINT command, HTREEITEM item);
    static void SetCommandTreeHook(CommandTreeHook hook);
    void RunItemCommand(HTREEITEM item);
    // Answers: 1 when a selection answer of this tree was taken.
    LRESULT OnCommData(WPARAM wParam, LPARAM lParam);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ToggleOrOpen(HTREEITEM item);
    void OpenRecords(HTREEITEM item, const InfoTreeNode& node);
    void SendSelection(InfoTreeNode& node);
    void SendIndexRequest(HTREEITEM item, const InfoTreeNode& node);
    InfoTreeNode* FindNodeByKey(uint32_t key, HTREEITEM start) const;

    int8_t m_mode = 0;
    CString m_fileName = "InfoTree.ini";
    CPaneRequests m_requests;  // the selection requests of the tree's items
};

// The address of a kind-6 target: without a code the target as it is;
// with one "%%" becomes "%", the first "%s" the code, any other "%" stays.
CString FormatTreeAddress(const CString& target, const char* code);

// Writes a selection answer's stocks as the text block Block\<label>.blk
// ("SELF", then "<market>.<code>=<name> [<type>]" per stock): the label, or
// empty when the label is no safe block name, the answer's text (from byte
// 280 to its zero) does not lie inside the answer or has no line, or the
// file cannot be written. Unknown stocks and short lines are skipped.
CString WriteSelectionBlockFile(const InfoTreeNode& node, const BYTE* answer, size_t length);
