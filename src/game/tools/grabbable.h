#pragma once
// A component on a tool's object that has a say in whether the finger may take the tool now. The
// drag component asks every such neighbour when the finger comes down and lets the tool be taken
// when one of them agrees, so it needs to know nothing of what the tool is: a treatment tool
// agrees while it has work left, a mini-game's piece always.
class Grabbable {
 public:
  virtual ~Grabbable() = default;
  virtual bool mayBeGrabbed() const = 0;
};
