/*
 * Turns C++ member pointers into run-time descriptions, so that a loader can fill components
 * without knowing their classes. Register makes a ComponentType and returns a TypeBuilder, whose
 * Field calls derive a FieldType from the member's C++ type and whose Op calls wrap methods of
 * different signatures in one callable form. The loader finds a type by name, creates the
 * component, asks each FieldInfo for an address inside it and writes there as the FieldType says.
 * Those writes go through void pointers, so kind, address and real member type must agree.
 * AssetCatalog keeps assets by C++ type and name.
 */
#pragma once
// The component types that scene data may name, with their fields and public operations.
//
//   registry.Register<DriftManager>("DriftManager")
//       .Field("driftMode", &DriftManager::driftMode, {"Normal", "Power", "Delay", "DelayPower"})
//       .Field("driftTime", &DriftManager::driftTime, Limit::AtLeast(0))
//       .Op("StartDrfit", &DriftManager::StartDrfit);

#include <functional>
#include <map>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/OpArg.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace skid {

class SceneObject;

// The loader switches on this kind to decide which JSON it accepts and which C++ type it casts the
// field's address to. A new kind needs a source here, in TypeOf or TypeBuilder, and a case in
// SceneBuilder::SetField.
enum class FieldKind { Bool, Int, Float, Double, String, Enum, Vector2, Vector3, Color, ObjectRef, ComponentRef, Template, Asset, Event, List, Struct };

struct StructMember;

// What a number field's value must keep to (for a list: how many entries it sets), checked on load.
struct Limit {
    double lowest = -std::numeric_limits<double>::infinity();
    bool lowestAllowed = true;  // false: the value must be above `lowest`
    double highest = std::numeric_limits<double>::infinity();

    // The braces fill the members in the order they are declared, so reordering the fields would
    // change what each factory builds. Above(0) gives {0, false, infinity}: open at the top, and 0
    // itself excluded.
    static Limit Above(double value) { return {value, false}; }
    static Limit AtLeast(double value) { return {value, true}; }
    static Limit Between(double lowest, double highest) { return {lowest, true, highest}; }
    static Limit Above(double value, double highest) { return {value, false, highest}; }

    bool Holds(double value) const;
    std::string Say() const;  // "above 0", "at least 4", "0 to 10000"
};

// How scene data is written into one field's memory.
struct FieldType {
    // The kind decides which of the members below are filled. The function pointers of other kinds
    // stay null and must not be called.
    FieldKind kind = FieldKind::Int;
    std::vector<std::string> enumNames;         // Enum: the name of each value, from 0
    std::string targetName;                     // ComponentRef, Asset: what the field points at
    bool (*matches)(const Component*) = nullptr;  // ComponentRef
    void (*assignComponent)(void* field, Component* target) = nullptr;
    std::type_index assetType = typeid(void);   // Asset
    void (*assignAsset)(void* field, std::shared_ptr<void> asset) = nullptr;
    // Held by pointer because a FieldType cannot contain itself by value; a list of lists nests
    // through it, one level at a time.
    std::shared_ptr<const FieldType> element;   // List
    void (*resize)(void* list, std::size_t size) = nullptr;
    void* (*at)(void* list, std::size_t index) = nullptr;
    std::shared_ptr<const std::vector<StructMember>> members;  // Struct: each member may be left out
    std::optional<Limit> limit;                 // Int, Float, Double, List
};

struct StructMember {
    std::string name;
    FieldType type;
    std::function<void*(void*)> address;  // from the struct's address
};

// The pointer from address leads into the component that was passed in, so it lives no longer than
// that component.
struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<void*(Component&)> address;
};

// The order matters: the loader uses the kind as an index and expects OpArg alternative 0 for
// None, 1 for Int and so on up to 5 for Object.
enum class OpArgKind { None, Int, Float, Bool, String, Object };

// call casts the component to its registered type unchecked and takes the argument with std::get,
// which throws on another alternative. Callers must test both first, with ComponentType::matches
// and `arg`.
struct OpInfo {
    std::string name;
    OpArgKind arg = OpArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

// While it builds a scene, the loader keeps pointers to the FieldTypes inside `fields`. Adding a
// field at that time could move them, so registration has to be finished before loading starts.
struct ComponentType {
    std::string name;
    std::unique_ptr<Component> (*create)() = nullptr;
    ComponentCalls calls;
    bool (*matches)(const Component*) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* FindField(std::string_view field) const;
    const OpInfo* FindOp(std::string_view op) const;
};

namespace reflect {
std::string ComponentTypeName(const std::type_info& type);  // "DriftManager", for messages

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Element = T; };
template <class T> struct IsShared : std::false_type {};
// const is dropped from the target so that a pointer to const T looks its asset up under T, the
// type it was added with.
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type { using Target = std::remove_const_t<T>; };

// Declared ahead because the two functions call each other: a list of lists of int goes through
// TypeOf, ListOf, TypeOf, ListOf and ends at TypeOf<int>.
template <class M>
FieldType TypeOf();

template <class M>
FieldType ListOf() {
    using E = typename IsVector<M>::Element;
    FieldType t;
    t.kind = FieldKind::List;
    t.element = std::make_shared<FieldType>(TypeOf<E>());
    t.resize = [](void* list, std::size_t n) { static_cast<M*>(list)->resize(n); };
    // The pointer holds until the list is resized, so a list needs its final size before the
    // address of an entry is passed on.
    t.at = [](void* list, std::size_t i) -> void* { return &(*static_cast<M*>(list))[i]; };
    return t;
}

// The order of the branches counts. Ref<SceneObject> must be caught before the general Ref branch,
// which takes component targets only, and the ObjectTemplate pointer before the general shared_ptr
// branch, which would make it an asset.
template <class M>
FieldType TypeOf() {
    FieldType t;
    if constexpr (std::is_same_v<M, bool>) t.kind = FieldKind::Bool;
    else if constexpr (std::is_same_v<M, int>) t.kind = FieldKind::Int;
    else if constexpr (std::is_same_v<M, float>) t.kind = FieldKind::Float;
    else if constexpr (std::is_same_v<M, double>) t.kind = FieldKind::Double;
    else if constexpr (std::is_same_v<M, std::string>) t.kind = FieldKind::String;
    else if constexpr (std::is_same_v<M, Vector2>) t.kind = FieldKind::Vector2;
    else if constexpr (std::is_same_v<M, Vector3>) t.kind = FieldKind::Vector3;
    else if constexpr (std::is_same_v<M, Color>) t.kind = FieldKind::Color;
    else if constexpr (std::is_same_v<M, UIEvent>) t.kind = FieldKind::Event;
    else if constexpr (std::is_same_v<M, Ref<SceneObject>>) t.kind = FieldKind::ObjectRef;
    else if constexpr (IsRef<M>::value) {
        using T = typename IsRef<M>::Target;
        static_assert(std::is_base_of_v<Component, T>, "a reference field points at a scene object or a component");
        t.kind = FieldKind::ComponentRef;
        t.targetName = ComponentTypeName(typeid(T));
        t.matches = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        t.assignComponent = [](void* field, Component* c) { *static_cast<M*>(field) = Ref<T>(dynamic_cast<T*>(c)); };
    } else if constexpr (std::is_same_v<M, std::shared_ptr<const ObjectTemplate>>) t.kind = FieldKind::Template;
    else if constexpr (IsShared<M>::value) {
        using T = typename IsShared<M>::Target;
        t.kind = FieldKind::Asset;
        t.assetType = typeid(T);
        // The cast from void is right because the loader looked the asset up by assetType, which
        // is this same T.
        t.assignAsset = [](void* field, std::shared_ptr<void> a) { *static_cast<M*>(field) = std::static_pointer_cast<T>(a); };
    } else if constexpr (IsVector<M>::value) return ListOf<M>();
    else static_assert(sizeof(M) == 0, "this field type cannot be read from scene data");
    return t;
}
}  // namespace reflect

// The members of a plain struct that scene data writes as an object, {"member": value, ...}.
template <class S>
class Members {
public:
    // TypeOf describes the member, so it may be a number, a reference or a list, but not another
    // plain struct, for which TypeOf has no branch.
    template <class M>
    Members& Add(std::string name, M S::*member) {
        members_.push_back({std::move(name), reflect::TypeOf<M>(),
                            [member](void* s) -> void* { return &(static_cast<S*>(s)->*member); }});
        return *this;
    }
    // Copies the members into a const vector that the FieldTypes share. This object may therefore
    // be a temporary, and a later Add does not reach types already made.
    FieldType Type() const {
        FieldType t;
        t.kind = FieldKind::Struct;
        t.members = std::make_shared<const std::vector<StructMember>>(members_);
        return t;
    }

private:
    std::vector<StructMember> members_;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    // C is deduced apart from T because a pointer to an inherited member carries the base class:
    // &Derived::x has the type int Base::*.
    template <class C, class M>
    TypeBuilder& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        Add(std::move(name), reflect::TypeOf<M>(), member);
        return *this;
    }
    // An enumeration written in scene data by the names of its values, in value order.
    template <class C, class E>
    TypeBuilder& Field(std::string name, E C::*member, std::vector<std::string> names)
        requires std::is_enum_v<E>
    {
        // The loader stores the value through an int pointer, so a member of another size would be
        // overrun or half filled. The position in `names` is the value: with {"Normal", "Power",
        // "Delay", "DelayPower"}, "Delay" stores 2.
        static_assert(sizeof(E) == sizeof(int), "enumerations in scene data are stored as int");
        FieldType t;
        t.kind = FieldKind::Enum;
        t.enumNames = std::move(names);
        Add(std::move(name), std::move(t), member);
        return *this;
    }
    // A number, or a list whose count of set entries, that scene data must keep within `limit`.
    template <class C, class M>
    TypeBuilder& Field(std::string name, M C::*member, Limit limit) {
        static_assert(std::is_base_of_v<C, T>);
        static_assert(std::is_arithmetic_v<M> || reflect::IsVector<M>::value, "a limit bounds a number or a list");
        FieldType t = reflect::TypeOf<M>();
        t.limit = limit;
        Add(std::move(name), std::move(t), member);
        return *this;
    }
    template <class C, class S>
    TypeBuilder& Field(std::string name, S C::*member, const Members<S>& members)
        requires std::is_class_v<S>
    {
        static_assert(std::is_base_of_v<C, T>);
        Add(std::move(name), members.Type(), member);
        return *this;
    }

    // The method's parameter type selects the overload and with it the OpArgKind; this one ignores
    // the argument it is handed.
    template <class C>
    TypeBuilder& Op(std::string name, void (C::*op)()) {
        return AddOp(std::move(name), OpArgKind::None, [op](T& t, const OpArg&) { (t.*op)(); });
    }
    template <class C>
    TypeBuilder& Op(std::string name, void (C::*op)(int)) {
        return AddOp(std::move(name), OpArgKind::Int, [op](T& t, const OpArg& a) { (t.*op)(std::get<int>(a)); });
    }
    template <class C>
    TypeBuilder& Op(std::string name, void (C::*op)(float)) {
        return AddOp(std::move(name), OpArgKind::Float, [op](T& t, const OpArg& a) { (t.*op)(std::get<float>(a)); });
    }
    template <class C>
    TypeBuilder& Op(std::string name, void (C::*op)(bool)) {
        return AddOp(std::move(name), OpArgKind::Bool, [op](T& t, const OpArg& a) { (t.*op)(std::get<bool>(a)); });
    }
    template <class C>
    TypeBuilder& Op(std::string name, void (C::*op)(const std::string&)) {
        return AddOp(std::move(name), OpArgKind::String,
                     [op](T& t, const OpArg& a) { (t.*op)(std::get<std::string>(a)); });
    }
    template <class C>
    TypeBuilder& Op(std::string name, void (C::*op)(Ref<SceneObject>)) {
        return AddOp(std::move(name), OpArgKind::Object,
                     [op](T& t, const OpArg& a) { (t.*op)(std::get<Ref<SceneObject>>(a)); });
    }

private:
    template <class C, class M>
    void Add(std::string name, FieldType t, M C::*member) {
        // A function is stored and not an address, since each component has its own copy of the
        // member. The cast relies on the component having been made by this type's create.
        type_.fields.push_back({std::move(name), std::move(t), [member](Component& c) -> void* {
                                    return &(static_cast<T&>(c).*member);
                                }});
    }
    TypeBuilder& AddOp(std::string name, OpArgKind arg, std::function<void(T&, const OpArg&)> fn) {
        type_.ops.push_back({std::move(name), arg, [fn = std::move(fn)](Component& c, const OpArg& a) {
                                 fn(static_cast<T&>(c), a);
                             }});
        return *this;
    }
    ComponentType& type_;
};

class ComponentRegistry {
public:
    template <class T>
    TypeBuilder<T> Register(std::string name) {
        auto type = std::make_unique<ComponentType>();
        type->name = name;
        type->create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        type->calls = Component::Overrides<T>();
        type->matches = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        // Taken before the pointer moves into the map. The ComponentType stays in place on the
        // heap, so this reference survives registrations under other names; registering the same
        // name again destroys it.
        ComponentType& ref = *type;
        types_[std::move(name)] = std::move(type);
        return TypeBuilder<T>(ref);
    }
    const ComponentType* Find(std::string_view name) const;

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
};

// Named assets that scene data may point at (meshes, materials, sound clips), by type.
class AssetCatalog {
public:
    template <class T>
    void Add(std::string name, std::shared_ptr<T> asset) {
        // The type is part of the key, so a mesh and a material may share a name. T is the static
        // type of the pointer: an asset added as a derived type is not found under its base.
        assets_[{std::type_index(typeid(T)), std::move(name)}] = std::move(asset);
    }
    template <class T>
    std::shared_ptr<T> Get(const std::string& name) const {
        return std::static_pointer_cast<T>(Find(typeid(T), name));
    }
    std::shared_ptr<void> Find(std::type_index type, const std::string& name) const;

private:
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets_;
};

}  // namespace skid
