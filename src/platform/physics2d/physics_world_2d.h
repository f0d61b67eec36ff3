#pragma once
// The 2D trigger world: `engine.service<Physics2D>()`.
//
// Design note. Every enabled collider on an active object owns one Box2D body with one sensor
// fixture. Box2D 2.4 only makes contacts when at least one body is dynamic, so the bodies are
// dynamic and are placed by hand; the world is stepped with a time of zero, which runs the broad
// phase and the sensor overlap tests and integrates nothing. One trigger step, after each
// physics step's hooks:
//   1. sync: bodies are made, moved (and their fixture rebuilt when size or scale changed) or
//      dropped to match the colliders whose shape changed. Only the colliders that may have
//      changed are looked at: those under an object the engine noted as moved, those whose
//      settings or enabled state changed, those waiting for destruction and those destroyed.
//      A body is awake only in the step its shape changed, so Box2D tests only the pairs with
//      a moved body in them, and a step with one tool moving costs what that tool touches;
//   2. the world is stepped; Box2D's begin and end of sensor contacts (also those of bodies
//      dropped in the sync) are only written down while it runs, so no game code ever runs
//      inside Box2D;
//   3. only the pairs written down are looked at: their net change against the touching set
//      gives the leaves and enters; then a stay goes to every touching pair one of whose objects
//      has a component that listens to stays (a pair that entered in this step gets its first
//      stay in the same step). The notices go out from a snapshot: leaves, then enters, then
//      stays, each in pair order, each to the enabled components of both objects, each call
//      guarded. A pair that stays touching with nobody listening costs nothing per step.
// A collider that is disabled, or whose object is deactivated, leaves its pairs at the next
// trigger step (leave notices to whoever is still enabled). A destroyed collider (or one whose
// object or component is waiting for destruction) ends its pairs silently. A collider enabled or
// created later joins at the next step. While the time scale is 0 there are no steps, hence no
// notices at all.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/physics2d/collider_2d.h"

namespace kd {

class Engine;

class Physics2D {
 public:
  explicit Physics2D(Engine& engine);
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  // One trigger step (the engine runs it after each physics step's hooks).
  void step();

  // The topmost (last drawn) enabled collider on an active object whose shape holds the point.
  Collider2D* topmostAt(Vec2 screenPixels) const;
  Collider2D* topmostAtWorld(Vec2 world) const;

  // State after the last trigger step.
  bool touching(const Collider2D& a, const Collider2D& b) const;
  size_t touchingPairCount() const { return touching_.size(); }
  size_t bodyCount() const;

 private:
  friend class Collider2D;
  struct Entry {
    uint64_t id = 0;
    Handle<Collider2D> collider;
    b2Body* body = nullptr;
    ColliderShape shape;  // what the body's fixture was built from
    std::uint64_t shapeVersion = 0;  // the collider's shape version the body matches; 0: none
    bool isTrigger = true;  // the collider's flag at the last step
    bool queued = false;    // in toLook_
    bool gone = false;      // its collider is gone or going: removed at the end of the sync
  };
  struct Pair {
    uint64_t a = 0, b = 0;  // a < b
    auto operator<=>(const Pair&) const = default;
  };
  enum class Notice { Enter, Stay, Leave };
  struct Event {
    Notice notice;
    Handle<Collider2D> a, b;
  };
  // Writes down Box2D's sensor contacts beginning and ending; never runs game code.
  class ContactLog : public b2ContactListener {
   public:
    struct Change {
      Pair pair;
      bool touching = false;
    };
    std::vector<Change> changes;
    void BeginContact(b2Contact* contact) override { note(contact, true); }
    void EndContact(b2Contact* contact) override { note(contact, false); }

   private:
    void note(b2Contact* contact, bool touching);
  };

  void add(Collider2D& collider);
  // The collider of `id` is looked at in the next sync (0 and unknown ids are ignored).
  void look(uint64_t id);
  void forget(uint64_t id) { look(id); }
  void lookBelow(const GameObject& object);
  void lookAtMovedAndLeaving();
  void sync();
  Entry* findEntry(uint64_t id);
  void syncBody(Entry& entry, const ColliderShape& shape);
  void dropBody(Entry& entry);
  const Entry* entry(uint64_t id) const;
  bool leaving(const Collider2D& collider) const;
  void applyContactChanges();
  bool reported(const Pair& pair) const;
  bool hearsStays(const Pair& pair) const;
  void collectNotices(std::vector<Event>& events);
  void dispatch(const std::vector<Event>& events);
  void notify(Notice notice, const Handle<Collider2D>& self, const Handle<Collider2D>& other);

  Engine& engine_;
  ContactLog contactLog_;  // before the world, which keeps a pointer to it
  b2World world_;
  std::vector<Entry> entries_;  // in id order
  std::vector<Pair> contacts_;  // sorted: the sensor contacts Box2D reports touching
  std::vector<Pair> touching_;  // sorted: the contacts reported to the game (one side a trigger)
  std::vector<Pair> stayPairs_;  // sorted: the touching pairs a component listens to stays of
  std::uint64_t stayHearersSeen_ = 0;  // the engine's count of stay listeners added, at the last step
  bool triggerFlagChanged_ = false;  // a collider's isTrigger changed since the last step
  std::vector<uint64_t> toLook_;  // the colliders the next sync looks at
  std::vector<uint64_t> awake_;   // the bodies woken by the last sync
  // Reused by every step, so a step allocates nothing once the game has run a while.
  std::vector<uint64_t> looking_;
  std::vector<Handle<GameObject>> moved_;
  std::vector<const GameObject*> walk_;
  std::vector<Pair> changed_, ended_, began_;
  std::vector<Event> events_;
  std::vector<Handle<Component>> receivers_;
  uint64_t nextId_ = 1;
};

}  // namespace kd
