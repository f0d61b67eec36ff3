// Making, finding and copying scene objects.
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_manager.h"

namespace kd {

void Engine::noteMoved(GameObject& object) {
  // The stamp makes this a single comparison for an object that moves many times between two calls
  // of takeMoved.
  if (!followingMoves_ || object.movedNoted_ == moveRound_) return;
  object.movedNoted_ = moveRound_;
  moved_.emplace_back(&object);
}

void Engine::takeMoved(std::vector<Handle<GameObject>>& out) {
  out.clear();
  // The swap hands the caller's old buffer back for the next round's notes.
  out.swap(moved_);
  // Makes the stamps of all noted objects out of date at once, without visiting them.
  ++moveRound_;
}

GameObject* Engine::createObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = object.get();
  hierarchyChanged();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(object));
  } else {
    // Only roots are given a scene here. The id is 0 while there is no scene manager, as when
    // objects are made during the engine's construction.
    raw->sceneId_ = scenes_ ? scenes_->activeSceneId() : 0;
    roots_.push_back(std::move(object));
  }
  return raw;
}

// Matches the first name against the list and leaves the rest to the object: "Canvas/Menu/Item"
// looks for "Canvas", then "Menu/Item" under it. Several roots may share a name, so a failed match
// moves on to the next one.
GameObject* Engine::findIn(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view path,
                           bool activeOnly) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (auto& root : list) {
    if (root->destroyPending_ || root->name_ != first) continue;
    GameObject* found = rest.empty() ? root.get() : root->find(rest);
    if (found && (!activeOnly || found->activeInHierarchy())) return found;
  }
  return nullptr;
}

// Looks in three passes: an active match from the roots, then an inactive one, then a path
// starting at any depth. An inactive match from the roots thus wins over an active one deeper
// down.
GameObject* Engine::find(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  if (auto* o = findIn(roots_, path, true)) return o;
  if (auto* o = findIn(roots_, path, false)) return o;
  // A path may also start below the roots ("TopLimit" inside "Canvas").
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  GameObject* fallback = nullptr;
  for (auto& root : roots_) {
    std::vector<GameObject*> stack{root.get()};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      // Pushed in reverse, so that the first child comes off the stack first and the search
      // follows the tree's written order.
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
      if (o->name_ != first || o->destroyPending_) continue;
      GameObject* found = rest.empty() ? o : o->find(rest);
      if (!found) continue;
      if (found->activeInHierarchy()) return found;
      // The first inactive match is kept while the search for an active one goes on.
      if (!fallback) fallback = found;
    }
  }
  return fallback;
}

GameObject* Engine::findByName(std::string_view name, bool includeInactive) const {
  for (auto& root : roots_) {
    if (root->destroyPending_) continue;
    if (root->name_ == name && (includeInactive || root->activeInHierarchy())) return root.get();
    // Nothing below an inactive root is active in the hierarchy, so its subtree need not be
    // searched.
    if (!includeInactive && !root->active_) continue;
    if (auto* o = root->findInSubtree(name, includeInactive)) return o;
  }
  return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  std::vector<GameObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // Leaves out the whole subtree too. As the walk comes down from the roots, testing each
    // object's own flag is enough to know that it is active in the hierarchy.
    if (!o->active_ || o->destroyPending_) continue;
    if (o->tag_ == tag) out.push_back(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  return out;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
  auto all = findAllWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

namespace {
// Copies the objects only, without components, and records each original with its copy, so that
// references can later be redirected whichever way they point in the tree.
GameObject* copyTree(Engine& engine, const GameObject& from, GameObject* parent, CloneMap& map,
                     std::vector<std::pair<const Component*, Component*>>& pairs) {
  GameObject* to = engine.createObject(from.name(), parent);
  to->setTag(from.tag());
  to->setHasRect(from.hasRect());
  to->rect() = from.rect();
  to->setActive(from.activeSelf());
  map[&from] = to;
  for (auto& child : from.children()) copyTree(engine, *child, to, map, pairs);
  return to;
}
}  // namespace

// Works in passes: the objects, then their components, then the field values, and last the parent,
// position and activation. Each pass relies on the one before being complete for the whole
// subtree.
GameObject* Engine::clone(const GameObject& original, GameObject* parent, const Vec3* worldPosition) {
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  // Build the copy detached from lifecycle: inactive until it is complete.
  GameObject* copy = copyTree(*this, original, nullptr, map, pairs);
  bool wantActive = original.activeSelf();
  // Written directly rather than through setActive, so no hooks run; the cached active states must
  // then be made stale by hand.
  copy->active_ = false;
  hierarchyChanged();
  for (auto& [from, to] : map) {
    to->localPosition_ = from->localPosition_;
    to->rotation_ = from->rotation_;
    to->scale_ = from->scale_;
    transformChanged();
    for (auto& c : from->components()) {
      // A component waiting for destruction is not copied, nor is one without a registered type,
      // since the type is what creates the copy and lists its fields.
      if (c->destroyed_ || !c->type_) continue;
      auto made = c->type_->create();
      made->enabled_ = c->enabled_;
      Component* raw = to->attach(std::move(made), c->type_, false);
      pairs.emplace_back(c.get(), raw);
    }
  }
  for (auto& [from, to] : pairs)
    for (auto& f : from->type_->fields) {
      f.copy(*from, *to);
      // The copied value still points at the original's object; this turns it to the copy if the
      // map has one.
      if (f.refersToObjects()) f.remap(*to, map);
    }
  copy->setParent(parent, false);
  // Set after the parent, since a world position is reached through the parent's transform.
  if (worldPosition) copy->setPosition(*worldPosition);
  // Comes last, so onCreated and onEnabled see the copy with its fields, parent and position in
  // place. A copy of an inactive object stays inactive and runs no hooks.
  if (wantActive) copy->setActive(true);
  return copy;
}

}  // namespace kd
