// A loaded editor document and the messages it showed, for the document
// tests: the situation in one call, the checks on what came out.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/editor/HtmlDocument.h"

struct ShownMessage {
    std::string text;
    std::string caption;
    UINT type = 0;
};

class EditorDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        htmledit::SetMessageBoxHandler([this](CWnd*, const std::string& text, const std::string& caption, UINT type) {
            messages.push_back({text, caption, type});
        });
    }
    void TearDown() override { htmledit::SetMessageBoxHandler(nullptr); }

    // A document loaded from GBK text (no clean-up unless asked).
    CHtmlDocument& Load(const std::string& html) {
        doc.Attach(htmldom::Document::Create(), nullptr);
        EXPECT_TRUE(doc.LoadHtml(html));
        return doc;
    }
    CHtmlElement First(const std::string& tag) {
        std::vector<CHtmlElement> found;
        doc.GetElementsByTagName(tag, found);
        return found.empty() ? CHtmlElement() : found.front();
    }
    std::vector<CHtmlElement> All(const std::string& tag) {
        std::vector<CHtmlElement> found;
        doc.GetElementsByTagName(tag, found);
        return found;
    }
    std::string Body() { return First("BODY").GetInnerHtml(); }

    CHtmlDocument doc;
    std::vector<ShownMessage> messages;
};
