#pragma once
// A reference to a scene object or component that may be removed: it reads empty once
// its target is gone, never dangling.

#include <memory>

namespace skid {

// Held by every scene object and component; references watch it.
class LifeToken {
public:
    LifeToken() : alive_(std::make_shared<char>()) {}
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }
    void End() { alive_.reset(); }
    std::weak_ptr<char> Watch() const { return alive_; }

private:
    std::shared_ptr<char> alive_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target), alive_(target ? target->Life().Watch() : std::weak_ptr<char>{}) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return alive_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

private:
    T* target_ = nullptr;
    std::weak_ptr<char> alive_;
};

}  // namespace skid
