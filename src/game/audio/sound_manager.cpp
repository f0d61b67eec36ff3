/*
 * Turns sound names into calls on audio sources and keeps the background music in step with the
 * loaded scene and with the short tunes played over it. A static call goes through sourceFor,
 * which checks the switch, the name table and the live manager, and hands back a source or
 * nothing. onCreated reads the switch before onSceneLoaded picks a piece; currentMusic_ then tells
 * ToggleSound and glideMusic which source is the music. Fades and ducking run as sequences on the
 * manager, one volume step per frame.
 */
#include "game/audio/sound_manager.h"

#include <climits>
#include <cmath>
#include <string>

#include "game/menus/menu_manager.h"
#include "platform/host/device_screen.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/image.h"

int SoundManager::soundOn = 1;
int SoundManager::musicOn = 1;
kd::Handle<SoundManager> SoundManager::instance;

namespace {

using Source = SoundManager::Source;

// Which source each name reaches, and which operations know the name.
struct SoundName {
  std::string_view name;
  // A pointer to a member rather than to a source, so the table can be constexpr and is applied to
  // whichever manager is live at the call.
  Source source;
  bool play;
  bool stop;
  bool query;
};

// The flags are play, stop and query, in that order. The search ends at the first row with the
// name, so a second row for the same name would never be reached. "CameraSound", for example, can
// be started, but StopSound ignores it and IsSoundPlaying gives false even while it is heard.
constexpr SoundName kSoundNames[] = {
    {"ButtonClick", &SoundManager::buttonClick, true, false, true},
    {"PopupArrive", &SoundManager::popupArrive, true, false, true},
    {"PopupDepart", &SoundManager::popupDepart, true, false, true},
    {"SmallParticle", &SoundManager::smallParticle, true, false, true},
    {"BigParticle", &SoundManager::bigParticle, true, false, true},
    {"IceMelting", &SoundManager::iceMelting, true, true, true},
    {"LiquidSuck", &SoundManager::liquidSuck, true, true, true},
    {"RendgenSound", &SoundManager::rendgenSound, true, false, true},
    {"LaserSound", &SoundManager::laserSound, true, true, true},
    {"SpraySound", &SoundManager::spraySound, true, true, true},
    {"BandageSound", &SoundManager::bandageSound, true, false, true},
    {"PowderSound", &SoundManager::powderSound, true, true, true},
    {"PressurePumpSound", &SoundManager::pressurePumpSound, true, false, true},
    {"DryerSound", &SoundManager::dryerSound, true, true, true},
    {"FillingSound", &SoundManager::fillingSound, true, true, true},
    {"StetoscopeSound", &SoundManager::stetoscopeSound, true, true, true},
    {"BoneMatchedSound", &SoundManager::boneMatchedSound, true, false, true},
    {"WoundStichedSound", &SoundManager::woundStichedSound, true, true, true},
    {"SmallClockSound", &SoundManager::smallClockSound, true, true, true},
    {"CharacterSelected", &SoundManager::characterSelected, true, false, true},
    {"CharacterSelcted", &SoundManager::characterSelected, false, true, false},
    {"CameraSound", &SoundManager::cameraSound, true, false, false},
    {"CremeSound", &SoundManager::cremeTubeSound, true, true, true},
    {"SpongeSound", &SoundManager::spongeSound, true, true, true},
    {"GlassSound", &SoundManager::glassSound, true, true, true},
    {"SnowShowelSound", &SoundManager::snowShowelSound, true, true, true},
    {"IceHammerSound", &SoundManager::iceHammerSound, true, true, true},
    {"ElectroshockSound", &SoundManager::electroshockSound, true, true, true},
    {"ThermometerSound", &SoundManager::thermometerSound, true, true, true},
    {"BlanketSound", &SoundManager::blanketSound, true, true, true},
    {"ScissorsSound", &SoundManager::scissorsSound, true, true, true},
    {"DressingSound", &SoundManager::dressingSound, true, true, true},
    {"SyrupSound", &SoundManager::syrupSound, true, true, true},
    {"FruitInBlenderSound", &SoundManager::fruitInBlenderSound, true, true, true},
    {"WrongFruitBlenderedSound", &SoundManager::wrongFruitBlenderedSound, true, true, true},
    {"CharacterUnlockedSound", &SoundManager::characterUnlockedSound, true, true, true},
    {"Music", &SoundManager::menuMusic, true, false, true},
    // The treatment level's own piece, and the short tunes of a finished phase and a healed
    // patient that the music makes room for.
    {"LevelMusic", &SoundManager::levelMusic, true, false, true},
    {"PhaseDoneStinger", &SoundManager::phaseDoneStinger, true, false, true},
    {"PatientHealedStinger", &SoundManager::patientHealedStinger, true, false, true},
};

// These names must match their table rows. A new short tune that is missing here still plays, but
// the music doesn't step back for it.
bool isStinger(std::string_view soundName) { return soundName == "PhaseDoneStinger" || soundName == "PatientHealedStinger"; }

enum class Operation { Play, Stop, Query };

// The source of `soundName` when `operation` knows the name and the switch is on; else nullptr.
kd::AudioSource* sourceFor(std::string_view soundName, Operation operation) {
  // Tested before anything else, so with sound off no manager is searched for and no missing
  // source is logged.
  if (SoundManager::soundOn != 1) return nullptr;
  for (const auto& entry : kSoundNames) {
    if (entry.name != soundName) continue;
    const bool known = operation == Operation::Play ? entry.play : operation == Operation::Stop ? entry.stop : entry.query;
    // A known name used for the wrong operation is ignored as quietly as an unknown one; only an
    // unset source is logged.
    if (!known) return nullptr;
    SoundManager* manager = SoundManager::Instance();
    if (!manager) return nullptr;
    kd::AudioSource* source = (manager->*entry.source).get();
    if (!source) manager->reportMissingSource(entry.name);
    return source;
  }
  return nullptr;
}

// Taken off once per frame, so the length depends on the frame rate: from full volume 33 steps
// leave 0.01 and the 34th reaches zero, a little over half a second at 60 frames per second.
constexpr float kStopFadeStep = 0.03f;
// The piece of the scene left behind fades over about a third of a second, under the curtain.
constexpr float kMusicHandOverFadeStep = 0.05f;
// While a stinger plays the music steps back by about 12 dB, and comes back once it is over.
constexpr float kDuckedMusicVolume = 0.25f;
// Both times are for a full change between 0 and 1. The duck covers 0.75 of that, so it takes
// about 0.11 seconds down and 0.6 seconds back.
constexpr double kDuckDownSeconds = 0.15;
constexpr double kDuckReturnSeconds = 0.8;
// What getInt gives for a "SoundOn" that is not a number.
constexpr int kNotASwitchValue = INT_MIN;
// Build indices of the scenes that have music; onSceneLoaded ignores the others.
constexpr int kMenuPosition = 1;
constexpr int kSelectionPosition = 2;
constexpr int kLevelPosition = 3;

// The last step is cut short to land on exactly zero, which FadeOut compares with ==. With a step
// of 0.03, a volume of 0.01 gives 0 and not -0.02; without the cut the value would swing around
// zero and the fade might never end.
float moveTowardsZero(float value, float step) {
  if (value > 0) return value <= step ? 0.0f : value - step;
  return -value <= step ? 0.0f : value + step;
}

}  // namespace

// The keys are field names, which can differ from the names callers use: "CremeSound" reaches
// cremeTubeSound and "Music" reaches menuMusic.
void SoundManager::declareFields(kd::FieldList<SoundManager>& f) {
  f.setting("buttonClick", &SoundManager::buttonClick)
      .setting("popupArrive", &SoundManager::popupArrive)
      .setting("popupDepart", &SoundManager::popupDepart)
      .setting("smallParticle", &SoundManager::smallParticle)
      .setting("bigParticle", &SoundManager::bigParticle)
      .setting("iceMelting", &SoundManager::iceMelting)
      .setting("liquidSuck", &SoundManager::liquidSuck)
      .setting("rendgenSound", &SoundManager::rendgenSound)
      .setting("laserSound", &SoundManager::laserSound)
      .setting("spraySound", &SoundManager::spraySound)
      .setting("bandageSound", &SoundManager::bandageSound)
      .setting("powderSound", &SoundManager::powderSound)
      .setting("pressurePumpSound", &SoundManager::pressurePumpSound)
      .setting("dryerSound", &SoundManager::dryerSound)
      .setting("fillingSound", &SoundManager::fillingSound)
      .setting("stetoscopeSound", &SoundManager::stetoscopeSound)
      .setting("boneMatchedSound", &SoundManager::boneMatchedSound)
      .setting("woundStichedSound", &SoundManager::woundStichedSound)
      .setting("smallClockSound", &SoundManager::smallClockSound)
      .setting("characterSelected", &SoundManager::characterSelected)
      .setting("cameraSound", &SoundManager::cameraSound)
      .setting("cremeTubeSound", &SoundManager::cremeTubeSound)
      .setting("spongeSound", &SoundManager::spongeSound)
      .setting("glassSound", &SoundManager::glassSound)
      .setting("snowShowelSound", &SoundManager::snowShowelSound)
      .setting("iceHammerSound", &SoundManager::iceHammerSound)
      .setting("electroshockSound", &SoundManager::electroshockSound)
      .setting("thermometerSound", &SoundManager::thermometerSound)
      .setting("blanketSound", &SoundManager::blanketSound)
      .setting("scissorsSound", &SoundManager::scissorsSound)
      .setting("dressingSound", &SoundManager::dressingSound)
      .setting("syrupSound", &SoundManager::syrupSound)
      .setting("fruitInBlenderSound", &SoundManager::fruitInBlenderSound)
      .setting("wrongFruitBlenderedSound", &SoundManager::wrongFruitBlenderedSound)
      .setting("characterUnlockedSound", &SoundManager::characterUnlockedSound)
      .setting("menuMusic", &SoundManager::menuMusic)
      .setting("levelMusic", &SoundManager::levelMusic)
      .setting("phaseDoneStinger", &SoundManager::phaseDoneStinger)
      .setting("patientHealedStinger", &SoundManager::patientHealedStinger)
      .setting("musicOffImageHolder", &SoundManager::musicOffImageHolder)
      .setting("musicOffSprite", &SoundManager::musicOffSprite)
      .setting("musicOnSprite", &SoundManager::musicOnSprite);
}

// The views point at string literals, so they stay valid after the call. "CharacterSelcted" is
// left out, as it can only be stopped.
std::vector<std::string_view> SoundManager::PlayableSoundNames() {
  std::vector<std::string_view> names;
  for (const auto& entry : kSoundNames)
    if (entry.play) names.push_back(entry.name);
  return names;
}

// While no manager is found, the search is repeated on each call. The result is null when there is
// no engine or no manager, so callers have to check it.
SoundManager* SoundManager::Instance() {
  if (!instance)
    if (kd::Engine* engine = kd::Engine::currentOrNull()) instance = engine->findComponent<SoundManager>();
  return instance.get();
}

void SoundManager::PlaySound(std::string_view soundName) {
  auto* source = sourceFor(soundName, Operation::Play);
  if (!source) return;
  source->play();
  if (isStinger(soundName)) {
    SoundManager* manager = Instance();
    // A second stinger replaces the duck of the first, so the first one's end can't raise the
    // music while the second still plays. The new duck starts from the volume already reached. The
    // manager can't be null here, because sourceFor got the source through it.
    manager->stopSequence("DuckMusic");
    manager->startSequence("DuckMusic", manager->DuckMusic(source));
  }
}

void SoundManager::StopSound(std::string_view soundName) {
  if (auto* source = sourceFor(soundName, Operation::Stop)) {
    SoundManager* manager = Instance();
    // The source goes on playing while it fades, so IsSoundPlaying can still give true after this
    // returns.
    manager->startSequence("FadeOut", manager->FadeOut(source, kStopFadeStep));
  }
}

bool SoundManager::IsSoundPlaying(std::string_view soundName) {
  auto* source = sourceFor(soundName, Operation::Query);
  return source && source->isPlaying();
}

void SoundManager::ToggleSound() {
  SoundManager* manager = Instance();
  auto& settings = kd::engine().settings();
  if (soundOn == 0) {
    // Must come before PlaySound below, which does nothing unless the switch is 1.
    soundOn = 1;
    settings.setInt("SoundOn", 1);
    if (manager) manager->muteChildren(false);
    // onSceneLoaded updates currentMusic_ even with sound off, so entering the level in silence
    // and then switching sound on starts the level's piece, not the menu's.
    PlaySound(manager ? manager->currentMusic_ : "Music");
    if (manager) manager->paintSoundButton(manager->musicOnSprite);
  } else if (soundOn == 1) {
    soundOn = 0;
    settings.setInt("SoundOn", 0);
    if (manager) {
      manager->muteChildren(true);  // the music keeps running, muted
      manager->paintSoundButton(manager->musicOffSprite);
    }
  }
}

kd::Sequence SoundManager::FadeOut(kd::Handle<kd::AudioSource> sound, float time) {
  const float restoredVolume = 1.0f;
  // The handle is tested again after each frame, so the fade simply ends if the source is
  // destroyed meanwhile.
  while (sound) {
    if (sound->volume == 0.0f) {
      sound->stop();
      // Restored only after the stop, so the jump isn't heard, and the next play starts at full
      // volume. It goes back to 1, not to the volume the fade began with.
      sound->volume = restoredVolume;
      co_return;
    }
    sound->volume = moveTowardsZero(sound->volume, time);
    co_await kd::wait::frame();
  }
}

bool SoundManager::glideMusic(float target, double seconds) {
  // The music is looked up each frame: the scene, and with it the piece, may change meanwhile.
  kd::AudioSource* music = (this->*musicSourceFor(currentMusic_)).get();
  // Having no music counts as arrived; otherwise DuckMusic would wait forever.
  if (!music) return true;
  // Unscaled time keeps the glide running when game time is slowed or paused. A frame of 0.016
  // seconds with `seconds` at 0.8 gives a step of 0.02, so the way from 0.25 to 1 takes about 38
  // frames.
  const auto step = static_cast<float>(engine().time().unscaledDeltaTime / seconds);
  // Within one step the volume is set to the target itself, so it can't overshoot and swing back
  // and forth.
  if (std::fabs(music->volume - target) <= step) {
    music->volume = target;
    return true;
  }
  music->volume += music->volume < target ? step : -step;
  return false;
}

// Glides down, waits for the stinger, then glides up. A stinger that is destroyed counts as
// finished, so the music still comes back. If the sequence is stopped midway, the volume stays
// where it was; whoever stops it has to see to that, as onSceneLoaded does for the next piece.
kd::Sequence SoundManager::DuckMusic(kd::Handle<kd::AudioSource> stinger) {
  while (!glideMusic(kDuckedMusicVolume, kDuckDownSeconds)) co_await kd::wait::frame();
  while (stinger && stinger->isPlaying()) co_await kd::wait::frame();
  while (!glideMusic(1.0f, kDuckReturnSeconds)) co_await kd::wait::frame();
}

void SoundManager::ResetClassState() {
  soundOn = 1;
  musicOn = 1;
  // Makes the next Instance call search again instead of using the manager of the earlier run.
  instance.reset();
}

// The switch is read at creation: the scene-loaded notice that starts the music comes before the
// first frame, and must already know whether sound is off.
void SoundManager::onCreated() {
  auto& settings = engine().settings();
  if (settings.hasKey("SoundOn")) {
    musicOn = settings.getInt("MusicOn", 0);
    soundOn = settings.getInt("SoundOn", kNotASwitchValue);
    // Anything but 0 or 1 would silence the game for good (the switch leaves such values alone):
    // it reads as on.
    if (soundOn != 0 && soundOn != 1) {
      // Getting the default "\x01" back means there is no text to show, so the number is logged
      // instead; a text is logged in quotes.
      const std::string text = settings.getString("SoundOn", "\x01");
      const std::string stored = text == "\x01" ? std::to_string(soundOn) : "\"" + text + "\"";
      kd::Log::error("settings: \"SoundOn\" holds " + stored + ", not 0 or 1: sound is on");
      // Only the value in memory is corrected. The stored one stays until ToggleSound writes it,
      // so the error is logged again at the next creation.
      soundOn = 1;
    }
  } else {
    settings.setInt("SoundOn", 1);
    settings.setInt("MusicOn", 1);
    soundOn = 1;
    musicOn = 1;
  }
}

void SoundManager::onStart() {
  // The manager has to outlive its scene: the music runs on from the menu to the selection, and
  // fades out after its scene was left.
  gameObject().markPersistent();
  engine().service<kd::DeviceScreen>().setKeepScreenOn(true);
}

void SoundManager::reportMissingSource(std::string_view soundName) {
  for (const auto& name : namesWithoutSource_)
    if (name == soundName) return;
  namesWithoutSource_.emplace_back(soundName);
  kd::Log::error(describe() + ": no audio source for the sound \"" + std::string(soundName) + "\"");
}

// Goes past sourceFor, so the music's volume can be changed even with sound off. Any name but
// "LevelMusic" gives the menu piece.
SoundManager::Source SoundManager::musicSourceFor(std::string_view piece) {
  return piece == "LevelMusic" ? &SoundManager::levelMusic : &SoundManager::menuMusic;
}

// The menus and the patient selection share one piece, which runs on from one to the other; the
// level has its own. The piece of the scene left behind fades out.
void SoundManager::onSceneLoaded(int buildIndex, const std::string& /*sceneName*/) {
  if (buildIndex != kMenuPosition && buildIndex != kSelectionPosition && buildIndex != kLevelPosition) return;
  const std::string_view piece = buildIndex == kLevelPosition ? "LevelMusic" : "Music";
  const std::string_view other = buildIndex == kLevelPosition ? "Music" : "LevelMusic";
  if (currentMusic_ != piece) {
    // Stopped before the piece changes: glideMusic follows currentMusic_, so a duck left running
    // would pull down the volume of the new piece.
    stopSequence("DuckMusic");
    currentMusic_ = std::string(piece);
    if (kd::AudioSource* left = (this->*musicSourceFor(other)).get(); left && left->isPlaying())
      startSequence("FadeOut", FadeOut(left, kMusicHandOverFadeStep));
    // An earlier duck may have left this piece quiet, and PlaySound doesn't touch the volume.
    if (kd::AudioSource* next = (this->*musicSourceFor(piece)).get()) next->volume = 1.0f;
  }
  if (buildIndex == kLevelPosition && soundOn != 1) return;
  // Going from menu to selection keeps the same piece, so nothing fades above and the running
  // music isn't started again here.
  if (IsSoundPlaying(piece)) return;
  PlaySound(piece);
}

void SoundManager::muteChildren(bool mute) {
  // Works on the direct children, not on the source fields, so a source placed deeper or elsewhere
  // would not be muted. A child without a source is logged and the rest are still handled.
  for (const auto& child : gameObject().children()) {
    if (auto* source = child->get<kd::AudioSource>())
      source->mute = mute;
    else
      kd::Log::error(describe() + ": the child \"" + child->name() + "\" has no audio source to mute");
  }
}

void SoundManager::paintSoundButton(const kd::Sprite& icon) const {
  // Looked up on each call, because the manager persists while the canvas can change with the
  // scene. If something is missing, only the picture stays as it was; ToggleSound has already
  // switched and stored the setting.
  kd::GameObject* canvas = engine().findByName("Canvas");
  MenuManager* menu = canvas ? canvas->get<MenuManager>() : nullptr;
  if (!menu || !menu->soundButton) {
    kd::Log::error(describe() + ": no \"Canvas\" with a MenuManager and its soundButton to show the sound switch");
    return;
  }
  kd::GameObject* iconHolder = menu->soundButton->child(0);
  kd::Image* image = iconHolder ? iconHolder->get<kd::Image>() : nullptr;
  if (!image) {
    kd::Log::error(describe() + ": the sound button \"" + menu->soundButton->path() + "\" has no image on its first child");
    return;
  }
  image->sprite = icon;
}

KD_REGISTER_COMPONENT(SoundManager, "SoundManager");
