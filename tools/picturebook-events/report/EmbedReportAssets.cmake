# Writes OUTPUT, the C++ source of ReportAssets, with the bytes of CHART, DRAWING and STYLE.
# Run by the build (cmake -P) whenever one of them changes.
function(embed variable file)
  file(READ "${file}" text)
  # Inside an HTML script element these would end it, or start a comment that keeps it open.
  string(TOLOWER "${text}" lower)
  foreach(breaker "</script" "<!--")
    string(FIND "${lower}" "${breaker}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${file} holds \"${breaker}\", which cannot stand inside a script element")
    endif()
  endforeach()
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(${variable} "${bytes}" PARENT_SCOPE)
endfunction()

embed(chart "${CHART}")
embed(drawing "${DRAWING}")
embed(style "${STYLE}")
file(WRITE "${OUTPUT}.new" "// Made by EmbedReportAssets.cmake from ${CHART}, ${DRAWING} and ${STYLE}.
#include \"tools/picturebook-events/ReportAssets.h\"

namespace {
const char kChart[] = {${chart}0};
const char kDrawing[] = {${drawing}0};
const char kStyle[] = {${style}0};
} // namespace

std::string_view ReportAssets::ChartLibrary() {
    return {kChart, sizeof kChart - 1};
}
std::string_view ReportAssets::Drawing() {
    return {kDrawing, sizeof kDrawing - 1};
}
std::string_view ReportAssets::Style() {
    return {kStyle, sizeof kStyle - 1};
}
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
