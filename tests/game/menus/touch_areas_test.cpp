// Everything a child touches in the game's scenes has room for a finger: a touch area of at least
// 96 reference pixels each way (a picture may be smaller, its touch padding makes up the rest),
// and touchable neighbours shown together under one parent don't share their area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/minigames/bacteria.h"
#include "game/minigames/bone_part_script.h"
#include "game/minigames/potion_script.h"
#include "game/tools/blacknes_drag_script.h"
#include "game/tools/item_drag_script.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "support/test_world.h"

namespace {

constexpr float kFinger = 96;

struct Area {
  kd::GameObject* object;
  float minX, minY, maxX, maxY;  // in the parent's units
  float width() const { return maxX - minX; }
  float height() const { return maxY - minY; }
};

// The UI touch area: the rect grown by the picture's padding, scaled as the object is.
Area uiArea(kd::GameObject& o) {
  float pad = 0;
  if (auto* g = o.get<kd::Graphic>()) pad = g->raycastPadding;
  const kd::Vec3 s = o.localScale(), p = o.localPosition();
  const kd::Vec2 min = o.rectMin(), size = o.rectSize();
  return {&o, p.x + (min.x - pad) * s.x, p.y + (min.y - pad) * s.y, p.x + (min.x + size.x + pad) * s.x,
          p.y + (min.y + size.y + pad) * s.y};
}

Area colliderArea(kd::GameObject& o, const kd::BoxCollider2D& box) {
  const kd::Vec3 s = o.localScale(), p = o.localPosition();
  return {&o, p.x - box.size().x / 2 * s.x, p.y - box.size().y / 2 * s.y, p.x + box.size().x / 2 * s.x, p.y + box.size().y / 2 * s.y};
}

std::vector<Area> touchables(kd::Engine& engine) {
  std::vector<Area> out;
  for (auto* b : engine.findAllComponents<kd::Button>(true)) out.push_back(uiArea(b->gameObject()));
  for (auto* d : engine.findAllComponents<ItemDragScript>(true)) out.push_back(uiArea(d->gameObject()));
  for (auto* d : engine.findAllComponents<BlacknesDragScript>(true)) out.push_back(uiArea(d->gameObject()));
  for (auto* p : engine.findAllComponents<PotionScript>(true))
    if (p->potion && !p->gameObject().get<ItemDragScript>()) out.push_back(uiArea(p->gameObject()));
  for (auto* germ : engine.findAllComponents<Bacteria>(true))
    if (auto* box = germ->gameObject().get<kd::BoxCollider2D>()) out.push_back(colliderArea(germ->gameObject(), *box));
  return out;
}

bool overlap(const Area& a, const Area& b) {
  return a.minX < b.maxX - 0.5f && b.minX < a.maxX - 0.5f && a.minY < b.maxY - 0.5f && b.minY < a.maxY - 0.5f;
}

TEST(TouchAreas, EveryTouchableThingHasRoomForAFinger) {
  for (const char* scene : {"MainScene", "CharacterSelect", "Level"}) {
    SCOPED_TRACE(scene);
    kd::test::TestWorld w;
    ASSERT_TRUE(w->scenes().loadNow(scene));
    w.seconds(2.5);  // the menu's buttons grow in
    std::vector<Area> areas = touchables(w.engine());
    ASSERT_GT(areas.size(), 5u);
    for (const Area& a : areas) {
      EXPECT_GE(a.width() + 0.01f, kFinger) << a.object->path();
      EXPECT_GE(a.height() + 0.01f, kFinger) << a.object->path();
    }
    for (size_t i = 0; i < areas.size(); ++i)
      for (size_t j = i + 1; j < areas.size(); ++j)
        // Two buttons in one place take turns (next phase, next patient): only those shown together count.
        if (areas[i].object->parent() == areas[j].object->parent() && areas[i].object != areas[j].object &&
            areas[i].object->activeSelf() && areas[j].object->activeSelf()) {
          EXPECT_FALSE(overlap(areas[i], areas[j])) << areas[i].object->path() << " and " << areas[j].object->path();
        }
  }
}

}  // namespace
