/*
 * Checks the registry that gives objects 32-bit handles: registering a pointer, resolving it back,
 * moving a handle to another object and releasing it. The registry is shared by the whole process,
 * so each test releases the handles it took and leaves no entries pointing at its own dead locals.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/HandleRegistry.h"

TEST(HandleRegistry, HandlesAreLargeNonZeroAndDieWithTheirObject) {
    int a = 0, b = 0;
    const uint32_t ha = handles::Register(&a, 7);
    const uint32_t hb = handles::Register(&b);
    EXPECT_GE(ha, handles::kFirstHandle);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(handles::Register(&a, 7), ha);  // one handle per object
    EXPECT_EQ(handles::Register(nullptr), 0u);

    EXPECT_EQ(handles::Resolve(ha), &a);
    EXPECT_EQ(handles::Resolve(ha, 7), &a);
    // The kind passed to Resolve must match the one given at registration (7 here); leaving it
    // out, as for `ha` alone above, skips the check.
    EXPECT_EQ(handles::Resolve(ha, 8), nullptr);  // another kind
    EXPECT_EQ(handles::Find(&b), hb);
    EXPECT_EQ(handles::Resolve(0), nullptr);
    EXPECT_EQ(handles::Resolve(5), nullptr);  // small literal keys never resolve

    handles::Release(ha);
    EXPECT_EQ(handles::Resolve(ha), nullptr);
    EXPECT_EQ(handles::Find(&a), 0u);
    const uint32_t again = handles::Register(&a);
    EXPECT_NE(again, ha);  // a dead handle stays dead
    handles::Release(again);
    handles::Release(hb);
    handles::Release(hb);  // twice is harmless
}

TEST(HandleRegistry, RebindMovesALiveHandleOnly) {
    int a = 0, b = 0, c = 0;
    const uint32_t h = handles::Register(&a);
    const uint32_t hc = handles::Register(&c);
    EXPECT_TRUE(handles::Rebind(h, &b));
    EXPECT_EQ(handles::Resolve(h), &b);
    EXPECT_EQ(handles::Find(&a), 0u);
    // Accepting this would leave `c` with two handles, and Find could answer with just one of
    // them.
    EXPECT_FALSE(handles::Rebind(h, &c));  // c has a handle of its own
    handles::Release(h);
    EXPECT_FALSE(handles::Rebind(h, &a));
    handles::Release(hc);
}

TEST(HandleRegistry, WrappingAroundSkipsLiveHandles) {
    int live = 0, x = 0, y = 0, z = 0;
    handles::SetNextHandleForTesting(handles::kFirstHandle);
    const uint32_t hLive = handles::Register(&live);  // at or just above the first handle

    // With the counter at the top of the range, the next step would overflow to 0, the value for
    // "no handle"; it must restart at kFirstHandle and step past `hLive`.
    handles::SetNextHandleForTesting(UINT32_MAX);
    const uint32_t hx = handles::Register(&x);
    EXPECT_EQ(hx, UINT32_MAX);
    const uint32_t hy = handles::Register(&y);  // wraps to the start of the range
    EXPECT_GE(hy, handles::kFirstHandle);
    EXPECT_LT(hy, UINT32_MAX);
    EXPECT_NE(hy, hLive);
    EXPECT_EQ(handles::Resolve(hLive), &live);
    EXPECT_EQ(handles::Find(&live), hLive);
    const uint32_t hz = handles::Register(&z);
    EXPECT_NE(hz, 0u);
    EXPECT_NE(hz, hy);

    for (uint32_t h : {hLive, hx, hy, hz}) handles::Release(h);
}
