#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Kinds of component an object counts in its subtree, so that the frame, the drawing and the hit
// test walk only the branches that hold one: a page costs what updates, draws or takes taps, not
// what exists.
enum class TreeRole : std::uint8_t { Updates, Canvas, Graphic, SpriteRenderer, Rigidbody, Camera };
inline constexpr std::size_t kTreeRoleCount = 6;

// A set of roles, one bit per role.
using TreeRoles = std::uint8_t;
constexpr TreeRoles RoleBit(TreeRole role) {
    return static_cast<TreeRoles>(1u << static_cast<unsigned>(role));
}

} // namespace engine
