#include "app/NameValueList.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(NameValueList, SplitsTokensIntoNamesAndValues) {
    char text[] = "host=a=b,verbose,mode=";
    CNameValueList list;
    ASSERT_TRUE(list.Parse(text, ','));
    ASSERT_EQ(list.Count(), 3);
    const auto* n = list.First();
    EXPECT_STREQ(n->name, "host");
    EXPECT_STREQ(n->value, "a=b");  // split at the first '='
    n = n->next.get();
    EXPECT_STREQ(n->name, "verbose");
    EXPECT_STREQ(n->value, "");
    n = n->next.get();
    EXPECT_STREQ(n->token, "mode=");
    EXPECT_STREQ(n->name, "mode");
    EXPECT_STREQ(n->value, "");
    EXPECT_EQ(std::memcmp(text, "host=a=b\0verbose\0mode=", sizeof text), 0);  // separators overwritten

    char more[] = "x";
    EXPECT_TRUE(list.Parse(more, ','));  // appends
    EXPECT_EQ(list.Count(), 4);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    char empty[] = "";
    EXPECT_TRUE(list.Parse(empty, ','));
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_FALSE(list.Parse(nullptr, ','));
}

TEST(NameValueList, FindsTheFirstNodeOfANameWhateverItsCaseAndCountsTheNamedOnes) {
    char text[] = "user=a&page=b&User=c&flag&x=b=c&代码=600000";
    CNameValueList list;
    ASSERT_TRUE(list.Parse(text, '&'));
    EXPECT_EQ(list.CountNamed(), 6);
    struct Case {
        const char* name;
        const char* value;  // null: not found
    } cases[] = {
        {"USER", "a"},  // the first of two, case ignored
        {"page", "b"},
        {"name", nullptr},
        {"flag", ""},   // no '=': found, with no value
        {"x", "b=c"},   // the value keeps every further '='
        {"代码", "600000"},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const CNameValueList::Node* node = list.FindByName(c.name);
        if (!c.value) {
            EXPECT_EQ(node, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(node, nullptr) << c.name;
        EXPECT_STREQ(node->value, c.value) << c.name;
    }
    // Double-byte characters are compared whole: a trail byte 'A' (0x81 0x41)
    // is not the trail byte 'a' (0x81 0x61).
    char gbk[] = "\x81\x41=1";
    CNameValueList other;
    ASSERT_TRUE(other.Parse(gbk, '&'));
    EXPECT_EQ(other.FindByName("\x81\x61"), nullptr);
    ASSERT_NE(other.FindByName("\x81\x41"), nullptr);
    CNameValueList empty;
    EXPECT_EQ(empty.FindByName("a"), nullptr);
    EXPECT_EQ(empty.CountNamed(), 0);
}
