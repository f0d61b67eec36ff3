/*
 * Keeps the scene tree: an object owns its children and components, while the engine owns the
 * roots. World values are worked out by walking up the parents. Active state, rect size and world
 * matrix are cached with the engine's change count and recomputed on demand when that count
 * differs. Changes are therefore reported to the engine before dependent values are read again.
 * The engine also runs the component hooks when a component is attached or an object's effective
 * activity changes.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace kd {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Children first, then our own components; the engine has already run their hooks.
  children_.clear();
  // Unregistering comes before the clear because the engine is handed a reference to a component
  // that must still exist. The engine itself has to outlive its objects.
  for (auto& c : components_) engine_->unregisterComponent(*c);
  components_.clear();
}

bool GameObject::activeInHierarchy() const {
  const std::uint64_t now = engine_->hierarchyChanges();
  if (cache_.activeStamp != now) {
    // The parent refreshes its own cache in the same way, so one call brings the chain above up to
    // date as far as it is needed.
    cache_.activeInHierarchy = active_ && (!parent_ || parent_->activeInHierarchy());
    cache_.activeStamp = now;
  }
  return cache_.activeInHierarchy;
}

void GameObject::setActive(bool active) {
  if (active_ == active) return;
  bool wasActive = activeInHierarchy();
  active_ = active;
  // This has to come between the assignment and the next activeInHierarchy(), which would
  // otherwise return the cached old answer.
  engine_->hierarchyChanged();
  bool isActive = activeInHierarchy();
  // Under an inactive parent both answers are false, so the flag changes without any hooks being
  // run.
  if (wasActive != isActive) engine_->propagateActive(*this, isActive);
}

GameObject* GameObject::child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

GameObject* GameObject::childByName(std::string_view name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

GameObject* GameObject::find(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    // The path is consumed one part at a time: "../Sibling" goes to the parent, then to its child
    // "Sibling". Empty parts are skipped, so "a//b" equals "a/b" and an empty path returns this
    // object.
    std::string_view part = path.substr(0, slash);
    // Going above a root makes the position null, which ends the loop and returns null.
    if (part == "..") at = at->parent_;
    else if (!part.empty() && part != ".") at = at->childByName(part);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(at);
}

GameObject* GameObject::findInSubtree(std::string_view name, bool includeInactive) const {
  for (auto& c : children_) {
    // Skipping an inactive child skips its whole subtree too. The object the search starts from is
    // not tested.
    if (!includeInactive && !c->active_) continue;
    if (c->name_ == name) return c.get();
    if (auto* found = c->findInSubtree(name, includeInactive)) return found;
  }
  return nullptr;
}

bool GameObject::isDescendantOf(const GameObject& ancestor) const {
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

std::string GameObject::path() const {
  std::string out = name_;
  // Names are put in front while climbing: Button, then Panel/Button, then Canvas/Panel/Button.
  for (const GameObject* o = parent_; o; o = o->parent_) out = o->name_ + "/" + out;
  return out;
}

void GameObject::setParent(GameObject* parent, bool keepWorldPosition) {
  // Moving an object under itself or its own descendant would form a loop cut off from the roots,
  // so it is ignored.
  if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(*this))) return;
  bool wasActive = activeInHierarchy();
  // World values must be read before the object is detached, since they depend on the old parent.
  Vec3 world = position();
  float worldRotation = rotation();
  std::unique_ptr<GameObject> self;
  auto& from = parent_ ? parent_->children_ : engine_->roots_;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == this) {
      // The local pointer owns the object between the two lists; erasing the entry without it
      // would destroy the object.
      self = std::move(*it);
      from.erase(it);
      break;
    }
  if (!self) return;
  parent_ = parent;
  engine_->hierarchyChanged();
  engine_->noteMoved(*this);  // a new parent places the subtree anew (its scale, at least)
  if (parent) {
    sceneId_ = parent->sceneId();
    // Persistence belongs to the root of a tree, so an object that gets a parent gives up its own
    // mark.
    persistent_ = false;
    parent->children_.push_back(std::move(self));
  } else {
    engine_->roots_.push_back(std::move(self));
  }
  if (keepWorldPosition) {
    setPosition(world);
    float parentRotation = parent ? parent->rotation() : 0;
    rotation_ = worldRotation - parentRotation;
  }
  bool isActive = activeInHierarchy();
  if (wasActive != isActive) engine_->propagateActive(*this, isActive);
}

size_t GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : engine_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  // An object that is missing from the list also gives 0.
  return 0;
}

void GameObject::setSiblingIndex(size_t index) {
  auto& list = parent_ ? parent_->children_ : engine_->roots_;
  size_t from = siblingIndex();
  index = std::min(index, list.size() - 1);
  if (from == index) return;
  auto self = std::move(list[from]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
  // The index is the final position, counted after removal. Moving A to 2 in [A, B, C, D] leaves
  // [B, C, D] and then gives [B, C, A, D].
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void GameObject::setAsLastSibling() {
  const auto& list = parent_ ? parent_->children_ : engine_->roots_;
  setSiblingIndex(list.size() - 1);
}

void GameObject::setAsFirstSibling() { setSiblingIndex(0); }

// --- transform -------------------------------------------------------------------------------

void GameObject::transformChanged() {
  engine_->transformChanged();
  engine_->noteMoved(*this);
}

Vec2 GameObject::rectSize() const {
  const std::uint64_t now = engine_->transformChanges();
  if (cache_.rectStamp != now) {
    // Anchors need a parent rect to refer to. Without one on both sides, sizeDelta alone is the
    // size.
    cache_.rectSize = parent_ && parent_->hasRect_ && hasRect_ ? rect_.size(parent_->rectSize()) : rect_.sizeDelta;
    cache_.rectStamp = now;
  }
  return cache_.rectSize;
}

RectTransform& GameObject::rect() {
  // The change is announced before the caller writes through the returned reference. Write at once
  // and call rect() again for later edits: a kept reference announces nothing.
  transformChanged();
  return rect_;
}

void GameObject::setHasRect(bool on) {
  if (hasRect_ == on) return;
  hasRect_ = on;
  transformChanged();
}

void GameObject::setLocalRotation(float degrees) {
  if (rotation_ == degrees) return;
  rotation_ = degrees;
  transformChanged();
}

void GameObject::setLocalScale(Vec3 scale) {
  if (scale_ == scale) return;
  scale_ = scale;
  transformChanged();
}

Vec3 GameObject::localPosition() const {
  if (hasRect_ && parent_ && parent_->hasRect_) {
    // With rects on both objects, x and y come from the anchors and the stored localPosition_
    // supplies z alone.
    Vec2 ref = rect_.anchorReference(parent_->rectSize(), parent_->rect_.pivot);
    Vec2 p = ref + rect_.anchoredPosition;
    return {p.x, p.y, localPosition_.z};
  }
  return localPosition_;
}

void GameObject::setLocalPosition(Vec3 position) {
  if (hasRect_ && parent_ && parent_->hasRect_) {
    Vec2 ref = rect_.anchorReference(parent_->rectSize(), parent_->rect_.pivot);
    // The reverse of localPosition(): with the reference at (100, 50), a position of (130, 40)
    // stores (30, -10).
    const Vec2 anchored = position.xy() - ref;
    if (anchored == rect_.anchoredPosition && position.z == localPosition_.z) return;
    rect_.anchoredPosition = anchored;
    localPosition_.z = position.z;
    transformChanged();
    return;
  }
  // A rect without a parent rect keeps x and y in both fields, so both must match before the call
  // can be skipped.
  if (position == localPosition_ && (!hasRect_ || rect_.anchoredPosition == position.xy())) return;
  localPosition_ = position;
  if (hasRect_) rect_.anchoredPosition = position.xy();
  transformChanged();
}

Affine2 GameObject::localToWorld() const {
  const std::uint64_t now = engine_->transformChanges();
  if (cache_.transformStamp != now) {
    Vec3 p = localPosition();
    Affine2 local = Affine2::trs({p.x, p.y}, rotation_, {scale_.x, scale_.y});
    // A point passes through this object's matrix first and then through the parent's, so the
    // order of the factors matters.
    cache_.world = parent_ ? parent_->localToWorld() * local : local;
    cache_.transformStamp = now;
  }
  return cache_.world;
}

float GameObject::worldZ() const {
  float z = localPosition().z;
  // Affine2 covers x and y, so depth is carried separately. A local z of 2 under a root at z 10
  // with scale 3 gives 16.
  for (const GameObject* o = parent_; o; o = o->parent_) z = o->localPosition().z + z * o->scale_.z;
  return z;
}

Vec3 GameObject::position() const {
  if (!parent_) return localPosition();
  Vec3 p = localPosition();
  Vec2 w = parent_->localToWorld().apply({p.x, p.y});
  return {w.x, w.y, worldZ()};
}

void GameObject::setPosition(Vec3 world) {
  if (!parent_) {
    setLocalPosition(world);
    return;
  }
  Vec2 local = parent_->worldToLocal().apply({world.x, world.y});
  float parentZ = parent_->worldZ();
  float scaleZ = 1;
  for (const GameObject* o = parent_; o; o = o->parent_) scaleZ *= o->scale_.z;
  // Undoes worldZ(): (16 - 10) / 3 gives 2 again. A zero scale among the ancestors cannot be
  // undone, so z becomes 0.
  float z = scaleZ != 0 ? (world.z - parentZ) / scaleZ : 0;
  setLocalPosition({local.x, local.y, z});
}

float GameObject::rotation() const {
  float r = rotation_;
  for (const GameObject* o = parent_; o; o = o->parent_) r += o->rotation_;
  return r;
}

Vec3 GameObject::lossyScale() const {
  Vec3 s = scale_;
  for (const GameObject* o = parent_; o; o = o->parent_) s = {s.x * o->scale_.x, s.y * o->scale_.y, s.z * o->scale_.z};
  return s;
}

Vec3 GameObject::worldCenter() const {
  if (!hasRect_) return position();
  Vec2 size = rectSize();
  // The centre is found in local space, then taken to the world, so rotation and scale apply to
  // it.
  Vec2 centre = rectMin() + size * 0.5f;
  Vec2 w = localToWorld().apply(centre);
  return {w.x, w.y, worldZ()};
}

// --- components ------------------------------------------------------------------------------

Component* GameObject::addComponent(const ComponentType& type) { return attach(type.create(), &type, true); }

Component* GameObject::attach(std::unique_ptr<Component> c, const ComponentType* type, bool runLifecycle) {
  // Owner and type are set before registration, so the engine receives a component that already
  // knows both.
  c->object_ = this;
  c->type_ = type;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  engine_->registerComponent(*raw);
  if (runLifecycle && activeInHierarchy()) {
    engine_->runCreated(*raw);
    // enabled_ is read after runCreated, so a change made during creation counts.
    if (raw->enabled_) engine_->notifyEnabledState(*raw, true);
  }
  return raw;
}

size_t GameObject::componentIndex(const Component& c) const {
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i].get() == &c) return i;
  // The size serves as "not found"; remapComponent relies on it being out of range.
  return components_.size();
}

void GameObject::destroy() { engine_->destroy(*this); }

void GameObject::markPersistent() {
  // Detaching comes first because persistent() and sceneId() read the root's fields; set on a
  // child, the values below would have no effect.
  if (parent_) setParent(nullptr, true);  // only whole trees survive a scene load
  persistent_ = true;
  sceneId_ = -1;
}

bool GameObject::persistent() const {
  const GameObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->persistent_;
}

int GameObject::sceneId() const {
  const GameObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->sceneId_;
}

}  // namespace kd
