/*
 * Drives a WorkerQueue's stop handshake through its state: 1 while a worker runs, -1 once it is
 * asked to stop, 0 when it has confirmed.
 */
#include <gtest/gtest.h>

#include <thread>

#include "frames/WorkerQueue.h"

namespace {

TEST(WorkerQueueTest, StopWithoutWorkerReturnsAtOnceAndEmptiesTheList) {
    WorkerQueue queue;
    queue.Add([] {});
    EXPECT_TRUE(queue.RequestStop());
    EXPECT_EQ(0, queue.GetState());
    queue.StopAndClear();
    EXPECT_EQ(0u, queue.Count());
}

TEST(WorkerQueueTest, RunningWorkerIsAskedAndConfirms) {
    WorkerQueue queue;
    queue.SetPauseForTesting(std::chrono::milliseconds(5));
    queue.SetState(1);
    std::thread worker([&] {
        while (queue.GetState() != -1) std::this_thread::yield();
        queue.SetState(0);
    });
    EXPECT_TRUE(queue.RequestStop());
    worker.join();
    EXPECT_EQ(0, queue.GetState());
}

TEST(WorkerQueueTest, HungWorkerIsLeftAfterTheBoundedWait) {
    WorkerQueue queue;
    // No thread here will set the state back to 0, so a zero pause keeps the bounded wait short.
    queue.SetPauseForTesting(std::chrono::milliseconds(0));
    queue.SetState(1);
    EXPECT_FALSE(queue.RequestStop());
    EXPECT_EQ(-1, queue.GetState());  // the request stands; nothing was ended by force
}

}  // namespace
