# SPDX-License-Identifier: GPL-3.0-or-later
# The application icon: its SVG (MIRAFELD_ICON_SVG) and the PNG sizes of the hicolor theme
# rendered from it at build time by rsvg-convert (Debian's librsvg2-bin) into icons/NxN/.
# MIRAFELD_ICON_PNGS lists the PNG files; it is empty where rsvg-convert is missing.
set(MIRAFELD_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/${MIRAFELD_APP_ID}.svg)
set(MIRAFELD_ICON_SIZES 16 22 24 32 48 64 128 256)
set(MIRAFELD_ICON_PNGS)
find_program(MIRAFELD_RSVG_CONVERT rsvg-convert)
if(MIRAFELD_RSVG_CONVERT)
  foreach(size IN LISTS MIRAFELD_ICON_SIZES)
    set(dir ${PROJECT_BINARY_DIR}/icons/${size}x${size})
    add_custom_command(OUTPUT ${dir}/${MIRAFELD_APP_ID}.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${MIRAFELD_RSVG_CONVERT} -w ${size} -h ${size} -o ${dir}/${MIRAFELD_APP_ID}.png
              ${MIRAFELD_ICON_SVG}
      DEPENDS ${MIRAFELD_ICON_SVG}
      COMMENT "Icon ${size}x${size}" VERBATIM)
    list(APPEND MIRAFELD_ICON_PNGS ${dir}/${MIRAFELD_APP_ID}.png)
  endforeach()
  add_custom_target(mirafeld_icons ALL DEPENDS ${MIRAFELD_ICON_PNGS})
else()
  message(WARNING "rsvg-convert (librsvg2-bin) not found: no PNG icons are made or installed, "
                  "and the window takes its icon from the icon theme")
endif()
