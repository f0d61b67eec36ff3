#include "game/ads/ads_manager.h"

KD_REGISTER_COMPONENT(AdsManager, "AdsManager");

kd::Handle<AdsManager> AdsManager::instance;

AdsManager* AdsManager::Instance() {
  if (!instance)
    if (kd::Engine* engine = kd::Engine::currentOrNull()) instance = engine->findComponent<AdsManager>();
  return instance.get();
}

void AdsManager::ShowInterstitial() {}

void AdsManager::ResetForTests() { instance.reset(); }
