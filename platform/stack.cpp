/*
 * Borrows a thread just for its stack; a job in the caller's frame carries the work in and an
 * exception back out.
 */
#include "platform/stack.h"

#include <pthread.h>

#include <exception>

#include "platform/runtime.h"

namespace platform {

namespace {

/// What the new stack runs, and what left it.
struct job {
  const std::function<void()>* work;
  std::exception_ptr failure;
};

void* run_job(void* p) {
  job& j = *static_cast<job*>(p);
  try {
    (*j.work)();
  } catch (...) {
    // Escaping the thread's start function would call std::terminate instead of reaching the
    // caller.
    j.failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

void run_on_stack(std::size_t bytes, const std::function<void()>& work) {
  job j{&work, nullptr};
  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) != 0) runtime_error(heap_overflow);
  // A size below the system's minimum fails here, before any thread exists.
  bool started = pthread_attr_setstacksize(&attr, bytes) == 0 &&
                 pthread_create(&thread, &attr, run_job, &j) == 0;
  pthread_attr_destroy(&attr);
  if (!started) runtime_error(heap_overflow);
  // The thread uses j, so this frame must outlive it; failure is complete only after the join.
  pthread_join(thread, nullptr);
  if (j.failure) std::rethrow_exception(j.failure);
}

}  // namespace platform
