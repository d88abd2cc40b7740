/*
 * Tests UiThread, which runs tasks handed over from worker threads on the thread that created it.
 * Workers call Run, which returns once the task has run or the hand-over is closed, and Post,
 * which queues a task without waiting. The tests pump messages on the creating thread so that
 * queued tasks execute. They check order and thread identity, that Close releases a blocked worker
 * with false, and that tasks still pending at Close are dropped.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "wnd/ui_thread.h"

namespace {

void PumpUntil(const std::atomic<int>& counter, int target) {
  // At most 2000 rounds with 5 ms sleeps, about ten seconds, before giving up.
  for (int i = 0; i < 2000 && counter < target; ++i) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(5);
  }
}

TEST(UiThread, WorkersTasksRunOnTheUserInterfaceThreadInTheirOrder) {
  wnd::UiThread ui;
  const DWORD uiThread = GetCurrentThreadId();
  std::atomic<int> finished{0};
  std::atomic<int> wrongThread{0};
  std::vector<int> order;
  std::thread worker([&] {
    for (int i = 0; i < 20; ++i) {
      EXPECT_TRUE(ui.Run([&, i] {
        // Counted here and checked on the test thread after the join.
        if (GetCurrentThreadId() != uiThread) ++wrongThread;
        order.push_back(i);
      }));
    }
    ++finished;
  });
  PumpUntil(finished, 1);
  worker.join();
  EXPECT_EQ(wrongThread, 0);
  ASSERT_EQ(order.size(), 20u);
  // The worker's Run waits for each task, so the tasks run in the order 0 to 19.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
  bool ranHere = false;
  // On the creating thread, Run executes the task at once instead of queuing it.
  EXPECT_TRUE(ui.Run([&] { ranHere = true; }));
  EXPECT_TRUE(ranHere) << "on the user-interface thread a task runs at once";
}

TEST(UiThread, CloseReleasesAWaitingWorkerWithoutRunningItsTask) {
  wnd::UiThread ui;
  std::atomic<bool> ran{false};
  std::atomic<int> result{-1};
  std::thread worker([&] { result = ui.Run([&] { ran = true; }) ? 1 : 0; });
  Sleep(100);  // the worker now waits for a thread that does not pump
  // Close must wake the worker blocked in Run, which then returns false.
  ui.Close();
  worker.join();
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(ui.Run([&] { ran = true; }));
}

// What a step posts (a message box, say) runs after the step, not inside it.
TEST(UiThread, APostedTaskRunsAfterTheTaskThatPostedIt) {
  wnd::UiThread ui;
  std::vector<std::string> order;
  std::atomic<int> done{0};
  std::thread worker([&] {
    ui.Run([&] {
      order.push_back("step begins");
      EXPECT_TRUE(ui.Post([&] {
        order.push_back("posted");
        ++done;
      }));
      // The pause would let the posted task slip in before "step ends" if it ran inside the step.
      Sleep(20);
      order.push_back("step ends");
    });
  });
  PumpUntil(done, 1);
  worker.join();
  EXPECT_EQ(order, (std::vector<std::string>{"step begins", "step ends", "posted"}));
}

TEST(UiThread, PostedTasksOfAClosedHandOverNeverRun) {
  bool ran = false;
  {
    wnd::UiThread ui;
    EXPECT_TRUE(ui.Post([&] { ran = true; }));
    ui.Close();
    // After Close, Post refuses new tasks.
    EXPECT_FALSE(ui.Post([&] { ran = true; }));
  }
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_FALSE(ran);
}

}  // namespace
