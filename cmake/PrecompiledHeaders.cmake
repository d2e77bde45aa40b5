# The standard and third-party headers nearly every file includes, parsed once per target instead
# of once per file (about half of a test file's compile time was parsing them).
set(PICTUREBOOK_PRECOMPILED_HEADERS <algorithm> <cstdint> <filesystem> <functional> <map> <memory> <optional>
    <string> <string_view> <utility> <vector> <glm/vec2.hpp> <glm/vec3.hpp> <glm/vec4.hpp> <nlohmann/json.hpp>)
function(picturebook_precompile target)
  target_precompile_headers(${target} PRIVATE ${PICTUREBOOK_PRECOMPILED_HEADERS} ${ARGN})
endfunction()
