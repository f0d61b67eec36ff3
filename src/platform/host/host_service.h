#pragma once
// The engine's current host bridge. Until something else is installed it is a simulated host
// without a host activity (calls are recorded, and fail; fields read as nothing). The program
// installs the simulated host of its --host options; tests install their own.
//
//   engine().service<HostService>().bridge().callVoid("ADShowReward", "Reward");
#include <memory>

#include "platform/host/host_bridge.h"

namespace kd {

class Engine;
class SimulatedHost;

class HostService {
 public:
  explicit HostService(Engine& engine);
  ~HostService();

  HostBridge& bridge() { return *bridge_; }
  void setBridge(std::unique_ptr<HostBridge> bridge);
  // The bridge when it is a simulated host, else nullptr.
  SimulatedHost* simulated();

 private:
  std::unique_ptr<HostBridge> bridge_;
};

}  // namespace kd
