#include "engine/core/ComponentCast.h"

#include <typeindex>
#include <unordered_map>

namespace engine {

std::uint32_t ComponentCast::SlotOf(const std::type_info& type) {
    static std::unordered_map<std::type_index, std::uint32_t> slots;
    // A page adds its words one after another: runs of one type skip the hash.
    static const std::type_info* lastType = nullptr;
    static std::uint32_t lastSlot = 0;
    if (lastType == &type) return lastSlot;
    const auto [it, added] = slots.emplace(type, static_cast<std::uint32_t>(slots.size() + 1));
    lastType = &type;
    lastSlot = it->second;
    return lastSlot;
}

} // namespace engine
