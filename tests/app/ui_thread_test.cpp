/*
 * Tests for CUiThread::Run. Tasks that a worker hands over run on the thread that created the
 * CUiThread, in the order they were given, as long as that thread pumps messages. Called on that
 * thread itself, Run has already run the task when it returns. After Close, a worker still waiting
 * in Run gets false and its task never runs, and any later Run also returns false.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/ui_thread_win.h"

namespace {

// Gives up after 2000 rounds of 5 ms, about ten seconds, so a lost task fails the test instead of
// hanging it; the worker's Run calls complete only as the messages are dispatched here.
void PumpUntil(const std::atomic<int>& counter, int target) {
  for (int i = 0; i < 2000 && counter < target; ++i) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(5);
  }
}

TEST(UiThread, WorkersTasksRunOnTheUserInterfaceThreadInTheirOrder) {
  CUiThread ui;
  const DWORD uiThread = GetCurrentThreadId();
  std::atomic<int> finished{0};
  std::atomic<int> wrongThread{0};
  std::vector<int> order;
  std::thread worker([&] {
    for (int i = 0; i < 20; ++i) {
      EXPECT_TRUE(ui.Run([&, i] {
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
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
  bool ranHere = false;
  EXPECT_TRUE(ui.Run([&] { ranHere = true; }));
  EXPECT_TRUE(ranHere) << "on the user-interface thread a task runs at once";
}

TEST(UiThread, CloseReleasesAWaitingWorkerWithoutRunningItsTask) {
  CUiThread ui;
  std::atomic<bool> ran{false};
  std::atomic<int> result{-1};
  std::thread worker([&] { result = ui.Run([&] { ran = true; }) ? 1 : 0; });
  Sleep(100);  // the worker now waits for a thread that does not pump
  ui.Close();
  worker.join();
  // The queue is drained after Close so that any task still posted gets its chance to run; ran
  // staying false then shows the task was dropped, not merely delayed.
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(ui.Run([&] { ran = true; }));
}

}  // namespace
