#include "support/probe.h"

#include <stdexcept>

#include "platform/core/component_registry.h"

namespace kd::test {

std::vector<std::string>& Probe::journal() {
  static std::vector<std::string> j;
  return j;
}

void Probe::onFrame() {
  note("frame");
  ++counter;
  if (throwOnFrame) throw std::runtime_error("probe failure");
}

void Probe::declareFields(FieldList<Probe>& f) {
  f.setting("label", &Probe::label).setting("throwOnFrame", &Probe::throwOnFrame).state("counter", &Probe::counter);
}

void FieldHolder::declareFields(FieldList<FieldHolder>& f) {
  f.setting("flag", &FieldHolder::flag)
      .setting("count", &FieldHolder::count)
      .setting("speed", &FieldHolder::speed)
      .setting("text", &FieldHolder::text)
      .setting("offset", &FieldHolder::offset)
      .setting("tint", &FieldHolder::tint)
      .setting("targets", &FieldHolder::targets)
      .setting("picks", &FieldHolder::picks)
      .setting("probe", &FieldHolder::probe)
      .setting("self", &FieldHolder::self)
      .state("codeState", &FieldHolder::codeState);
}

KD_REGISTER_COMPONENT(Probe, "Probe");
KD_REGISTER_COMPONENT(FieldHolder, "FieldHolder");

}  // namespace kd::test
