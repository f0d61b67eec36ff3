/*
 * Owns the one bridge in use and pumps it in the input stage.
 */
#include "platform/host/host_service.h"

#include "platform/core/engine.h"
#include "platform/host/simulated_host.h"

namespace kd {

HostService::HostService(Engine& engine) : bridge_(std::make_unique<SimulatedHost>(engine)) {
  // Reads bridge_ on each run, so a replacement is pumped too.
  engine.addStage(FrameStage::Input, [this] { bridge_->pump(); });
}

HostService::~HostService() = default;

void HostService::setBridge(std::unique_ptr<HostBridge> bridge) {
  // Null becomes NullHostBridge, which keeps bridge() dereferenceable.
  bridge_ = bridge ? std::move(bridge) : std::make_unique<NullHostBridge>();
}

SimulatedHost* HostService::simulated() { return dynamic_cast<SimulatedHost*>(bridge_.get()); }

}  // namespace kd
