// The menu manager's scene changes: plain and behind the loading curtain, the exits of the main
// menu, the patient selection and the level, the back key, and the main menu's start-up check
// for the rating prompt.
#include <string>

#include "game/ads/ads_manager.h"
#include "game/menus/ad_calls.h"
#include "game/audio/sound_manager.h"
#include "game/level/level_manager.h"
#include "game/menus/menu_manager.h"
#include "game/menus/rate.h"
#include "game/state/global_variables.h"
#include "platform/animation/animator.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_actions.h"

namespace {

// Seconds the departing curtain gets before touches reach the new scene.
constexpr double kArrivalWait = 1.0;
// Seconds the arriving curtain gets to cover the old scene before the load is requested.
constexpr double kCurtainCloseWait = 2.0;
// These two indices must match the order of the scenes in the build: the back key and the home
// button choose their target by them.
constexpr int kSelectionBuildIndex = 2;
constexpr int kLevelBuildIndex = 3;

// Registered during static initialisation, under names given as strings; renaming a method here
// does not rename its action, and buttons find the action by the string.
const bool kActions = [] {
  kd::UiActions::add<MenuManager>("LoadScene", &MenuManager::LoadScene);
  kd::UiActions::add<MenuManager>("LoadSceneAsync", &MenuManager::LoadSceneAsync);
  kd::UiActions::add<MenuManager>("OpenLevelScene", &MenuManager::OpenLevelScene);
  kd::UiActions::add<MenuManager>("LoadSceneWithLoading", &MenuManager::LoadSceneWithLoading);
  kd::UiActions::add<MenuManager>("HomeButtonPressed", &MenuManager::HomeButtonPressed);
  kd::UiActions::add<MenuManager>("NextPatientPressed", &MenuManager::NextPatientPressed);
  kd::UiActions::add<MenuManager>("PlayButtonPressed", &MenuManager::PlayButtonPressed);
  kd::UiActions::add<MenuManager>("ToggleSound", &MenuManager::ToggleSound);
  kd::UiActions::add<MenuManager>("PlayButtonClickSound", &MenuManager::PlayButtonClickSound);
  return true;
}();

void showInterstitial() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
}

// Accepts a null object or one without an Image and then does nothing, so callers need not check a
// child first.
void setSprite(kd::GameObject* object, const kd::Sprite& sprite) {
  if (kd::Image* image = object ? object->get<kd::Image>() : nullptr) image->sprite = sprite;
}

}  // namespace

void MenuManager::onCreated() {
  ShowSoundOffPictures();
  // playLoadingDepart is static and so outlives the scene change: the exit taken in the previous
  // scene decides whether this one starts behind a closed curtain.
  if (loadingHolder && GlobalVariables::playLoadingDepart) startSequence("ArriveBehindCurtain", ArriveBehindCurtain());
}

void MenuManager::ShowSoundOffPictures() {
  // Only ever switches to the "off" pictures; with sound on, or without a sound manager, the
  // button keeps the pictures it has.
  if (SoundManager::soundOn != 0 || !soundButton) return;
  SoundManager* sounds = SoundManager::Instance();
  if (!sounds) return;
  if (!sounds->musicOffImageHolder.empty()) setSprite(soundButton.get(), sounds->musicOffImageHolder);
  setSprite(soundButton->child(0), sounds->musicOffSprite);
}

kd::Sequence MenuManager::ArriveBehindCurtain() {
  SetCurtainBlocking(true);
  // The curtain's animator starts over when its object is enabled, after this one was created;
  // one frame later (still before the first picture) it takes the departure.
  co_await kd::wait::frame();
  PlayCurtain("LoadingDeparting");
  co_await kd::wait::seconds(kArrivalWait);
  // While a patient's unlock is shown, the patient selection lets touches through afterwards.
  if (!GlobalVariables::playCharacterUnlockAnimation) SetCurtainBlocking(false);
}

void MenuManager::onStart() {
  // A sound manager made with this scene reads the stored switch only at its own start.
  ShowSoundOffPictures();
  const bool mainScene = engine().scenes().activeSceneName() == "MainScene";
  if (mainScene) {
    crossPromotionInterstitial = gameObject().find("PopUps/PopUpInterstitial");
    ratePopUp = gameObject().find("PopUps/PopUpRate");
  }
  for (auto& object : disabledObjects)
    if (object) object->setActive(false);
  // Runs after the disabled objects are hidden, so a main panel that is also in that list still
  // ends up open.
  if (engine().scenes().activeSceneName() != "MapScene" && currentMenu) ShowMenu(&currentMenu->gameObject());
  if (mainScene) CheckRating();
  // The rating prompt opened above does not count as an open popup.
  popupOpened = false;
  popupFullyOpened = false;
}

// Opens the rating prompt once the stored start count is above 5 and no answer is stored. A count
// of 5 does nothing; 6 resets it to 0 and shows the prompt. The count is only read and reset here,
// not increased.
void MenuManager::CheckRating() {
  if (engine().clock().now().dayOfWeek() == 0) return;  // never on a Sunday
  auto& settings = engine().settings();
  Rate::alreadyRated = settings.getInt("alreadyRated", 0);
  if (Rate::alreadyRated != 0) return;
  Rate::appStartedNumber = settings.getInt("appStartedNumber", 0);
  kd::Log::info("appStartedNumber " + std::to_string(Rate::appStartedNumber));
  if (Rate::appStartedNumber > 5) {
    // Reset and flushed before the prompt is shown, so a player who leaves without answering is
    // not asked again until the count has passed 5 once more.
    Rate::appStartedNumber = 0;
    settings.setInt("appStartedNumber", 0);
    settings.flush();
    if (!ratePopUp) {
      kd::Log::error(describe() + ": no rating prompt \"" + gameObject().name() + "/PopUps/PopUpRate\"");
      return;
    }
    ShowPopUpMenu(ratePopUp.get());
  }
}

void MenuManager::onFrame() {
  if (engine().service<kd::Input>().backKeyPressed()) BackKey();
}

void MenuManager::BackKey() {
  if (CurtainBlocking()) return;  // a scene change is under way
  if (!popupOpened) {
    if (engine().scenes().activeSceneIndex() == kSelectionBuildIndex) {
      LoadScene("MainScene");
    } else if (LevelManager* level = LevelManager::levelManager.get(); level && level->SettingsOpen()) {
      // The level's settings panel is no menu-manager popup, but the back key closes it all the same.
      level->CloseSettings();
    }
    return;
  }
  if (popupFullyOpened && currentPopUpMenu && BackKeyMayClose(currentPopUpMenu->gameObject()))
    ClosePopUpMenu(&currentPopUpMenu->gameObject());
}

bool MenuManager::BackKeyMayClose(const kd::GameObject& popup) const {
  // Closing an item choice or a mini-game halfway would leave the level's tool row locked.
  const std::string& name = popup.name();
  // These three are matched by object name, so renaming them in a scene would let the back key
  // close them. The panels below are matched by identity, whatever their names.
  if (name == "PlastersPopup" || name == "ThermometersPopup" || name == "HammerPopup") return false;
  if (magicPotionPanel.get() == &popup) return false;
  for (const auto& panel : miniGamePanels)
    if (panel.get() == &popup) return false;
  return true;
}

void MenuManager::SetCurtainBlocking(bool blocking) {
  kd::CanvasGroup* group = loadingHolder ? loadingHolder->get<kd::CanvasGroup>() : nullptr;
  if (group) group->blocksRaycasts = blocking;
}

bool MenuManager::CurtainBlocking() const {
  const kd::CanvasGroup* group = loadingHolder ? loadingHolder->get<kd::CanvasGroup>() : nullptr;
  // An inactive curtain does not count, even if its group still has blocksRaycasts set; otherwise
  // the back key would stay dead in that scene.
  return group && loadingHolder->activeInHierarchy() && group->blocksRaycasts;
}

void MenuManager::PlayCurtain(const char* state) {
  kd::GameObject* curtain = loadingHolder ? loadingHolder->child(0) : nullptr;
  kd::Animator* animator = curtain ? curtain->get<kd::Animator>() : nullptr;
  if (!animator) {
    kd::Log::error(describe() + ": the loading curtain has no Animator on its first child to play \"" + state + "\"");
    return;
  }
  animator->play(state);
}

void MenuManager::LoadScene(const std::string& levelName) {
  if (levelName.empty()) {
    kd::Log::error("Can't load scene: Level name to set");
    return;
  }
  // Leaving the patient selection this way closes no curtain, so the flag is cleared to keep the
  // main scene from playing a departure. Other targets leave the flag as the last exit set it. The
  // back key on the patient selection takes this path too.
  if (levelName == "MainScene" && engine().scenes().activeSceneName() == "CharacterSelect") {
    showInterstitial();
    GlobalVariables::playLoadingDepart = false;
  }
  engine().scenes().loadScene(levelName);
}

void MenuManager::LoadSceneAsync(const std::string& levelName) {
  if (levelName.empty()) {
    kd::Log::error("Can't load scene: Level name to set");
    return;
  }
  engine().scenes().loadSceneAsync(levelName);
}

void MenuManager::OpenLevelScene(const std::string& levelName) { engine().scenes().loadScene(levelName); }

void MenuManager::LoadSceneWithLoading(const std::string& sceneName) {
  startSequence("LoadSceneWithLoadingSequence", LoadSceneWithLoadingSequence(sceneName));
}

// The name is taken by value because the sequence still needs it after the two-second wait, when
// the caller's string may be gone.
kd::Sequence MenuManager::LoadSceneWithLoadingSequence(std::string sceneName) {
  if (!loadingHolder) co_return;
  // Blocking comes before the animation and the wait, so neither a touch nor the back key can
  // start another scene change while the curtain closes.
  SetCurtainBlocking(true);
  PlayCurtain("LoadingArriving");
  co_await kd::wait::seconds(kCurtainCloseWait);
  engine().scenes().loadScene(sceneName);
  co_await ReleaseCurtainIfLoadFailed(true);
}

kd::Sequence MenuManager::ReleaseCurtainIfLoadFailed(bool curtainClosed) {
  // A scene change happens at the end of the frame and takes this component with it.
  co_await kd::wait::frame();
  // Reached only when the load failed. The play button passes false, since it blocks touches
  // without playing the arrival, and then there is nothing to open.
  if (curtainClosed) PlayCurtain("LoadingDeparting");
  SetCurtainBlocking(false);
}

void MenuManager::HomeButtonPressed() {
  // Set before the load so that the next scene's onCreated finds it and opens the curtain this
  // exit closes.
  GlobalVariables::playLoadingDepart = true;
  showInterstitial();
  // The level (3) goes back to the patient selection and the selection (2) to the main scene; any
  // other index changes no scene.
  const int position = engine().scenes().activeSceneIndex();
  if (position == kLevelBuildIndex) LoadSceneWithLoading("CharacterSelect");
  else if (position == kSelectionBuildIndex) LoadSceneWithLoading("MainScene");
}

void MenuManager::NextPatientPressed() {
  // The unlock comes before the scene change, so the patient selection already starts with the new
  // state.
  GlobalVariables::UnlockNextPatient();
  GlobalVariables::playLoadingDepart = true;
  showInterstitial();
  LoadSceneWithLoading("CharacterSelect");
}

void MenuManager::PlayButtonPressed() {
  GlobalVariables::playLoadingDepart = false;
  SetCurtainBlocking(true);
  engine().scenes().loadScene("CharacterSelect");
  // The requested change happens at the end of the frame, so this watcher and the call after it
  // still run in the old scene.
  startSequence("ReleaseCurtainIfLoadFailed", ReleaseCurtainIfLoadFailed(false));
  menu_ads::ShowNative(true);
}

void MenuManager::ToggleSound() {
  SoundManager::ToggleSound();
  menu_ads::ShowNative(true);
}

void MenuManager::PlayButtonClickSound() { SoundManager::PlaySound("ButtonClick"); }
