#pragma once
// Class-level (static) state of components outlives any one engine, but a program that starts
// its engine again (a script's restart, a test's new world) must see it as a fresh process does.
// The owner of such state registers one reset; an engine that starts while no other engine is
// alive runs them all before anything else.
//
//   static const bool registered = kd::ClassStateResets::add([] { MyComponent::ResetClassState(); });
#include <functional>

namespace kd {

class ClassStateResets {
 public:
  static bool add(std::function<void()> reset);
  static void runAll();
};

}  // namespace kd
