#pragma once
// One static operation per ad method of the host activity. Each writes its log text, then calls
// the host method through the engine's host bridge; nothing the host does reaches the game as an
// error. Each answers whether the call reached the host, which only the rewarded video needs
// (the game waits for that answer with its clock stopped).
#include <string_view>

class AdvertisingSystem {
 public:
  static bool ADShowKaiPing();
  static bool ADShowBanner();
  static bool ADShowReward(std::string_view award);
  static bool ADShowNative();
  static bool ADShowNative_IntervalTime();
  static bool ADShowNative_IntervalNumber();
  static bool ADShowChaPing();
  static bool ADShowQuit();
  static bool ADShowMoreExciting();
  static bool ADShowMobileType();
  static bool YinSiZhengCe();
  static bool CloseAD();
  static bool OpenAD();

  // The host call itself, for the bridge's operations that have no operation here.
  static bool Call(std::string_view method);
  static bool Call(std::string_view method, std::string_view argument);
};
