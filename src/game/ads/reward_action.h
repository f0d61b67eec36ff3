#pragma once
// What a rewarded video pays, bound to the component that asked for it. A video can end long
// after its asker is gone (the player left the scene while the ad played): then the action reads
// as dead and running it does nothing. An action without an owner (the bridge's own no-effect
// actions) is always alive.
//
//   AdEmpty::Instance->ShowRewardPanel("观看视频获取奖励", RewardAction(*this, [this] { Unlock(); }));
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

class RewardAction {
 public:
  RewardAction() = default;
  // Runs `run` only while `owner` lives.
  RewardAction(kd::Component& owner, std::function<void()> run)
      : owner_(&owner), owned_(true), run_(std::move(run)) {}
  // An action that belongs to nobody.
  static RewardAction Unowned(std::function<void()> run) {
    RewardAction a;
    a.run_ = std::move(run);
    return a;
  }

  bool isSet() const { return static_cast<bool>(run_); }
  bool ownedBy(const kd::Component& owner) const { return owned_ && owner_.get() == &owner; }
  bool ownerAlive() const { return !owned_ || owner_; }
  // Runs the action when it is set and its owner alive; true when it ran.
  bool Invoke() const {
    if (!isSet() || !ownerAlive()) return false;
    run_();
    return true;
  }

 private:
  kd::Handle<kd::Component> owner_;
  bool owned_ = false;
  std::function<void()> run_;
};

// Actions run at every end of a video, each bound to its owner; the dead ones drop out.
class RewardCallbacks {
 public:
  // Returns an id for Remove.
  int Add(kd::Component& owner, std::function<void()> run) {
    entries_.push_back({nextId_, RewardAction(owner, std::move(run))});
    return nextId_++;
  }
  bool Remove(int id) { return std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }) > 0; }
  // Removes every action `owner` added.
  void RemoveAll(const kd::Component& owner);
  // Runs a snapshot of the live actions (an action may add or remove others).
  void Invoke();
  size_t Count() const;
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    int id;
    RewardAction action;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
};
