# The standard and third-party headers nearly every file includes, parsed once per target instead
# of once per file: a quarter less time for the clang builds (sanitizers, browser). Not with GCC 12,
# where it gains little and the optimiser's warnings inside precompiled libstdc++ headers are no
# longer silenced as a system header's.
set(PICTUREBOOK_PRECOMPILED_HEADERS <algorithm> <cstdint> <filesystem> <functional> <map> <memory> <optional>
    <string> <string_view> <utility> <vector> <glm/vec2.hpp> <glm/vec3.hpp> <glm/vec4.hpp> <nlohmann/json.hpp>)
function(picturebook_precompile target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${target} PRIVATE ${PICTUREBOOK_PRECOMPILED_HEADERS} ${ARGN})
  endif()
endfunction()
