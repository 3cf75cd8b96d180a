/*
 * Answers lookups by name and puts types and limits into readable words. Types, fields, operations
 * and assets that are not found come back as null, without a log line, so reporting is left to the
 * caller.
 */
#include "platform/data/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <sstream>

namespace skid {

std::string reflect::ComponentTypeName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // On failure the mangled name serves instead. The demangler allocates with malloc, hence the
    // free, which accepts null. "skid::World" is then cut to "World".
    std::string out = status == 0 ? name : type.name();
    std::free(name);
    std::size_t colons = out.rfind("::");
    return colons == std::string::npos ? out : out.substr(colons + 2);
}

// The upper bound is always inclusive; lowestAllowed decides the lower one. With bounds 0 and 1,
// the value 0 passes only when it is set.
bool Limit::Holds(double value) const {
    return (lowestAllowed ? value >= lowest : value > lowest) && value <= highest;
}

std::string Limit::Say() const {
    auto number = [](double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    // An infinite upper bound is left unsaid: "at least 0", not "0 to inf".
    if (highest == std::numeric_limits<double>::infinity())
        return (lowestAllowed ? "at least " : "above ") + number(lowest);
    if (!lowestAllowed) return "above " + number(lowest) + ", at most " + number(highest);
    return number(lowest) + " to " + number(highest);
}

const FieldInfo* ComponentType::FindField(std::string_view field) const {
    for (const FieldInfo& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const OpInfo* ComponentType::FindOp(std::string_view op) const {
    for (const OpInfo& o : ops)
        if (o.name == op) return &o;
    return nullptr;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

std::shared_ptr<void> AssetCatalog::Find(std::type_index type, const std::string& name) const {
    auto it = assets_.find({type, name});
    return it == assets_.end() ? nullptr : it->second;
}

}  // namespace skid
