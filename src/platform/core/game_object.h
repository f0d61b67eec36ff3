#pragma once
// A scene object: name, tag, active flag, ordered children, transform and (for UI) a rect.
// Objects are owned by their parent or by the engine's roots; keep Handle<GameObject> across frames.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/rect_transform.h"

namespace kd {

class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  Engine& engine() const { return *engine_; }
  Lifetime& lifetime() { return lifetime_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t index) const;
  GameObject* childByName(std::string_view name) const;
  // A path of child names below this object ("Panel/Button"); nullptr when a part is missing.
  GameObject* find(std::string_view path) const;
  // The first object in this subtree (itself excluded) with the name, depth first.
  GameObject* findInSubtree(std::string_view name, bool includeInactive = true) const;
  void setParent(GameObject* parent, bool keepWorldPosition = true);
  size_t siblingIndex() const;
  void setSiblingIndex(size_t index);
  void setAsLastSibling();
  void setAsFirstSibling();
  bool isDescendantOf(const GameObject& ancestor) const;
  // "Canvas/PopUps/PopUpRate".
  std::string path() const;
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

  // Transform. Positions are in the parent's space (local) or the world's.
  Vec3 localPosition() const;
  void setLocalPosition(Vec3 position);
  Vec3 position() const;
  void setPosition(Vec3 world);
  float localRotation() const { return rotation_; }
  void setLocalRotation(float degrees);
  float rotation() const;
  Vec3 localScale() const { return scale_; }
  void setLocalScale(Vec3 scale);
  Vec3 lossyScale() const;
  Affine2 localToWorld() const;
  Affine2 worldToLocal() const { return localToWorld().inverse(); }
  float worldZ() const;

  // UI rect. An object with a rect inside a parent with a rect places itself by its anchors.
  bool hasRect() const { return hasRect_; }
  void setHasRect(bool on);
  // The writable rect: taking it counts as a change of the transform (write through it at once,
  // not after reading a world position).
  RectTransform& rect();
  const RectTransform& rect() const { return rect_; }
  Vec2 rectSize() const;
  Vec2 anchoredPosition() const { return rect_.anchoredPosition; }
  void setAnchoredPosition(Vec2 p) { rect().anchoredPosition = p; }
  // The rect's lower-left corner and size in its own local space.
  Vec2 rectMin() const { return rectSize() * rect_.pivot * -1.0f; }
  // The centre of the rect (or the position for objects without one) in world space.
  Vec3 worldCenter() const;

  // Components.
  template <class T>
  T* addComponent();
  Component* addComponent(const ComponentType& type);
  template <class T>
  T* get() const;
  template <class T>
  std::vector<T*> getAll() const;
  template <class T>
  T* findInChildren(bool includeInactive = false) const;  // itself first, then depth first
  template <class T>
  std::vector<T*> findAllInChildren(bool includeInactive = false) const;
  template <class T>
  T* findInParents() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  size_t componentIndex(const Component& c) const;

  // Destruction happens at the end of the frame.
  void destroy();
  bool destroyPending() const { return destroyPending_; }
  void markPersistent();  // survives scene loads
  bool persistent() const;
  int sceneId() const;

 private:
  friend class Engine;
  friend class SceneLoader;
  Component* attach(std::unique_ptr<Component> c, const ComponentType* type, bool runLifecycle);
  Engine* engine_;
  // World transform, rect size and active-in-hierarchy state, each valid while its stamp equals
  // the engine's change count of that kind (see Engine::transformChanged).
  struct Cache {
    mutable std::uint64_t transformStamp = 0, rectStamp = 0, activeStamp = 0;
    mutable Affine2 world;
    mutable Vec2 rectSize;
    mutable bool activeInHierarchy = false;
  } cache_;
  std::uint64_t movedNoted_ = 0;  // the engine's move round this object was noted in
  // Counts a change of this object's own transform and notes it as moved.
  void transformChanged();
  std::string name_;
  std::string tag_;
  bool active_ = true;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{};
  float rotation_ = 0;
  Vec3 scale_{1, 1, 1};
  bool hasRect_ = false;
  RectTransform rect_;
  bool destroyPending_ = false;
  bool persistent_ = false;
  int sceneId_ = 0;
  Lifetime lifetime_;
};

const ComponentType* componentTypeOf(std::type_index type);

template <class T>
T* GameObject::addComponent() {
  return static_cast<T*>(attach(Component::make<T>(), componentTypeOf(typeid(T)), true));
}

template <class T>
T* GameObject::get() const {
  for (auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getAll() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::findInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = get<T>()) return t;
  for (auto& ch : children_)
    if (auto* t = ch->findInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::findAllInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (auto* t : getAll<T>()) out.push_back(t);
  for (auto& ch : children_)
    for (auto* t : ch->findAllInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::findInParents() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (auto* t = o->get<T>()) return t;
  return nullptr;
}

template <class T>
T* Component::get() const {
  return object_->get<T>();
}

}  // namespace kd
