/*
 * Asks an addition sum in words and runs a stored callback only when the digits pressed match it.
 * Ask finds the gate by name and hands the callback to Open, which draws a new sum and shows the
 * panel. Digit presses collect in entered until there are two; then the gate closes, whatever the
 * answer, and the callback runs if the sum was right. Cancel closes it with the callback dropped.
 */
#include "game/menus/parental_gate.h"

#include "game/words/parent_words.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(ParentalGate, "ParentalGate");

static const bool kGateActions =
    kd::UiActions::add<ParentalGate>("PressDigit", std::function<void(ParentalGate&, const std::string&)>(
                                                       [](ParentalGate& g, const std::string& a) {
                                                         if (auto d = kd::UiActions::intArgument(a)) g.PressDigit(*d);
                                                       })) &&
    kd::UiActions::add<ParentalGate>("Cancel", &ParentalGate::Cancel);

void ParentalGate::declareFields(kd::FieldList<ParentalGate>& f) {
  f.setting("panel", &ParentalGate::panel)
      .setting("questionText", &ParentalGate::questionText)
      .setting("answerText", &ParentalGate::answerText)
      .state("firstNumber", &ParentalGate::firstNumber)
      .state("secondNumber", &ParentalGate::secondNumber)
      .state("entered", &ParentalGate::entered);
}

ParentalGate* ParentalGate::Live() {
  kd::GameObject* o = kd::engine().findByName(kObjectName, true);
  return o ? o->get<ParentalGate>() : nullptr;
}

void ParentalGate::Ask(std::function<void()> onPassed) {
  if (ParentalGate* gate = Live()) {
    gate->Open(std::move(onPassed));
    return;
  }
  kd::Log::error("ParentalGate: no gate in this run; the link stays closed");
}

std::string ParentalGate::QuestionFor(int first, int second) { return QuestionFor(first, second, ParentWords::Language()); }

std::string ParentalGate::QuestionFor(int first, int second, std::string_view language) {
  if (first < 0 || first > 9 || second < 0 || second > 9) return {};
  std::string question = ParentWords::In("gate_question", language);
  // Each slot is found by its text, so a language may put the numbers in either order; a slot
  // absent from the row is skipped.
  auto fill = [&](std::string_view slot, int number) {
    if (size_t at = question.find(slot); at != std::string::npos)
      question.replace(at, slot.size(), ParentWords::In("number_" + std::to_string(number), language));
  };
  fill("{0}", first);
  fill("{1}", second);
  return question;
}

void ParentalGate::onCreated() {
  gameObject().setName(kObjectName);
  gameObject().markPersistent();
  if (!panel) return;
  // The listeners hold a handle, not this, so a press after the gate is gone finds null and does
  // nothing.
  kd::Handle<ParentalGate> self(this);
  for (int d = 0; d <= 9; ++d) {
    kd::GameObject* holder = panel->findInSubtree("Digit" + std::to_string(d));
    kd::Button* button = holder ? holder->get<kd::Button>() : nullptr;
    if (!button) {
      kd::Log::error("ParentalGate on " + gameObject().path() + ": no button \"Digit" + std::to_string(d) + "\"");
      continue;
    }
    button->addListener([self, d] {
      if (auto* g = self.get()) g->PressDigit(d);
    });
  }
  if (kd::GameObject* holder = panel->findInSubtree("Close"))
    if (auto* close = holder->get<kd::Button>()) close->addListener([self] {
        if (auto* g = self.get()) g->Cancel();
      });
}

bool ParentalGate::isOpen() const { return panel && panel->activeSelf(); }

void ParentalGate::Open(std::function<void()> onPassed) {
  onPassed_ = std::move(onPassed);
  NewQuestion();
  if (panel) panel->setActive(true);
}

void ParentalGate::NewQuestion() {
  // Two digits make a sum from 10 to 18, so the answer always takes two presses.
  auto& random = engine().random();
  firstNumber = random.range(2, 10);
  // The lower bound makes up what the first number lacks to ten: 3 gives a second number from 7 to
  // 9, since the upper bound is left out, and so sums from 10 to 12.
  secondNumber = random.range(10 - firstNumber, 10);
  entered.clear();
  if (questionText) questionText->text = QuestionFor(firstNumber, secondNumber);
  if (answerText) answerText->text = "_ _";
}

void ParentalGate::PressDigit(int digit) {
  // Presses count only while the panel is active, so a button action arriving after Close cannot
  // start a stale entry.
  if (!isOpen() || digit < 0 || digit > 9) return;
  entered += static_cast<char>('0' + digit);
  if (answerText) answerText->text = entered + (entered.size() < 2 ? " _" : "");
  if (entered.size() < 2) return;
  const bool right = entered == std::to_string(firstNumber + secondNumber);
  // Taken out before Close, which clears the member. Running it after Close also lets the callback
  // open the gate again without having that new question shut.
  std::function<void()> passed = std::move(onPassed_);
  Close();
  if (right && passed) passed();
}

void ParentalGate::Cancel() { Close(); }

void ParentalGate::Close() {
  onPassed_ = nullptr;
  entered.clear();
  if (panel) panel->setActive(false);
}
