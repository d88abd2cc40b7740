/*
 * Hands tasks from worker threads to the thread that built the object, through a hidden
 * message-only window. Run posts a pointer to a Task on its own stack and blocks until the window
 * procedure, called from that thread's message loop, has run the work and set the task's event, or
 * until Close sets the shared closed event. isClosed_ lets the procedure skip tasks whose worker
 * may already have returned. The owning thread must pump messages for any posted task to run.
 */
#include "app/ui_thread_win.h"

namespace {

constexpr UINT kRunTask = WM_APP + 1;
constexpr char kClassName[] = "CorvantisUiThread";

struct Task {
  const std::function<void()>* work;
  HANDLE done;
};

}  // namespace

CUiThread::CUiThread()
    : threadId_(GetCurrentThreadId()), closed_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Procedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);  // fails harmlessly when a second object registers again
  window_ = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  // Stored so that the static Procedure can find this object from the window.
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CUiThread::~CUiThread() {
  Close();
  DestroyWindow(window_);
  CloseHandle(closed_);
}

void CUiThread::Close() {
  isClosed_ = true;
  SetEvent(closed_);
}

bool CUiThread::Run(const std::function<void()>& task) {
  if (isClosed_) return false;
  if (GetCurrentThreadId() == threadId_) {
    task();
    return true;
  }
  Task pending{&task, CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  bool ran = false;
  if (PostMessageA(window_, kRunTask, 0, reinterpret_cast<LPARAM>(&pending))) {
    const HANDLE events[] = {pending.done, closed_};
    // Only the task's own event counts as run; a wake-up from the closed event returns false.
    ran = WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0;
  }
  CloseHandle(pending.done);
  return ran;
}

LRESULT CALLBACK CUiThread::Procedure(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) noexcept {
  if (message != kRunTask) return DefWindowProcA(hwnd, message, wp, lp);
  auto* self = reinterpret_cast<CUiThread*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Once closed, the worker that posted this may be gone: its task is not touched.
  if (!self || self->isClosed_) return 0;
  auto* task = reinterpret_cast<Task*>(lp);
  (*task->work)();
  SetEvent(task->done);
  return 0;
}
