#pragma once
// The one way from a worker thread to the user-interface thread. A worker hands over a task
// and waits until the user-interface thread has run it, so work done for several requests
// happens there in the order the worker served them, and no window is touched elsewhere.
#include <windows.h>

#include <atomic>
#include <functional>

class CUiThread {
 public:
  // On the user-interface thread.
  CUiThread();
  ~CUiThread();
  CUiThread(const CUiThread&) = delete;
  CUiThread& operator=(const CUiThread&) = delete;

  // Runs the task on the user-interface thread and returns once it has run (at once when
  // called there). False when the hand-over is closed: the task did not run.
  bool Run(const std::function<void()>& task);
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
