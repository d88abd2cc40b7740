/*
 * Hands tasks from worker threads to the thread that built the object, through a hidden
 * message-only window whose procedure runs them. Run posts a pointer to a Task on the caller's
 * stack and blocks until the procedure has run it and signalled its event, or until Close signals
 * the shared closed event. Post moves the function to the heap, and the procedure takes ownership
 * when the message arrives; the destructor deletes whatever is still queued. isClosed_ is checked
 * on both sides, so nothing starts after Close.
 */
#include "wnd/ui_thread.h"

#include <memory>

namespace wnd {
namespace {

constexpr UINT kRunTask = WM_APP + 1;
// Separate message numbers tell a waited-for Task from a heap-owned posted function.
constexpr UINT kRunPosted = WM_APP + 2;
constexpr char kClassName[] = "CorvantisUiThread";

// Lives on the waiting worker's stack, so it is valid only while that worker waits.
struct Task {
  const std::function<void()>* work;
  HANDLE done;
};

}  // namespace

UiThread::UiThread()
    : threadId_(GetCurrentThreadId()), closed_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Procedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);  // fails harmlessly when a second object registers again
  // HWND_MESSAGE makes a window that is never shown; its messages are dispatched by the
  // constructing thread's loop, which is why threadId_ is that thread.
  window_ = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

UiThread::~UiThread() {
  Close();
  // Posted tasks never run now; the window's queue goes with the window, their objects here.
  MSG m;
  // Only kRunPosted messages carry heap objects; kRunTask ones point into workers' stacks.
  while (PeekMessageA(&m, window_, kRunPosted, kRunPosted, PM_REMOVE)) {
    delete reinterpret_cast<std::function<void()>*>(m.lParam);
  }
  DestroyWindow(window_);
  CloseHandle(closed_);
}

void UiThread::Close() {
  isClosed_ = true;
  SetEvent(closed_);
}

bool UiThread::Run(const std::function<void()>& task) {
  if (isClosed_) return false;
  // On its own thread the task runs directly; waiting there for its own loop could never return.
  if (GetCurrentThreadId() == threadId_) {
    task();
    return true;
  }
  Task pending{&task, CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  bool ran = false;
  if (PostMessageA(window_, kRunTask, 0, reinterpret_cast<LPARAM>(&pending))) {
    const HANDLE events[] = {pending.done, closed_};
    // Only the done event, index 0, counts as run; when closed_ wakes the wait, false is returned.
    ran = WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0;
  }
  CloseHandle(pending.done);
  return ran;
}

bool UiThread::Post(std::function<void()> task) {
  if (isClosed_) return false;
  auto owned = std::make_unique<std::function<void()>>(std::move(task));
  // If posting fails, the unique_ptr still frees the function; ownership passes to the procedure
  // only after success.
  if (!PostMessageA(window_, kRunPosted, 0, reinterpret_cast<LPARAM>(owned.get()))) return false;
  owned.release();
  return true;
}

LRESULT CALLBACK UiThread::Procedure(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) noexcept {
  if (message != kRunTask && message != kRunPosted) return DefWindowProcA(hwnd, message, wp, lp);
  auto* self = reinterpret_cast<UiThread*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (message == kRunPosted) {
    // Taken over at once, so the function is freed whether it runs or is dropped.
    const std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lp));
    if (self && !self->isClosed_) (*task)();
    return 0;
  }
  // Once closed, the worker that posted this may be gone: its task is not touched.
  if (!self || self->isClosed_) return 0;
  auto* task = reinterpret_cast<Task*>(lp);
  (*task->work)();
  SetEvent(task->done);
  return 0;
}

}  // namespace wnd
