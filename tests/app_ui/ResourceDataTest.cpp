/*
 * Checks that a registered resource is copied byte for byte into a CString, looked up by type and
 * id together, with 1 for found and 0 for not found.
 */
#include "app/ui/ResourceData.h"

#include <gtest/gtest.h>

#include "platform/ui/CustomResources.h"

TEST(ResourceData, CopiesTheBytesOfAKnownResource) {
    // The length 9 is explicit because the embedded zero would otherwise end the text after "<p>".
    RegisterCustomResource(kHtmlResourceType, 31001, std::string("<p>\0x</p>", 9));
    RegisterCustomResource(240, 31001, "other type");
    RegisterCustomResource(kHtmlResourceType, 31002, "");

    CString text("unchanged");
    EXPECT_EQ(LoadResourceData(text, 31001), 1);  // type 0 means 23
    EXPECT_EQ(text.str(), std::string("<p>\0x</p>", 9));
    EXPECT_EQ(LoadResourceData(text, 31001, 240), 1);
    EXPECT_EQ(text, CString("other type"));
    EXPECT_EQ(LoadResourceData(text, 31002), 1);
    EXPECT_TRUE(text.IsEmpty());

    text = "kept";
    EXPECT_EQ(LoadResourceData(text, 31003), 0);
    EXPECT_EQ(text, CString("kept"));
}
