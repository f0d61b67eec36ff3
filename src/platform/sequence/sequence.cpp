/*
 * Runs coroutine sequences for components: the owner holds each run, while runs_ keeps plain
 * pointers to them in start order. A wait records its kind and deadline in the run's state, and
 * the two resume passes read that state to decide which runs continue. Ended or stopped runs are
 * freed in sweep, which empties their slots at once but closes the gaps only when no pass is
 * walking the list by index.
 */
#include "platform/sequence/sequence.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace kd {
namespace detail {
uint64_t currentFrame(Engine* engine) { return engine ? engine->time().frameCount : 0; }
double scaledNow(Engine* engine) { return engine ? engine->time().time : 0; }
double realNow(Engine* engine) { return engine ? engine->time().unscaledTime : 0; }
}  // namespace detail

SequenceRun* SequenceScheduler::start(Component& owner, std::string name, Sequence sequence) {
  if (!sequence.valid() || sequence.done()) return nullptr;
  auto run = std::make_unique<SequenceRun>();
  run->name = std::move(name);
  run->sequence = std::move(sequence);
  run->owner = &owner;
  run->state.engine = &engine_;
  run->state.leaf = run->sequence.handle();
  // Must be linked before the first resume, because a wait writes its kind and deadline through
  // this pointer. The run lives on the heap, so the address holds when either vector grows.
  run->sequence.handle().promise().state = &run->state;
  SequenceRun* raw = run.get();
  owner.sequences_.push_back(std::move(run));
  runs_.push_back(raw);
  resume(*raw);
  if (raw->finished || raw->cancelled) sweep();
  return raw;
}

void SequenceScheduler::resume(SequenceRun& run) {
  if (run.cancelled || run.finished) return;
  run.state.kind = WaitKind::None;
  run.running = true;
  // The leaf is the innermost waiting coroutine, not the root: with a parent awaiting a child, the
  // child continues here, and its end passes control straight back to the parent.
  run.state.leaf.resume();
  run.running = false;
  if (run.state.error) {
    try {
      std::rethrow_exception(run.state.error);
    } catch (const std::exception& e) {
      Log::error("Sequence \"" + run.name + "\" of " + run.owner->describe() + " failed: " + e.what());
    } catch (...) {
      Log::error("Sequence \"" + run.name + "\" of " + run.owner->describe() + " failed");
    }
    run.finished = true;
  } else if (run.sequence.done()) {
    // An exception in a child is rethrown in the parent that awaits it, so one nobody catches
    // climbs to the root's promise and is logged here once.
    if (auto err = run.sequence.handle().promise().error) {
      run.state.error = err;
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& e) {
        Log::error("Sequence \"" + run.name + "\" of " + run.owner->describe() + " failed: " + e.what());
      } catch (...) {
        Log::error("Sequence \"" + run.name + "\" of " + run.owner->describe() + " failed");
      }
    }
    run.finished = true;
  }
}

void SequenceScheduler::resumeTimed() {
  const uint64_t frame = engine_.time().frameCount;
  // The count is fixed up front, so runs started during this pass are not visited until the next
  // one.
  const size_t n = runs_.size();
  ++iterating_;
  for (size_t i = 0; i < n; ++i) {
    SequenceRun* run = runs_[i];
    if (!run || run->cancelled || run->finished) continue;
    if (!run->owner->gameObject().activeInHierarchy()) continue;
    const SequenceState& s = run->state;
    // A wait begun in frame 10 is first looked at in frame 11, even a wait of 0 seconds.
    if (frame <= s.frameStarted) continue;
    bool due = false;
    switch (s.kind) {
      case WaitKind::Frame: due = true; break;
      // The small tolerance absorbs rounding: ten steps of 0.1 add up to just under 1.0, yet a
      // one-second wait from 0 is still due then.
      case WaitKind::ScaledSeconds: due = engine_.time().time >= s.until - 1e-9; break;
      case WaitKind::RealSeconds: due = engine_.time().unscaledTime >= s.until - 1e-9; break;
      case WaitKind::Until: {
        Component* owner = run->owner;
        guardedCall(owner, "sequence condition", [&] { due = s.condition && s.condition(); });
        break;
      }
      default: break;
    }
    if (due) resume(*run);
  }
  --iterating_;
  sweep();
}

void SequenceScheduler::resumeEndOfFrame() {
  const size_t n = runs_.size();
  // Runs that start waiting for the end of the frame during this pass wait for the next one.
  std::vector<size_t> due;
  for (size_t i = 0; i < n; ++i) {
    SequenceRun* run = runs_[i];
    if (run && !run->cancelled && !run->finished && run->state.kind == WaitKind::EndOfFrame) due.push_back(i);
  }
  ++iterating_;
  for (size_t i : due) {
    SequenceRun* run = runs_[i];  // slots are not compacted while iterating
    if (run && run->state.kind == WaitKind::EndOfFrame && run->owner->gameObject().activeInHierarchy()) resume(*run);
  }
  --iterating_;
  sweep();
}

void SequenceScheduler::stop(SequenceRun& run) {
  // A sequence that stops itself is still on the call stack, so its frame can't be destroyed yet;
  // a sweep after the resume returns frees it.
  run.cancelled = true;
  if (!run.running) sweep();
}

void SequenceScheduler::forget(SequenceRun& run) {
  for (auto& r : runs_)
    if (r == &run) r = nullptr;
}

size_t SequenceScheduler::runningCount() const {
  return static_cast<size_t>(std::count_if(runs_.begin(), runs_.end(), [](SequenceRun* r) {
    return r && !r->cancelled && !r->finished;
  }));
}

void SequenceScheduler::sweep() {
  bool any = false;
  for (auto& r : runs_) {
    if (!r) {
      any = true;
      continue;
    }
    if ((r->finished || r->cancelled) && !r->running) {
      SequenceRun* run = r;
      // Slot and owner entry are both cleared before the frames are destroyed, so destructors that
      // call back into the scheduler no longer find this run.
      r = nullptr;
      any = true;
      auto& owned = run->owner->sequences_;
      auto it = std::find_if(owned.begin(), owned.end(), [run](auto& p) { return p.get() == run; });
      if (it != owned.end()) {
        std::unique_ptr<SequenceRun> keep = std::move(*it);
        owned.erase(it);
        keep.reset();  // destroys the coroutine frames, running their locals' destructors
      }
    }
  }
  if (any && iterating_ == 0) runs_.erase(std::remove(runs_.begin(), runs_.end(), nullptr), runs_.end());
}

}  // namespace kd
