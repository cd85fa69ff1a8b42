// Pasted or loaded HTML: the document model parses any bytes within its
// limits, every node stays within the depth limit, and the editor's
// clean-up and table normalisation run over whatever came out.
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "html/editor/HtmlDocument.h"
#include "html/editor/HtmlTable.h"
#include "platform/HtmlDom.h"

int FuzzOne(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    auto doc = htmldom::Document::Create();
    const std::string before = htmldom::Document::OuterHtml(doc->Root());
    if (!doc->Load(text)) {
        FUZZ_CHECK(htmldom::Document::OuterHtml(doc->Root()) == before);
        return 0;
    }
    for (const htmldom::Node* n : doc->ElementsByTag("*")) FUZZ_CHECK(htmldom::Document::Depth(n) <= htmldom::kMaxDepth);

    CHtmlDocument editor;
    editor.Attach(doc, nullptr);
    std::vector<CHtmlElement> tables;
    editor.GetElementsByTagName("TABLE", tables);
    for (CHtmlElement& element : tables) {
        CHtmlTable table(element);
        table.RemoveRedundantColumns();
        CHtmlTableCell cell = table.GetCellAt(0, 0, TRUE);
        if (cell.IsValid()) {
            cell.Split();
            cell.MergeWithNext();
        }
    }
    editor.CleanUpUnsupportedTags();
    const std::string html = htmldom::Document::OuterHtml(doc->Root());
    FUZZ_CHECK(html.rfind("<HTML>", 0) == 0);
    // What the clean-up leaves holds none of the removed markup.
    std::vector<CHtmlElement> scripts;
    FUZZ_CHECK(editor.GetElementsByTagName("SCRIPT", scripts) == 0);
    (void)editor.GetDocumentHtml();
    return 0;
}
