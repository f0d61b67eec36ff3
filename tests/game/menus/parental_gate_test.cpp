/*
 * Drives a parental gate through the buttons of a small scene and counts the calls that reach the
 * host. The fixture installs a simulated host in manual mode, loads the scene and keeps pointers
 * to the host and the live gate. Tests open the gate through the gated link or through Ask, press
 * digits, then check whether it closed and whether the guarded action ran.
 */
#include "game/menus/parental_gate.h"

#include <gtest/gtest.h>

#include "game/menus/gated_link.h"
#include "platform/host/host_service.h"
#include "platform/host/simulated_host.h"
#include "platform/random/random.h"
#include "platform/ui/button.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;

std::string gateJson() {
  std::string digits;
  // The trailing comma after each digit object stays valid JSON because Close follows the digits
  // in the same array.
  for (int d = 0; d <= 9; ++d) digits += R"({"name":"Digit)" + std::to_string(d) + R"(","components":[{"type":"Button"}]},)";
  return R"({"objects":[{"name":"Gate","components":[{"type":"ParentalGate","panel":"./Panel","questionText":"./Panel/Question",
      "answerText":"./Panel/Answer"}],"children":[{"name":"Panel","active":false,"children":[)" +
         digits + R"({"name":"Close","components":[{"type":"Button"}]},
      {"name":"Question","components":[{"type":"Text"}]},{"name":"Answer","components":[{"type":"Text"}]}]}]},
      {"name":"MoreGames","components":[{"type":"Button"},{"type":"GatedLink","destination":"MoreGames"}]}]})";
}

class ParentalGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kd::SimulatedHost::Config config;
    config.mode = kd::SimulatedHostMode::Manual;
    auto made = std::make_unique<kd::SimulatedHost>(w.engine(), config);
    // The pointer is taken before the move, since made is empty afterwards.
    host = made.get();
    w->service<kd::HostService>().setBridge(std::move(made));
    w.load(gateJson());
    gate = ParentalGate::Live();
  }
  void press(int digit) { gate->panel->find("Digit" + std::to_string(digit))->get<kd::Button>()->click(); }
  // Works for two-digit values and presses the tens first: 13 becomes Digit1, then Digit3.
  void answer(int value) {
    press(value / 10);
    press(value % 10);
  }
  size_t moreGamesCalls() {
    size_t n = 0;
    for (auto& c : host->calls()) n += c.method == "MoreExciting";
    return n;
  }
  TestWorld w;
  kd::SimulatedHost* host = nullptr;
  ParentalGate* gate = nullptr;
};

TEST_F(ParentalGateTest, TheRightSumLeavesTheGameOnce) {
  w->findByName("MoreGames")->get<kd::Button>()->click();
  ASSERT_TRUE(gate->isOpen());
  EXPECT_EQ(moreGamesCalls(), 0u) << "nothing leaves before the answer";
  const int sum = gate->firstNumber + gate->secondNumber;
  EXPECT_GE(sum, 10);
  EXPECT_LE(sum, 18);
  answer(sum);
  EXPECT_FALSE(gate->isOpen());
  EXPECT_EQ(moreGamesCalls(), 1u);
}

TEST_F(ParentalGateTest, AWrongAnswerClosesTheGateWithoutLeaving) {
  w->findByName("MoreGames")->get<kd::Button>()->click();
  const int sum = gate->firstNumber + gate->secondNumber;
  // The sum is 10 to 18, so this presses 2 instead of 1; the answer is wrong even though its units
  // digit is right.
  press((sum / 10 + 1) % 10);
  EXPECT_TRUE(gate->isOpen()) << "one digit is not an answer yet";
  press(sum % 10);
  EXPECT_FALSE(gate->isOpen());
  EXPECT_EQ(moreGamesCalls(), 0u);
  // This is the right sum, so a closed gate that still took digits would show up as a call.
  press(sum / 10);
  press(sum % 10);
  EXPECT_EQ(moreGamesCalls(), 0u) << "digits on a closed gate do nothing";
}

TEST_F(ParentalGateTest, ClosingTheGateIsAlwaysAWayBack) {
  bool passed = false;
  ParentalGate::Ask([&] { passed = true; });
  gate->panel->find("Close")->get<kd::Button>()->click();
  EXPECT_FALSE(gate->isOpen());
  EXPECT_FALSE(passed);
}

TEST_F(ParentalGateTest, QuestionsAreWrittenOutInTheParentsLanguageAndChanceIsSmall) {
  EXPECT_EQ(ParentalGate::QuestionFor(7, 5), "What is seven plus five?") << "in the player's language";
  // Two random presses per question, as a child mashing the buttons would: over many tries,
  // about one in a hundred.
  int passes = 0;
  const int tries = 2000;
  for (int i = 0; i < tries; ++i) {
    bool passed = false;
    ParentalGate::Ask([&] { passed = true; });
    EXPECT_EQ(gate->questionText->text.find(std::to_string(gate->firstNumber)), std::string::npos)
        << "the numbers are words, not digits";
    // The presses must stay within 0 to 9, as the scene has no Digit10.
    press(w->random().range(0, 10));
    press(w->random().range(0, 10));
    passes += passed;
  }
  // One in a hundred gives about 20 passes in 2000 tries; the limit of 50 leaves room for chance.
  EXPECT_LT(passes, tries / 40);
}

}  // namespace
