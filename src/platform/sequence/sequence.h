#pragma once
// Timed sequences: C++20 coroutines started by a component and owned by it.
//
//   Sequence blink() { for (;;) { flip(); co_await wait::seconds(0.5); } }
//   startSequence("blink", blink());
//
// A sequence runs at once when started, up to its first wait. Waits: scaled seconds (stand still
// while the time scale is 0), real seconds, one frame, the end of the frame, a condition, or
// another sequence (co_await child()). A wait never resumes in the step that began it, so a wait
// of 0 s resumes in a later frame. Exceptions end the sequence and are logged with its owner.
//
// A condition that owns something (a lambda capturing a shared_ptr) must be a named local, not a
// temporary in the co_await: GCC 12 destroys such a temporary twice, and the second time frees
// what the sequence still holds.
//   auto done = [request] { return request->isDone(); };
//   co_await wait::until(done);
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kd {

class Component;
class Engine;

enum class WaitKind { None, ScaledSeconds, RealSeconds, Frame, EndOfFrame, Until, Done };

struct SequenceState {
  WaitKind kind = WaitKind::None;
  double until = 0;
  uint64_t frameStarted = 0;
  std::function<bool()> condition;
  std::coroutine_handle<> leaf;
  std::exception_ptr error;
  Engine* engine = nullptr;
};

class Sequence {
 public:
  struct promise_type {
    SequenceState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        if (next) return next;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  bool valid() const { return bool(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  // Awaiting a sequence runs it as a child; the parent resumes when it ends.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
      child.promise().state = parent.promise().state;
      child.promise().continuation = parent;
      child.promise().state->leaf = child;
      return child;
    }
    void await_resume() {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  ChildAwaiter operator co_await() const& noexcept { return {handle_}; }
  ChildAwaiter operator co_await() const&& noexcept { return {handle_}; }

 private:
  Handle handle_;
};

namespace detail {
uint64_t currentFrame(Engine* engine);
double scaledNow(Engine* engine);
double realNow(Engine* engine);

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) {
    SequenceState* s = h.promise().state;
    s->kind = kind;
    s->leaf = h;
    s->frameStarted = currentFrame(s->engine);
    s->condition = std::move(condition);  // moved: the awaiter may be a temporary destroyed late
    if (kind == WaitKind::ScaledSeconds) s->until = scaledNow(s->engine) + seconds;
    if (kind == WaitKind::RealSeconds) s->until = realNow(s->engine) + seconds;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

namespace wait {
inline detail::WaitAwaiter seconds(double s) { return {WaitKind::ScaledSeconds, s, {}}; }
inline detail::WaitAwaiter realSeconds(double s) { return {WaitKind::RealSeconds, s, {}}; }
inline detail::WaitAwaiter frame() { return {WaitKind::Frame, 0, {}}; }
inline detail::WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline detail::WaitAwaiter until(std::function<bool()> condition) { return {WaitKind::Until, 0, std::move(condition)}; }
}  // namespace wait

struct SequenceRun {
  std::string name;
  Sequence sequence;
  SequenceState state;
  Component* owner = nullptr;
  bool running = false;    // inside a resume right now
  bool cancelled = false;  // stopped; freed once it is not running
  bool finished = false;
};

// Resumes the sequences of all components at the frame's two resume points.
class SequenceScheduler {
 public:
  explicit SequenceScheduler(Engine& engine) : engine_(engine) {}
  SequenceRun* start(Component& owner, std::string name, Sequence sequence);
  void resumeTimed();       // frame, scaled/real seconds, conditions
  void resumeEndOfFrame();  // end of frame
  void stop(SequenceRun& run);
  void forget(SequenceRun& run);  // the owner frees the run
  size_t runningCount() const;

 private:
  void resume(SequenceRun& run);
  void sweep();
  Engine& engine_;
  std::vector<SequenceRun*> runs_;
  int iterating_ = 0;
};

}  // namespace kd
