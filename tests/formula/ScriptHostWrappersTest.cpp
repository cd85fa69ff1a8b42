/*
 * Checks the life of a script host made through a replaceable factory: ScriptHostInit asks the
 * installed factory, ScriptHostTexts appends the host's texts, and ScriptHostDone destroys it. The
 * test host counts its own constructions and destructions, so a leak shows as a count above 0.
 */
#include "formula/ScriptHostWrappers.h"

#include <gtest/gtest.h>

namespace {

int g_liveHosts = 0;

// Joins both interfaces in one object; ScriptHostTexts gets a ScriptHost pointer and must find the
// list from it.
class ListingHost : public ScriptHost, public ScriptHostTextList {
public:
    ListingHost() { ++g_liveHosts; }
    ~ListingHost() override { --g_liveHosts; }
    void Init(const char*) override {}
    bool AddCode(const char*) override { return true; }
    CString GetErrorText() const override { return CString(); }
    int GetTextCount() const override { return 2; }
    CString GetTextAt(int index) const override { return index == 0 ? "main" : "helper"; }
};

ScriptHost* MakeListingHost() { return new ListingHost; }

}  // namespace

TEST(ScriptHostWrappers, MakeListAndReleaseAHost) {
    const ScriptHostFactory previous = SetScriptHostFactory(MakeListingHost);
    ScriptHost* host = ScriptHostInit();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(g_liveHosts, 1);
    // The entry already present proves that texts are appended, not replaced.
    std::vector<CString> texts{"kept"};
    EXPECT_EQ(ScriptHostTexts(host, texts), 2);
    EXPECT_EQ(texts, (std::vector<CString>{"kept", "main", "helper"}));
    ScriptHostDone(host);
    EXPECT_EQ(g_liveHosts, 0);
    SetScriptHostFactory(previous);

    // The default host keeps no list; a null host is harmless.
    host = ScriptHostInit();
    ASSERT_NE(host, nullptr);
    texts.clear();
    EXPECT_EQ(ScriptHostTexts(host, texts), 0);
    EXPECT_EQ(ScriptHostTexts(nullptr, texts), 0);
    EXPECT_TRUE(texts.empty());
    ScriptHostDone(host);
    ScriptHostDone(nullptr);
}
