/*
 * Passes the game's ad requests to the host by method name. Each operation ends in one of the two
 * Call overloads, directly or through logged, and returns that result. No state is kept between
 * calls, so the code here imposes no order on them.
 */
#include "game/ads/advertising_system.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/host/host_service.h"
#include "platform/log/log.h"

namespace {

// Every call fetches the bridge anew; without a running engine there is no host to reach.
kd::HostBridge* bridge() {
  kd::Engine* engine = kd::Engine::currentOrNull();
  return engine ? &engine->service<kd::HostService>().bridge() : nullptr;
}

// Log text and host method are separate parameters because they can differ: ADShowMoreExciting
// logs its own name but calls "MoreExciting".
bool logged(std::string_view text, std::string_view method) {
  kd::Log::info(text);
  return AdvertisingSystem::Call(method);
}

}  // namespace

bool AdvertisingSystem::Call(std::string_view method) {
  kd::HostBridge* b = bridge();
  // A missing bridge short-circuits to false, so a call made without an engine is reported as not
  // delivered instead of crashing.
  return b && b->callVoid(method);
}

bool AdvertisingSystem::Call(std::string_view method, std::string_view argument) {
  kd::HostBridge* b = bridge();
  return b && b->callVoid(method, argument);
}

bool AdvertisingSystem::ADShowKaiPing() { return logged("ADShowKaiPing", "ADShowKaiPing"); }
bool AdvertisingSystem::ADShowBanner() { return logged("ADShowBanner", "ADShowBanner"); }

bool AdvertisingSystem::ADShowReward(std::string_view award) {
  // The award belongs in both the log text and the host call, so this operation cannot use logged,
  // which passes no argument on.
  kd::Log::info("ADShowReward:" + std::string(award));
  return Call("ADShowReward", award);
}

bool AdvertisingSystem::ADShowNative() { return logged("ADShowNative", "ADShowNative"); }
bool AdvertisingSystem::ADShowNative_IntervalTime() {
  return logged("ADShowNative_IntervalTime", "ADShowNative_IntervalTime");
}
bool AdvertisingSystem::ADShowNative_IntervalNumber() {
  return logged("ADShowNative_IntervalNumber", "ADShowNative_IntervalNumber");
}
bool AdvertisingSystem::ADShowChaPing() { return logged("ADShowChaPing", "ADShowChaPing"); }
bool AdvertisingSystem::ADShowQuit() { return Call("ADShowQuit"); }
bool AdvertisingSystem::ADShowMoreExciting() { return logged("ADShowMoreExciting", "MoreExciting"); }
bool AdvertisingSystem::ADShowMobileType() { return logged("ADShowMobileType", "ADShowMobileType"); }
bool AdvertisingSystem::YinSiZhengCe() { return logged("YinSiZhengCe", "YinSiZhengCe"); }
bool AdvertisingSystem::CloseAD() { return Call("CloseAD"); }
bool AdvertisingSystem::OpenAD() { return Call("OpenAD"); }
