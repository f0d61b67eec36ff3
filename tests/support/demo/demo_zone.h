#pragma once
// Demo scene: a drop zone whose image turns `enteredColor` while another 2D trigger is inside it.
#include "platform/core/engine.h"

namespace kd::app {

class DemoZone : public Component {
 public:
  Color enteredColor{0.18f, 0.8f, 0.35f, 1};
  int inside = 0;

  void onStart() override;
  void onTriggerEnter(Collider2D& other) override;
  void onTriggerLeave(Collider2D& other) override;

  static void declareFields(FieldList<DemoZone>& f);

 private:
  void paint();
  Color normalColor_;
  bool haveNormal_ = false;
};

}  // namespace kd::app
