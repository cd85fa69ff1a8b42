/*
 * Checks the answers of a permission table with its switch off and on. Entries are set first, then
 * SetEnabled decides whether most queries look at them. The Allowed queries let unknown names and
 * ids pass, while the Denied queries refuse them. Reset clears entries, switch and account
 * together.
 */
#include "app/InfoServiceTable.h"

#include <gtest/gtest.h>

namespace {

TEST(InfoServiceTableTest, AnswersBeforeAndAfterEnabling) {
    CInfoServiceTable t;
    t.SetGroup("news", 0);
    t.SetItem("f10", 1);
    t.SetItem("blocked", 0);
    t.SetIdValue(42, 1);

    // Expected answers for one switch position, in the order in which the loop below asks for
    // them.
    struct Case {
        bool enabled;
        int named, groupItem, groupMissing, unknownGroup, name, nameBlocked, nameUnknown, id, idUnknown;
    };
    // With the switch off, the Allowed queries all answer 1, but GetNamedValue still returns the
    // stored 0. With it on, f10 and id 42, both stored as 1, answer 0 when asked alone, while f10
    // is allowed within the group news.
    for (const Case& c : {Case{false, 0, 1, 1, 1, 1, 1, 1, 1, 1}, Case{true, 0, 1, 0, 1, 0, 1, 1, 0, 1}}) {
        t.SetEnabled(c.enabled);
        SCOPED_TRACE(c.enabled);
        EXPECT_EQ(c.named, t.GetNamedValue("news"));
        EXPECT_EQ(1, t.GetNamedValue("absent"));
        EXPECT_EQ(c.groupItem, t.IsItemAllowed("news", "f10"));
        EXPECT_EQ(c.groupMissing, t.IsItemAllowed("news", "nothing"));
        EXPECT_EQ(c.unknownGroup, t.IsItemAllowed("absent", "nothing"));
        EXPECT_EQ(c.name, t.IsNameAllowed("f10"));
        EXPECT_EQ(c.nameBlocked, t.IsNameAllowed("blocked"));
        EXPECT_EQ(c.nameUnknown, t.IsNameAllowed("unknown"));
        EXPECT_EQ(c.id, t.IsIdAllowed(42));
        EXPECT_EQ(c.idUnknown, t.IsIdAllowed(7));
    }
}

TEST(InfoServiceTableTest, ResetEmptiesAndRestoresDefaults) {
    CInfoServiceTable t;
    t.SetEnabled(true);
    t.SetItem("f10", 1);
    t.SetGroup("news", 0);
    t.Reset();
    EXPECT_FALSE(t.IsEnabled());
    EXPECT_EQ(1, t.GetNamedValue("news"));
    // Reset also turned the switch off, and then every name is allowed. Only with the switch on
    // again does the answer show that the entry f10 is gone.
    t.SetEnabled(true);
    EXPECT_EQ(1, t.IsNameAllowed("f10"));
    const auto& d = t.GetDefaults();
    EXPECT_EQ(0, d.afterSecond[0]);
    EXPECT_EQ(1, d.afterSecond[1]);
    EXPECT_EQ(-1, d.afterSixth[1]);
    EXPECT_EQ(1, d.afterSeventh[0]);
}

}  // namespace

namespace {

TEST(InfoServiceTableTest, FeatureAndServiceRightsNeedTheirSwitchAndANonZeroEntry) {
    CInfoServiceTable t;
    t.SetItem("信息速递", 1);
    t.SetItem("off", 0);
    t.SetServicePermission(5, 1);
    t.SetServicePermission(6, 0);
    // Nothing is granted while the check or the rights are not loaded.
    EXPECT_TRUE(t.IsFeatureDenied("信息速递"));
    EXPECT_TRUE(t.IsServiceDenied(5));

    t.SetEnabled(true);
    // Both this and SetEnabled are needed before a right can be granted.
    t.SetRightsLoaded(1);
    EXPECT_FALSE(t.IsFeatureDenied("信息速递"));
    EXPECT_TRUE(t.IsFeatureDenied("off"));
    EXPECT_TRUE(t.IsFeatureDenied("missing"));
    EXPECT_FALSE(t.IsServiceDenied(5));
    EXPECT_TRUE(t.IsServiceDenied(6));
    EXPECT_TRUE(t.IsServiceDenied(7));

    t.GetAccount().userNo = "u1";
    t.Reset();
    // The right for service 5 was granted just above, so this shows that Reset withdraws it.
    EXPECT_TRUE(t.IsServiceDenied(5));
    EXPECT_EQ("", t.GetAccount().userNo);
    EXPECT_EQ(-1, t.GetAccount().assetMode);
}

}  // namespace
