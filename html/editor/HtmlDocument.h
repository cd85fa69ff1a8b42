// The editor's document: the handle through which the editor view loads,
// reads and cleans its htmldom::Document.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "html/editor/HtmlElement.h"
#include "html/editor/HtmlStyle.h"

// What the document asks of the view that shows it.
class IHtmlDocumentOwner {
public:
    virtual ~IHtmlDocumentOwner() = default;
    // A clean-up after the document has been shown (after every load).
    virtual void ScheduleCleanUp() = 0;
    // Sends the view's notification (0x0363 with the code) at once.
    virtual void Notify(UINT code) = 0;
    // The window that parents the editor's messages; null for none.
    virtual CWnd* GetMessageParent() = 0;
};

class CHtmlDocument : public CHtmlNode {
public:
    CHtmlDocument() = default;

    void Attach(std::shared_ptr<htmldom::Document> doc, IHtmlDocumentOwner* owner);
    BOOL IsValid() const override { return m_doc != nullptr; }
    BOOL IsDesignMode() const;
    BOOL SetDesignMode(BOOL on);
    // The mode as a text ("On", "off" ...): any case of "on" is design mode.
    void SetDesignModeText(std::string_view mode) { m_designMode.assign(mode); }
    // Replaces the whole document (GBK text); FALSE leaves it unchanged (a
    // text over 8 MiB or nested deeper than 2,000 levels). The owner's
    // clean-up is scheduled either way.
    BOOL LoadHtml(std::string_view html);
    int GetElementsByTagName(std::string_view tag, std::vector<CHtmlElement>& elements) const;
    CHtmlElement GetHtmlElement() const;
    CHtmlElement GetHeadElement() const;
    // The body; with create a missing one is made, and a blank one gets
    // "<P></P>".
    CHtmlElement GetBodyElement(BOOL create);
    // The whole document as GBK text.
    std::string GetDocumentHtml() const;
    std::string GetUrl() const { return m_url; }
    void SetUrl(std::string url) { m_url = std::move(url); }
    void CleanUpUnsupportedTags();
    CHtmlStyleSheet GetStyleSheet();
    BOOL SetDocumentRule(std::string_view selector, int id, std::string_view value);

    int GetBodyFontSize() const { return m_bodyFontSize; }
    void SetBodyFontSize(int size) { m_bodyFontSize = size; }
    IHtmlDocumentOwner* Owner() const { return m_owner; }

private:
    IHtmlDocumentOwner* m_owner = nullptr;
    std::string m_designMode = "Off";
    std::string m_url = "about:blank";
    int m_bodyFontSize = -1;
};
