#pragma once
// The words a parent reads (settings, the video and picture dialogs, the rating prompt, the
// privacy panel, the parental gate, the popup titles), in English, German and Chinese. The
// player's culture picks the language: en-US, de-DE or zh-CN; anything else reads English.
//
// The game's own phrases that travel through the code (the Chinese reward-dialog phrases, the
// picture reports "PICTURE SAVED" ...) stay as they are in logs and settings; only what is
// drawn goes through here, so a phrase without a row is drawn as it stands.
#include <string>
#include <string_view>
#include <vector>

struct ParentWord {
  const char* key;
  const char* en;
  const char* de;
  const char* zh;
};

class ParentWords {
 public:
  // Every row, for the tests and for checking scene keys.
  static const std::vector<ParentWord>& All();
  static const ParentWord* Row(std::string_view key);

  // The text of `key` in `language` ("en", "de", "zh"); empty for an unknown key.
  static std::string In(std::string_view key, std::string_view language);
  // The text of `key` in the running game's culture.
  static std::string For(std::string_view key);
  // `phrase` in the running game's culture when it is a key, else `phrase` itself.
  static std::string Say(std::string_view phrase);
  // The running game's language ("en" outside a running engine).
  static std::string Language();
};
