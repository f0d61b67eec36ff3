#include "platform/physics2d/physics_world_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/physics2d/collider_pointer_router.h"
#include "platform/ui/draw_order.h"

namespace kd {
namespace {

// Compares only what a fixture is built from. Position and angle are left out because the body's
// transform carries them.
bool sameShape(const ColliderShape& a, const ColliderShape& b) {
  if (a.kind != b.kind) return false;
  constexpr float kTolerance = 1e-5f;  // far below a pixel; keeps turning objects from rebuilding
  if (a.kind == ColliderShape::Kind::Circle) return std::fabs(a.radius - b.radius) <= kTolerance;
  for (size_t i = 0; i < a.points.size(); ++i)
    if (std::fabs(a.points[i].x - b.points[i].x) > kTolerance || std::fabs(a.points[i].y - b.points[i].y) > kTolerance)
      return false;
  return true;
}

void attachFixture(b2Body& body, const ColliderShape& shape, uint64_t id) {
  b2FixtureDef def;
  def.isSensor = true;
  def.density = 0;
  // The id in the fixture's user data is how step() gets from a contact back to its entry.
  def.userData.pointer = static_cast<uintptr_t>(id);
  b2PolygonShape polygon;
  b2CircleShape circle;
  if (shape.kind == ColliderShape::Kind::Circle) {
    circle.m_p.SetZero();
    circle.m_radius = shape.radius;
    def.shape = &circle;
  } else {
    // Set by hand: b2PolygonShape::Set welds close corners, which would turn a thin box into a
    // unit square. The corners are counter-clockwise around the origin; no skin radius, so the
    // overlap test is exact.
    polygon.m_count = 4;
    // The mean of the corners is the centroid of a parallelogram, which is what a placed box is.
    b2Vec2 centroid(0, 0);
    for (int i = 0; i < 4; ++i) {
      polygon.m_vertices[i].Set(shape.points[static_cast<size_t>(i)].x, shape.points[static_cast<size_t>(i)].y);
      centroid += 0.25f * polygon.m_vertices[i];
    }
    for (int i = 0; i < 4; ++i) {
      b2Vec2 edge = polygon.m_vertices[(i + 1) % 4] - polygon.m_vertices[i];
      // Crossing an edge with 1 turns it a quarter clockwise, which is outward on a
      // counter-clockwise quad: the edge (2, 0) gives (0, -2), normalized to (0, -1).
      polygon.m_normals[i] = b2Cross(edge, 1.0f);
      polygon.m_normals[i].Normalize();
    }
    polygon.m_centroid = centroid;
    polygon.m_radius = 0;
    def.shape = &polygon;
  }
  body.CreateFixture(&def);
}

}  // namespace

Physics2D::Physics2D(Engine& engine) : engine_(engine), world_(b2Vec2(0, 0)) {
  world_.SetAllowSleeping(false);
  world_.SetContinuousPhysics(false);
  world_.SetContactListener(&contactLog_);
  world_.SetAutoClearForces(false);  // no body ever gets a force; clearing would visit every body
  engine_.followMoves();
  engine_.addStage(FrameStage::AfterPhysics, [this] { step(); });
  engine_.service<ColliderPointerRouter>();
}

Physics2D::~Physics2D() = default;

void Physics2D::add(Collider2D& collider) {
  collider.physicsId_ = nextId_++;
  collider.world_ = this;
  entries_.push_back({collider.physicsId_, Handle<Collider2D>(&collider), nullptr, {}});
  look(collider.physicsId_);
}

const Physics2D::Entry* Physics2D::entry(uint64_t id) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, uint64_t v) { return e.id < v; });
  return it != entries_.end() && it->id == id ? &*it : nullptr;
}

Physics2D::Entry* Physics2D::findEntry(uint64_t id) { return const_cast<Entry*>(entry(id)); }

void Physics2D::look(uint64_t id) {
  Entry* e = findEntry(id);
  if (!e || e->queued) return;
  e->queued = true;
  toLook_.push_back(id);
}

// Every collider in the active part of the subtree (an inactive one lost its body when it was
// switched off, and is looked at again when it is switched on).
void Physics2D::lookBelow(const GameObject& object) {
  walk_.clear();
  walk_.push_back(&object);
  while (!walk_.empty()) {
    const GameObject* o = walk_.back();
    walk_.pop_back();
    if (!o->activeSelf()) continue;
    for (const auto& component : o->components())
      if (component->isCollider2D()) look(static_cast<const Collider2D*>(component.get())->physicsId_);
    for (const auto& child : o->children()) walk_.push_back(child.get());
  }
}

void Physics2D::lookAtMovedAndLeaving() {
  engine_.takeMoved(moved_);
  for (const auto& h : moved_)
    if (const GameObject* o = h.get(); o && o->activeInHierarchy()) lookBelow(*o);
  if (!engine_.destructionPending()) return;
  for (const auto& h : engine_.objectsAwaitingDestruction())
    if (const GameObject* o = h.get()) lookBelow(*o);
  for (const auto& h : engine_.componentsAwaitingDestruction())
    if (const Component* c = h.get(); c && c->isCollider2D()) look(static_cast<const Collider2D*>(c)->physicsId_);
}

bool Physics2D::leaving(const Collider2D& collider) const {
  // The walk up the parents is needed only while something waits for destruction.
  if (!engine_.destructionPending()) return false;
  const GameObject& object = collider.gameObject();
  // Enabled, on an active object, yet not active and enabled: the component waits for destruction.
  if (collider.enabled() && object.activeInHierarchy() && !collider.isActiveAndEnabled()) return true;
  for (const GameObject* o = &object; o; o = o->parent())
    if (o->destroyPending()) return true;
  return false;
}

size_t Physics2D::bodyCount() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.body; }));
}

void Physics2D::dropBody(Entry& entry) {
  if (!entry.body) return;
  world_.DestroyBody(entry.body);
  entry.body = nullptr;
  // No computed shape has version 0, so a collider that is enabled again gets a new body even if
  // its shape never changed.
  entry.shapeVersion = 0;
}

void Physics2D::syncBody(Entry& entry, const ColliderShape& shape) {
  if (shape.kind == ColliderShape::Kind::None) {
    dropBody(entry);
    return;
  }
  b2Vec2 position(shape.position.x, shape.position.y);
  if (!entry.body) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = position;
    def.angle = shape.angle;
    def.allowSleep = false;
    def.gravityScale = 0;
    def.userData.pointer = static_cast<uintptr_t>(entry.id);
    entry.body = world_.CreateBody(&def);
    attachFixture(*entry.body, shape, entry.id);
    entry.shape = shape;
    return;
  }
  if (!sameShape(entry.shape, shape)) {
    // Each body has one fixture, so the head of the list is the one to replace. Its contacts go
    // with it, but the world step that follows finds them again before the touching pairs are
    // read, so a resize alone ends no pair.
    entry.body->DestroyFixture(entry.body->GetFixtureList());
    attachFixture(*entry.body, shape, entry.id);
    // Copied field by field: position and angle must keep describing the body's present transform,
    // or the test below would miss a move made together with a resize.
    entry.shape.kind = shape.kind;
    entry.shape.points = shape.points;
    entry.shape.radius = shape.radius;
  }
  if (entry.shape.position != shape.position || entry.shape.angle != shape.angle) {
    entry.body->SetTransform(position, shape.angle);
    entry.shape.position = shape.position;
    entry.shape.angle = shape.angle;
  }
}

void Physics2D::sync() {
  // A body woken for the last step's change sleeps again unless it changes again, so Box2D
  // keeps the touching state of every pair of two still bodies without testing it.
  for (uint64_t id : awake_)
    if (Entry* e = findEntry(id); e && e->body) e->body->SetAwake(false);
  awake_.clear();
  lookAtMovedAndLeaving();
  std::vector<uint64_t> ids = std::move(looking_);
  ids.swap(toLook_);
  toLook_.clear();
  bool anyGone = false;
  for (uint64_t id : ids) {
    Entry* e = findEntry(id);
    if (!e) continue;
    e->queued = false;
    Collider2D* c = e->collider.get();
    if (!c || leaving(*c)) {
      dropBody(*e);
      e->gone = anyGone = true;  // its pairs end silently
      continue;
    }
    if (!c->isActiveAndEnabled()) {
      dropBody(*e);
      continue;
    }
    if (e->isTrigger != c->isTrigger()) {
      e->isTrigger = c->isTrigger();
      triggerFlagChanged_ = true;
    }
    const ColliderShape& shape = c->worldShape();
    const std::uint64_t version = c->shapeVersion();
    if (e->shapeVersion == version) continue;
    syncBody(*e, shape);
    e->shapeVersion = version;
    if (e->body) {
      e->body->SetAwake(true);
      awake_.push_back(id);
    }
  }
  ids.clear();
  looking_ = std::move(ids);
  if (anyGone) std::erase_if(entries_, [](const Entry& e) { return e.gone; });
}

void Physics2D::ContactLog::note(b2Contact* contact, bool touching) {
  const uint64_t a = contact->GetFixtureA()->GetUserData().pointer;
  const uint64_t b = contact->GetFixtureB()->GetUserData().pointer;
  if (a != b) changes.push_back({a < b ? Pair{a, b} : Pair{b, a}, touching});
}

void Physics2D::step() {
  sync();
  // With every body asleep Box2D would test nothing and find nothing new (a dropped body ended
  // its contacts in the sync already).
  if (!awake_.empty()) world_.Step(0.0f, 0, 0);
  applyContactChanges();

  // A notice may run game code that ends in another step (a frame run from a handler); the
  // events of this one are moved out of the shared buffer first.
  std::vector<Event> events = std::move(events_);
  events.clear();
  collectNotices(events);
  dispatch(events);
  events_ = std::move(events);
}

namespace {
template <class T>
bool holds(const std::vector<T>& sorted, const T& value) {
  return std::binary_search(sorted.begin(), sorted.end(), value);
}
template <class T>
void insertSorted(std::vector<T>& sorted, const T& value) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), value);
  if (it == sorted.end() || *it != value) sorted.insert(it, value);
}
template <class T>
void eraseSorted(std::vector<T>& sorted, const T& value) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), value);
  if (it != sorted.end() && *it == value) sorted.erase(it);
}
}  // namespace

// Folds what Box2D wrote down into the contact set, and works out which reported pairs began and
// ended. A pair may end and begin again within one step (a fixture rebuilt): only its last state
// counts.
void Physics2D::applyContactChanges() {
  auto& changes = contactLog_.changes;
  std::stable_sort(changes.begin(), changes.end(), [](const auto& x, const auto& y) { return x.pair < y.pair; });
  changed_.clear();
  for (size_t i = 0; i < changes.size(); ++i) {
    if (i + 1 < changes.size() && changes[i + 1].pair == changes[i].pair) continue;
    if (changes[i].touching)
      insertSorted(contacts_, changes[i].pair);
    else
      eraseSorted(contacts_, changes[i].pair);
    changed_.push_back(changes[i].pair);
  }
  changes.clear();
  if (triggerFlagChanged_) {
    // Rare: a collider became a trigger or stopped being one; every pair is looked at again.
    triggerFlagChanged_ = false;
    changed_.clear();
    std::set_union(contacts_.begin(), contacts_.end(), touching_.begin(), touching_.end(), std::back_inserter(changed_));
  }
  ended_.clear();
  began_.clear();
  for (const Pair& p : changed_) {
    const bool now = holds(contacts_, p) && reported(p);
    const bool was = holds(touching_, p);
    if (was && !now) ended_.push_back(p);
    if (!was && now) began_.push_back(p);
  }
  for (const Pair& p : ended_) eraseSorted(touching_, p);
  for (const Pair& p : began_) insertSorted(touching_, p);

  const std::uint64_t hearers = engine_.triggerStayHearersAdded();
  if (hearers != stayHearersSeen_) {
    // A listener came to an object that may already touch something.
    stayHearersSeen_ = hearers;
    stayPairs_.clear();
    for (const Pair& p : touching_)
      if (hearsStays(p)) stayPairs_.push_back(p);
    return;
  }
  for (const Pair& p : ended_) eraseSorted(stayPairs_, p);
  for (const Pair& p : began_)
    if (hearsStays(p)) insertSorted(stayPairs_, p);
}

bool Physics2D::reported(const Pair& pair) const {
  const Entry* ea = entry(pair.a);
  const Entry* eb = entry(pair.b);
  if (!ea || !eb) return false;
  const Collider2D* ca = ea->collider.get();
  const Collider2D* cb = eb->collider.get();
  if (!ca || !cb || &ca->gameObject() == &cb->gameObject()) return false;
  return ca->isTrigger() || cb->isTrigger();
}

bool Physics2D::hearsStays(const Pair& pair) const {
  for (uint64_t id : {pair.a, pair.b}) {
    const Entry* e = entry(id);
    const Collider2D* c = e ? e->collider.get() : nullptr;
    if (!c) continue;
    for (const auto& component : c->gameObject().components())
      if (component->hearsTriggerStay() && !component->destroyed()) return true;
  }
  return false;
}

void Physics2D::collectNotices(std::vector<Event>& events) {
  auto handleOf = [this](uint64_t id) {
    const Entry* e = entry(id);
    return e ? e->collider : Handle<Collider2D>();
  };
  // A collider that is gone takes its pairs with it without a word.
  for (const Pair& p : ended_) {
    Handle<Collider2D> a = handleOf(p.a), b = handleOf(p.b);
    if (a && b) events.push_back({Notice::Leave, a, b});
  }
  for (const Pair& p : began_) events.push_back({Notice::Enter, handleOf(p.a), handleOf(p.b)});
  for (const Pair& p : stayPairs_) events.push_back({Notice::Stay, handleOf(p.a), handleOf(p.b)});
}

void Physics2D::dispatch(const std::vector<Event>& events) {
  for (const Event& e : events) {
    if (e.notice == Notice::Stay) {
      // A collider switched off by an earlier notice of this step no longer stays; it leaves next step.
      if (!e.a || !e.b || !e.a->isActiveAndEnabled() || !e.b->isActiveAndEnabled()) continue;
    }
    notify(e.notice, e.a, e.b);
    notify(e.notice, e.b, e.a);
  }
}

void Physics2D::notify(Notice notice, const Handle<Collider2D>& self, const Handle<Collider2D>& other) {
  Collider2D* s = self.get();
  if (!s || !other) return;
  std::vector<Handle<Component>> receivers = std::move(receivers_);  // a handler may step again
  receivers.clear();
  // A stay goes only to the components that listen to stays; for the others it would do nothing.
  for (auto& c : s->gameObject().components())
    if (notice != Notice::Stay || c->hearsTriggerStay()) receivers.emplace_back(c.get());
  for (auto& h : receivers) {
    Component* c = h.get();
    Collider2D* o = other.get();
    if (!o) break;
    if (!c || !c->isActiveAndEnabled()) continue;
    switch (notice) {
      case Notice::Enter: guardedCall(c, "onTriggerEnter", [&] { c->onTriggerEnter(*o); }); break;
      case Notice::Stay: guardedCall(c, "onTriggerStay", [&] { c->onTriggerStay(*o); }); break;
      case Notice::Leave: guardedCall(c, "onTriggerLeave", [&] { c->onTriggerLeave(*o); }); break;
    }
  }
  receivers_ = std::move(receivers);
}

bool Physics2D::touching(const Collider2D& a, const Collider2D& b) const {
  if (a.physicsId_ == 0 || b.physicsId_ == 0) return false;
  Pair p = a.physicsId_ < b.physicsId_ ? Pair{a.physicsId_, b.physicsId_} : Pair{b.physicsId_, a.physicsId_};
  // touching_ is sorted by the same id order, so the pair must be put smaller id first before the
  // search.
  return std::binary_search(touching_.begin(), touching_.end(), p);
}

Collider2D* Physics2D::topmostAt(Vec2 screenPixels) const {
  Vec3 world = engine_.service<Camera>().screenToWorld({screenPixels.x, screenPixels.y, 0});
  return topmostAtWorld(world.xy());
}

Collider2D* Physics2D::topmostAtWorld(Vec2 world) const {
  Collider2D* best = nullptr;
  for (const Entry& e : entries_) {
    Collider2D* c = e.collider.get();
    if (!c || !c->isActiveAndEnabled() || leaving(*c) || !c->overlapPoint(world)) continue;
    // Two colliders on one object have equal keys, so neither draws above the other and the one
    // added first is kept.
    if (!best || drawsAbove(c->gameObject(), best->gameObject())) best = c;
  }
  return best;
}

}  // namespace kd
