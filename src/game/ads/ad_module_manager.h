#pragma once
// The publisher's reward chest manager. It decides whether and when a chest panel may appear (at
// game start, once per installation, with a cool-down, only while ads are enabled) and picks the
// portrait or landscape panel. It lives with the process-wide objects, so the cool-down runs on
// across scene changes; the host addresses it by its object's name "AdModuleManager".
#include <functional>
#include <string>

#include "game/ads/chest_panel.h"
#include "platform/core/engine.h"

namespace ZELK::AdModule {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

class AdModuleManager : public kd::Component {
 public:
  static constexpr const char* kShownKey = "HasBeenShowChestPanel";
  static constexpr double kLongestHide = 3600;
  static constexpr double kGameStartDelay = 3;

  // ----------宝箱面板设置----------
  bool showChestOnGameStart = false;  // 开始时显示: 在游戏开始时自动弹出宝箱面板
  bool showChestOnlyOnce = false;     // 只显示一次: 勾选后宝箱面板只会显示一次
  bool showChestHaveCD = false;       // 设置冷却时间: 勾选后宝箱面板显示会有冷却时间
  float showChestCD = 300;            // 冷却时间(秒)
  bool activeByEnableAD = false;      // 由EnableAD控制: 勾选后会根据安卓端的EnableAD值判断是否可以弹出宝箱面板
  bool EnableAD = true;
  // ----------引用----------
  kd::Handle<ChestPanel> chestPanel_H;
  kd::Handle<ChestPanel> chestPanel_V;
  kd::Handle<ChestPanel> currentChestPanel;
  // ----------调试----------
  bool debugAdTag = false;
  ScreenOrientation debugScreenOrientation = ScreenOrientation::Portrait;

  float chestCDTimer = 0;

  // The live manager; made (detached, with the defaults) when none is registered.
  static AdModuleManager* Instance();

  void SetEnableAD(const std::string& value);
  void ShowChestPanel();
  void ShowChestPanel(float delayTime);
  void HideChestPanel(const std::string& para);
  void AddChestPanelReward(std::function<void()> action, const std::string& rewardText);

  // The device's orientation (portrait when the screen is at least as tall as wide).
  ScreenOrientation CurrentScreenOrientation() const;
  ChestPanel* PickPanel();
  // True when the rules refuse a showing now.
  bool Refused() const;
  // The seconds of a hide message: a plain decimal number from 0 to 3600; nullopt otherwise.
  static std::optional<double> ParseHideSeconds(const std::string& para);

  static void ResetClassState() { instance.reset(); }
  static void declareFields(kd::FieldList<AdModuleManager>& f);

  void onCreated() override;
  void onStart() override;
  void onPhysicsStep() override;

 private:
  static kd::Handle<AdModuleManager> instance;
  void Show();
  kd::Sequence ShowLater(double seconds);
  kd::Sequence ShowOnGameStart();
  kd::Sequence HideLater(double seconds);
};

}  // namespace ZELK::AdModule
