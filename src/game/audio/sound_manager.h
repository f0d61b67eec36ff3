#pragma once
// The game's sound effects and menu music, asked for by name. Every part of the game goes
// through the static operations; the manager maps each name to one of its audio sources (one per
// direct child of its object). One switch, persisted as "SoundOn", silences everything: with sound
// off no name plays, stops or reports as playing, and the children's sources are muted.
//
// The names each operation knows are fixed and compared exactly; a few are irregular on purpose
// (the patient-selection sound is stopped as "CharacterSelcted"). Unknown names do nothing.
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/asset_ref.h"
#include "platform/core/engine.h"

class SoundManager : public kd::Component {
 public:
  using Source = kd::Handle<kd::AudioSource> SoundManager::*;

  static int soundOn;  // 1 on, 0 off; any other value plays nothing and is left alone by ToggleSound
  static int musicOn;  // read from "MusicOn"; nothing depends on it
  static kd::Handle<SoundManager> instance;

  // The cached manager, else the first one on an active object of the loaded scenes (never made).
  static SoundManager* Instance();

  static void PlaySound(std::string_view soundName);
  // Every name PlaySound knows, in the table's order.
  static std::vector<std::string_view> PlayableSoundNames();
  // Fades the named source out (0.03 per frame) and stops it.
  static void StopSound(std::string_view soundName);
  static bool IsSoundPlaying(std::string_view soundName);
  // The sound button: flips the switch, stores it, mutes or unmutes the sources, repaints the button.
  static void ToggleSound();

  // Lowers `sound`'s volume by `time` per frame; once silent the source stops and gets full volume back.
  kd::Sequence FadeOut(kd::Handle<kd::AudioSource> sound, float time);

  // Lowers the playing music while `stinger` plays, then brings it back to full volume.
  kd::Sequence DuckMusic(kd::Handle<kd::AudioSource> stinger);

  // Puts the class-level fields back to their first values (a restart of the game, a new test world).
  static void ResetClassState();

  // One audio source per sound.
  kd::Handle<kd::AudioSource> buttonClick, popupArrive, popupDepart, smallParticle, bigParticle, iceMelting, liquidSuck,
      rendgenSound, laserSound, spraySound, bandageSound, powderSound, pressurePumpSound, dryerSound, fillingSound,
      stetoscopeSound, boneMatchedSound, woundStichedSound, smallClockSound, characterSelected, cameraSound,
      cremeTubeSound, spongeSound, glassSound, snowShowelSound, iceHammerSound, electroshockSound, thermometerSound,
      blanketSound, scissorsSound, dressingSound, syrupSound, fruitInBlenderSound, wrongFruitBlenderedSound,
      characterUnlockedSound, menuMusic;
  // The level's music, and the stingers of a finished phase and a healed patient.
  kd::Handle<kd::AudioSource> levelMusic, phaseDoneStinger, patientHealedStinger;
  // The sound button's pictures: its background while sound is off, and its "off" and "on" icons.
  kd::Sprite musicOffImageHolder, musicOffSprite, musicOnSprite;

  static void declareFields(kd::FieldList<SoundManager>& f);

  void onCreated() override;
  void onStart() override;
  // Logs a known sound name whose source the scene doesn't set, once per name.
  void reportMissingSource(std::string_view soundName);
  void onSceneLoaded(int buildIndex, const std::string& sceneName) override;

 private:
  static Source musicSourceFor(std::string_view piece);
  // Moves the current piece's volume one frame towards `target`, a whole step taking `seconds`;
  // true once it is there (or there is no music).
  bool glideMusic(float target, double seconds);
  void muteChildren(bool mute);
  void paintSoundButton(const kd::Sprite& icon) const;
  std::vector<std::string> namesWithoutSource_;
  // The piece of the scene last loaded: "Music" (menus and selection) or "LevelMusic".
  std::string currentMusic_ = "Music";
};
