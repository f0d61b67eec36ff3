#pragma once
// The parental gate in front of everything that leaves the game (more games, the privacy policy
// web page, a store page). A small popup asks a sum written out in words, in Chinese and English
// in the player's language ("What is seven plus five?"), answered with digit buttons. The answer always
// has two digits, and one wrong answer closes the gate, so a child who cannot read yet passes by
// chance once in a hundred tries at most, and always has a way back into the game.
//
// The gate popup lives with the process-wide objects; its children are the question and answer
// texts and the buttons "Digit0" .. "Digit9" and "Close".
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/ui/text.h"

class ParentalGate : public kd::Component {
 public:
  static constexpr const char* kObjectName = "ParentalGate";

  // Inspector: the popup panel shown while asking, and its texts.
  kd::Handle<kd::GameObject> panel;
  kd::Handle<kd::Text> questionText;
  kd::Handle<kd::Text> answerText;

  int firstNumber = 0;
  int secondNumber = 0;
  std::string entered;

  // Opens the live gate; `onPassed` runs once the right answer is given. Without a gate nothing
  // leaves the game (logged).
  static void Ask(std::function<void()> onPassed);
  static ParentalGate* Live();

  // The question for two numbers from 0 to 9, in the player's language or in `language`.
  static std::string QuestionFor(int first, int second);
  static std::string QuestionFor(int first, int second, std::string_view language);

  void Open(std::function<void()> onPassed);
  void PressDigit(int digit);
  void Cancel();
  bool isOpen() const;

  static void declareFields(kd::FieldList<ParentalGate>& f);
  void onCreated() override;

 private:
  void NewQuestion();
  void Close();
  std::function<void()> onPassed_;
};
