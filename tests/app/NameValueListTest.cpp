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
