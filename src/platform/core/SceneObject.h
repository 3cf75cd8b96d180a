#pragma once
// An object of a scene: name, tag, layer, active flag, a node, ordered children and components.

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"

namespace skid {

class World;

class SceneObject {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }  // [Limit: 0 to 31]

    // Hiding an object stops its components and their routines, and those of its children.
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }

    Node& node() { return node_; }
    const Node& node() const { return node_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    SceneObject* Child(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    // Keeps the world pose when keepWorldPose is set; nullptr makes it a top-level object.
    void SetParent(SceneObject* newParent, bool keepWorldPose = true);
    SceneObject& AddChild(std::unique_ptr<SceneObject> child);
    // Child by a path of names ("Hud/DriftScore"), relative to this object.
    SceneObject* Find(std::string_view path) const;
    std::string Path() const;  // names from the top-level object down

    // Adds a component; on an object in the world its creation call runs at once.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), Component::Overrides<T>());
        return ref;
    }
    void Attach(std::unique_ptr<Component> component, ComponentCalls calls);
    // Runs the Preload call of every component of the tree that has not had it, parents first
    // (children that a Preload adds included); for the scene reader, before the tree joins a world.
    void PreloadTree();

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // On this object or, failing that, its parents, nearest first.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // On this object or, failing that, its children, depth first in child order.
    template <class T>
    T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    World* world() const { return world_; }
    const LifeToken& Life() const { return life_; }
    bool removalPending() const { return removalPending_; }

private:
    friend class World;
    void RefreshActive(bool parentActive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool removalPending_ = false;
    bool survivesLoads_ = false;
    Node node_;
    SceneObject* parent_ = nullptr;
    World* world_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    LifeToken life_;
};

}  // namespace skid
