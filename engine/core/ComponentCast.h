#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

// Casts of components to the types they are asked for, remembered per concrete type: whether a
// type is a T, and where its T lies, never changes, so only the first look-up of each pair pays
// for a dynamic_cast (whose type-name comparisons were half the cost of turning a large page).
// Main thread only, as the scene objects are.
class ComponentCast {
public:
    // A small number per concrete type, from 1; 0 stands for a type not yet numbered.
    static std::uint32_t SlotOf(const std::type_info& type);

    // The T within `component`, whose concrete type has `slot`, or null when it is not a T.
    template <typename T, typename Base> static T* To(Base* component, std::uint32_t slot) {
        using Plain = std::remove_cv_t<T>;
        if (slot == 0) return dynamic_cast<Plain*>(component);
        static std::vector<std::ptrdiff_t> offsets;
        if (slot >= offsets.size()) offsets.resize(slot + 1, kUnknown);
        std::ptrdiff_t& offset = offsets[slot];
        if (offset == kUnknown) {
            auto* typed = dynamic_cast<Plain*>(component);
            offset = typed ? reinterpret_cast<char*>(typed) - reinterpret_cast<char*>(component) : kNotOne;
        }
        if (offset == kNotOne) return nullptr;
        return reinterpret_cast<Plain*>(reinterpret_cast<char*>(component) + offset);
    }

private:
    static constexpr std::ptrdiff_t kUnknown = std::numeric_limits<std::ptrdiff_t>::min();
    static constexpr std::ptrdiff_t kNotOne = kUnknown + 1;
};

} // namespace engine
