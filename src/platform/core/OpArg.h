#pragma once
// Arguments of public operations called from scene data (button clicks, drop-down changes).

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Ref.h"

namespace skid {

class SceneObject;

// A scene object argument is written {"ref": "Path"} in a binding.
using OpArg = std::variant<std::monostate, int, float, bool, std::string, Ref<SceneObject>>;

// A list of bound calls, as scene data wires a button or a drop-down to operations.
class UIEvent {
public:
    using Call = std::function<void(const OpArg&)>;
    void Add(Call call) { calls_.push_back(std::move(call)); }
    void Invoke(const OpArg& value = {}) const {
        for (const Call& c : calls_) c(value);
    }
    std::size_t Size() const { return calls_.size(); }

private:
    std::vector<Call> calls_;
};

}  // namespace skid
