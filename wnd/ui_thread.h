#pragma once
// The one way from a worker thread to the user-interface thread. A worker hands over a task
// and waits until the user-interface thread has run it, so work done for several requests
// happens there in the order the worker served them, and no window is touched elsewhere.
//
// Nesting: tasks run from the thread's message loop, and so from any modal loop as well. A
// task that opens a message box (or any modal loop) lets the tasks of other workers run
// inside it, before it has returned. Code reached from tasks therefore never opens a modal
// loop in the middle of a change of its own state: it finishes the step first and shows the
// box afterwards, through Post (see CCatalogueHost::ShowDownloadMessage).
#include <windows.h>

#include <atomic>
#include <functional>

namespace wnd {

class UiThread {
 public:
  // On the user-interface thread.
  UiThread();
  ~UiThread();
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  // Runs the task on the user-interface thread and returns once it has run (at once when
  // called there). False when the hand-over is closed: the task did not run.
  bool Run(const std::function<void()>& task);
  // Queues the task for the user-interface thread's message loop: it runs after the caller's
  // step has returned (unless that step itself opens a modal loop); nobody waits for it.
  // False when it cannot be queued.
  bool Post(std::function<void()> task);
  bool IsCurrentThread() const { return GetCurrentThreadId() == threadId_; }
  // From now on tasks are dropped and waiting workers return; for shutting down while
  // workers may still be waiting.
  void Close();

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) noexcept;

  DWORD threadId_;
  HWND window_ = nullptr;
  HANDLE closed_;
  std::atomic<bool> isClosed_{false};
};

}  // namespace wnd
