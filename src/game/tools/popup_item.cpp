#include "game/tools/popup_item.h"

#include "game/ads/ad_empty.h"
#include "game/ads/ads_manager.h"
#include "game/level/level_manager.h"
#include "game/menus/menu_manager.h"
#include "game/state/global_variables.h"
#include "game/tools/hold_item_over_item.h"
#include "platform/core/content_error.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(PopupItem, "PopupItem");

namespace {
constexpr const char* kVideoNotAvailable = "VideoNotAvailable";
constexpr const char* kPlaster = "PlasterBGWatchVideo";
const bool kActions = kd::UiActions::add<PopupItem>("PopupItemClicked", &PopupItem::PopupItemClicked);
}  // namespace

void PopupItem::declareFields(kd::FieldList<PopupItem>& f) {
  f.setting("itemForThisPopup", &PopupItem::itemForThisPopup)
      .setting("popupItemSprite", &PopupItem::popupItemSprite)
      .setting("needsWaitTime", &PopupItem::needsWaitTime)
      .setting("timeWait", &PopupItem::timeWait)
      .setting("locked", &PopupItem::locked)
      .setting("lockIndex", &PopupItem::lockIndex)
      .setting("popupItemSound", &PopupItem::popupItemSound)
      .setting("popup", &PopupItem::popup);
}

void PopupItem::showPlaster(bool on) {
  kd::GameObject* plaster = gameObject().childByName(kPlaster);
  if (auto* image = plaster ? plaster->get<kd::Image>() : nullptr) image->setEnabled(on);
}

void PopupItem::onCreated() {
  if (locked && GlobalVariables::IsItemUnlocked(lockIndex)) locked = false;
  if (!locked) showPlaster(false);
}

// The end of the video is told before it pays, so the entry looks a frame later: still locked
// with its popup open, the video was not there (failed or cancelled), and the child is told so
// over the popup ("VideoNotAvailable") instead of waiting on a design that never comes.
void PopupItem::TellWhenTheVideoDoesNotPay() {
  AdEmpty* bridge = AdEmpty::Instance.get();
  if (!bridge) return;
  bridge->RewardVideoEndCallback.Remove(videoEndListener_);
  videoEndListener_ = bridge->RewardVideoEndCallback.Add(*this, [this] {
    if (AdEmpty* b = AdEmpty::Instance.get()) b->RewardVideoEndCallback.Remove(videoEndListener_);
    videoEndListener_ = -1;
    startSequence("VideoNotAvailable", ShowVideoNotAvailableIfLocked());
  });
}

kd::Sequence PopupItem::ShowVideoNotAvailableIfLocked() {
  co_await kd::wait::frame();
  if (!locked || !popup || !popup->activeInHierarchy()) co_return;
  MenuManager* menus = MenuManager::Find();
  kd::GameObject* notice = menus ? menus->gameObject().find(std::string("PopUps/") + kVideoNotAvailable) : nullptr;
  if (!notice) {
    kd::Log::warning(gameObject().path() + ": the video did not pay and the scene has no \"Canvas/PopUps/VideoNotAvailable\" to say so");
    co_return;
  }
  menus->ShowPopUpMenu(notice);
  if (AdEmpty* bridge = AdEmpty::Instance.get()) bridge->HideVideoFailed();
}

void PopupItem::PopupItemClicked() {
  if (locked) {
    kd::Log::info("广告");
    // A potion video asked for earlier and never paid must not swallow this unlock.
    GlobalVariables::watchingVideoForPotion = false;
    AdsManager::itemForUnlocking = &gameObject();
    AdsManager* ads = AdsManager::Instance();
    if (!ads) throw kd::ContentError(gameObject().path() + ": no AdsManager to ask for the unlocking video");
    ads->IsVideoRewardAvailable();
    TellWhenTheVideoDoesNotPay();
    return;
  }
  HoldItemOverItem* tool = itemForThisPopup ? itemForThisPopup->get<HoldItemOverItem>() : nullptr;
  if (!tool) throw kd::ContentError(gameObject().path() + ": itemForThisPopup is not a hold-over tool");
  tool->ChoiceTaken();
  if (tool->needSpriteSetAndAnimationPlay) {
    tool->spriteThatNeedsToBeSet = popupItemSprite;
    tool->SetSpriteForImageHolderAndPlayAnimation();
  }
  if (needsWaitTime) {
    tool->WaitForItemToFinishWorking(timeWait);
  } else {
    // The choice finishes the tool: the full report, as every other finishing path gives it.
    if (tool->CheckIfAllItemsAreFinished()) tool->RunFinishingSteps();
    tool->EnableMovementForAllItems();
  }
  LevelManager* level = LevelManager::levelManager.get();
  MenuManager* menu = level ? level->menuManager.get() : nullptr;
  if (!menu) throw kd::ContentError(gameObject().path() + ": no level menu manager to close the popup with");
  menu->ClosePopUpMenu(popup.get());
}

void PopupItem::Unlock() {
  locked = false;
  if (!GlobalVariables::UnlockItem(lockIndex))
    throw kd::ContentError(gameObject().path() + ": lockIndex " + std::to_string(lockIndex) + " is outside the unlockables");
  // An unlock paid for with a video must survive a crash right after it.
  engine().settings().flush();
  showPlaster(false);
  PopupItemClicked();
}
