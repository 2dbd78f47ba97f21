# Pictures are drawn as SVG under res/art/ and rendered to PNG at build time,
# so the repository holds only the sources and every build makes the same
# bitmaps from them (librsvg renders deterministically).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

# vellumine_render_svg(OUTPUT out.png SOURCE in.svg WIDTH w HEIGHT h)
# Renders SOURCE to a PNG of exactly WIDTH x HEIGHT pixels, with alpha.
function(vellumine_render_svg)
  cmake_parse_arguments(R "" "OUTPUT;SOURCE;WIDTH;HEIGHT" "" ${ARGN})
  get_filename_component(dir ${R_OUTPUT} DIRECTORY)
  add_custom_command(
    OUTPUT ${R_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} --width ${R_WIDTH} --height ${R_HEIGHT} --format png --output ${R_OUTPUT} ${R_SOURCE}
    DEPENDS ${R_SOURCE}
    VERBATIM)
endfunction()
