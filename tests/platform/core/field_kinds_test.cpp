// The field kinds read from scene files, dumped and copied. The headers a component includes come
// first: they must not bring the JSON library along (every component's source would pay for it).
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/scroll_rect.h"
#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "a component header pulls in <nlohmann/json.hpp>; keep it to the sources that read JSON"
#endif

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/object_dump.h"
#include "support/test_world.h"

namespace kd {
namespace {

enum class Mood { Calm, Busy, Cross };

// One field of each kind the FieldHolder of the test support does not have.
class KindHolder : public Component {
 public:
  // Mood is read and dumped as its number, while the movement below also takes names and is dumped
  // by name.
  Mood mood = Mood::Calm;
  ScrollMovementType movement = ScrollMovementType::Elastic;
  std::uint8_t small = 0;
  double precise = 0;
  Vec2 size;
  Sprite sprite;
  Padding padding;
  // Zeroed at the start: a shorter list in the scene fills the front, and the remaining entries
  // stay 0.
  std::array<float, 3> weights{};
  std::vector<int> counts;
  std::vector<bool> flags;
  std::vector<std::vector<Handle<GameObject>>> rows;
  static void declareFields(FieldList<KindHolder>& f) {
    f.setting("mood", &KindHolder::mood)
        .setting("movement", &KindHolder::movement)
        .setting("small", &KindHolder::small)
        .setting("precise", &KindHolder::precise)
        .setting("size", &KindHolder::size)
        .setting("sprite", &KindHolder::sprite)
        .setting("padding", &KindHolder::padding)
        .setting("weights", &KindHolder::weights)
        .setting("counts", &KindHolder::counts)
        .setting("flags", &KindHolder::flags)
        .setting("rows", &KindHolder::rows);
  }
};
KD_REGISTER_COMPONENT(KindHolder, "KindHolderForFieldKindsTest");

using Json = nlohmann::json;

// Puts the settings on a holder at the root, with children A and B as targets for references. The
// type has to be the registered name above, or the loader can't find the component.
Json holderScene(const Json& settings) {
  Json holder = settings;
  holder["type"] = "KindHolderForFieldKindsTest";
  // The JSON library makes an object of braces when each element is a pair starting with a string,
  // otherwise an array. That is why {{"name", "A"}} is an object, while the rows below stay arrays
  // thanks to a row with one entry.
  return {{"name", "Root"}, {"components", {holder}}, {"children", {{{"name", "A"}}, {{"name", "B"}}}}};
}

TEST(FieldKinds, EachKindReadsWhatItWritesBack) {
  struct Case {
    const char* field;
    Json written;  // in the scene file
    Json dumped;   // written back
  };
  // The dump is the full form of what was read: a movement of 0 comes back as its name, four
  // padding numbers as named sides in the order left, right, top, bottom, two weights as three,
  // and the path "A", found from the holder's object, as "Root/A".
  const std::vector<Case> cases = {
      {"mood", 2, 2},
      {"movement", "Clamped", "Clamped"},
      {"movement", 0, "Unrestricted"},
      {"small", 200, 200},
      {"precise", 0.25, 0.25},
      {"size", {3, 4}, {3.0, 4.0}},
      {"sprite", "Star.png", "Star.png"},
      {"sprite", nullptr, nullptr},
      {"padding", {1, 2, 3, 4}, {{"left", 1.0}, {"right", 2.0}, {"top", 3.0}, {"bottom", 4.0}}},
      {"weights", {0.5, 1}, {0.5, 1.0, 0.0}},
      {"counts", {3, 1, 2}, {3, 1, 2}},
      {"flags", {true, false, true}, {true, false, true}},
      {"rows", {{"A", "B"}, {"B"}}, {{"Root/A", "Root/B"}, {"Root/B"}}},
  };
  for (const Case& c : cases) {
    test::TestWorld w;
    GameObject* root = w.load(holderScene({{c.field, c.written}}));
    ASSERT_NE(root, nullptr) << c.field << " " << c.written.dump();
    const Json dump = dumpComponent(*root->get<KindHolder>());
    EXPECT_EQ(dump["fields"][c.field], c.dumped) << c.field << " " << c.written.dump();
  }
}

TEST(FieldKinds, BadValuesAreRefusedNamingTheField) {
  struct Case {
    const char* field;
    Json written;
    const char* said;
  };
  // Entries count from 0, one level for each list: "entry 1: entry 0" is the first reference of
  // the second row. Clamped is 2, so 3 is the first movement out of range. A list longer than the
  // array is refused, not cut, and 1 doesn't pass for true.
  const std::vector<Case> cases = {
      {"mood", "Busy", "expected a whole number (enumeration)"},
      {"movement", "Sideways", "unknown value \"Sideways\" (one of Unrestricted, Elastic, Clamped)"},
      {"movement", 3, "value 3 is out of range"},
      {"small", 1.5, "expected a whole number"},
      {"weights", {1, 2, 3, 4}, "expected a list of at most 3 entries"},
      {"counts", {1, "two"}, "entry 1: expected a whole number"},
      {"flags", {true, 1}, "entry 1: expected true or false"},
      {"rows", {{"A"}, {"Nowhere"}}, "entry 1: entry 0: no object at path \"Nowhere\""},
      {"padding", {{"middle", 1}}, "unknown padding side \"middle\""},
  };
  for (const Case& c : cases) {
    test::TestWorld w;
    // Stays empty if load() doesn't throw, and then both searches below fail.
    std::string what;
    try {
      w.load(holderScene({{c.field, c.written}}), "kinds.json");
    } catch (const std::exception& e) {
      what = e.what();
    }
    EXPECT_NE(what.find(c.said), std::string::npos) << c.field << " " << c.written.dump() << ": " << what;
    // The place comes as file, object path, then type and field; the file is the name handed to
    // load().
    EXPECT_NE(what.find(std::string("kinds.json: Root: KindHolderForFieldKindsTest.") + c.field), std::string::npos) << what;
  }
}

TEST(FieldKinds, AListWithABadEntryLeavesTheFieldAsItWas) {
  test::TestWorld w;
  GameObject* root = w.load(holderScene({{"counts", {7, 8}}}));
  ASSERT_NE(root, nullptr);
  // The field is read through the registry on a holder that is already loaded, because a scene
  // that fails to load would leave none to look at.
  const ComponentType* type = ComponentRegistry::byName("KindHolderForFieldKindsTest");
  ASSERT_NE(type, nullptr);
  const FieldInfo* counts = type->field("counts");
  ASSERT_NE(counts, nullptr);
  EXPECT_STREQ(counts->kind, "list");
  KindHolder& holder = *root->get<KindHolder>();
  // Two good numbers come before the bad one, so a reader that filled the field as it went would
  // leave 1 and 2 there. Numbers refer to no objects, so an empty context will do.
  EXPECT_THROW(counts->read(holder, Json{1, 2, "three"}, FieldReadContext{}), FieldError);
  EXPECT_EQ(holder.counts, (std::vector<int>{7, 8}));
}

TEST(FieldKinds, AClonePointsReferencesInListsOfListsAtTheCopies) {
  test::TestWorld w;
  GameObject* root = w.load(holderScene({{"rows", {{"A"}, {"B", "A"}}}, {"flags", {false, true}}, {"weights", {1, 2, 3}}}));
  ASSERT_NE(root, nullptr);
  GameObject* copy = w->clone(*root);
  const KindHolder& made = *copy->get<KindHolder>();
  ASSERT_EQ(made.rows.size(), 2u);
  // The handles must lead to the children of the copy at both levels of the list. If they were
  // copied as they are, the clone would still point at the first root's A and B.
  EXPECT_EQ(made.rows[0][0].get(), copy->findInSubtree("A"));
  EXPECT_EQ(made.rows[1][0].get(), copy->findInSubtree("B"));
  EXPECT_NE(made.rows[1][1].get(), root->findInSubtree("A"));
  // Values that refer to nothing are carried over unchanged.
  EXPECT_EQ(made.flags, (std::vector<bool>{false, true}));
  EXPECT_EQ(made.weights, (std::array<float, 3>{1, 2, 3}));
}

}  // namespace
}  // namespace kd
