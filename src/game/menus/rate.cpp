/*
 * Handles the answers to the rating prompt: it records that the player has answered, lights the
 * chosen stars and closes the popup. RateClicked stores the answer first and then starts the
 * Rating sequence, which shows the stars for half a second before closing; NoThanks stores and
 * closes straight away. Both close through the menu manager, which keeps track of the open popup.
 * Separately, the start step builds a store address from the inspector setting.
 */
#include "game/menus/rate.h"

#include <optional>

#include "game/menus/menu_manager.h"
#include "platform/animation/animator.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(Rate, "Rate");

int Rate::appStartedNumber = 0;
int Rate::alreadyRated = 0;

namespace {

constexpr const char* kPromptName = "PopUpRate";
constexpr const char* kStarsPath = "PopUpRate/AnimationHolder/Body/ContentHolder/StarsHolder/StarBG";

const bool kRateActions =
    kd::UiActions::add<Rate>("RateClicked", std::function<void(Rate&, const std::string&)>([](Rate& r, const std::string& a) {
                               r.RateClicked(kd::UiActions::intArgument(a).value_or(0));
                             })) &&
    kd::UiActions::add<Rate>("NoThanks", &Rate::NoThanks) && kd::UiActions::add<Rate>("ShowRateMenu", &Rate::ShowRateMenu) &&
    kd::UiActions::add<Rate>("HideRateMenu", std::function<void(Rate&, const std::string&)>([](Rate& r, const std::string& a) {
                               if (auto* menu = kd::UiActions::objectArgument(r, a)) r.HideRateMenu(*menu);
                             }));

}  // namespace

void Rate::declareFields(kd::FieldList<Rate>& f) {
  f.setting("rateUrlAndroid", &Rate::rateUrlAndroid).state("rateURL", &Rate::rateURL).state("rateClicked", &Rate::rateClicked);
}

std::optional<std::string> Rate::QueryPart(const std::string& address) {
  const size_t first = address.find('?');
  if (first == std::string::npos) return std::nullopt;
  // A second "?" ends the part: "a?id=x?y" has them at 1 and 6, so four characters from 2 give
  // "id=x". Without one, the rest of the string is taken.
  const size_t next = address.find('?', first + 1);
  return address.substr(first + 1, next == std::string::npos ? std::string::npos : next - first - 1);
}

void Rate::onStart() {
  auto query = QueryPart(rateUrlAndroid);
  if (!query) {
    kd::Log::error("Rate on " + gameObject().path() + ": rateUrlAndroid \"" + rateUrlAndroid + "\" has no \"?\"");
    return;
  }
  rateURL = "market://details?" + *query;
}

void Rate::StoreAnswer() {
  alreadyRated = 1;
  auto& settings = engine().settings();
  settings.setInt("alreadyRated", 1);
  settings.flush();
}

void Rate::RateClicked(int number) {
  // The first star pressed wins: the flag is set before the sequence starts, so another press
  // during its waits cannot start a second one.
  if (rateClicked) return;
  StoreAnswer();
  rateClicked = true;
  startSequence("Rating", Rating(number));
}

kd::Sequence Rate::Rating(int number) {
  if (number >= 1 && number <= 3) {
    LightStars(number);
    co_await kd::wait::seconds(0.5);
    ClosePrompt();
    co_await kd::wait::frame();
  } else if (number == 4 || number == 5) {
    LightStars(number);
    co_await kd::wait::seconds(0.5);
    ClosePrompt();
    co_await kd::wait::seconds(0.5);
    co_await kd::wait::frame();
  } else {
    co_await kd::wait::frame();
  }
  StoreAnswer();
}

void Rate::LightStars(int count) {
  for (int n = 1; n <= count; ++n) {
    const std::string digit(1, static_cast<char>('0' + n));
    // The digit goes into the path twice, so 3 ends in "StarBG3/Star3". One character is enough
    // because Rating passes only counts from 1 to 5.
    kd::GameObject* star = engine().find(kStarsPath + digit + "/Star" + digit);
    if (!star) {
      kd::Log::warning("Rate: no star " + digit);
      continue;
    }
    star->setActive(true);
    if (auto* image = star->get<kd::Image>()) image->setEnabled(true);
  }
}

void Rate::NoThanks() {
  StoreAnswer();
  ClosePrompt();
}

void Rate::ClosePrompt() {
  if (auto* prompt = engine().findByName(kPromptName, true)) HideRateMenu(*prompt);
}

void Rate::ShowRateMenu() {
  if (auto* animator = get<kd::Animator>()) animator->play("Open");
}

// Statics outlive the component and its scene, so they need an explicit reset to start from zero
// again.
void Rate::ResetClassState() {
  appStartedNumber = 0;
  alreadyRated = 0;
}

void Rate::HideRateMenu(kd::GameObject& menu) {
  if (MenuManager* menus = MenuManager::Find())
    menus->ClosePopUpMenu(&menu);
  else
    kd::Log::warning("Rate: no menu manager on \"Canvas\" to close " + menu.path());
}
