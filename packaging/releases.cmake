# SPDX-License-Identifier: GPL-3.0-or-later
# The release notes of CHANGELOG.md as the Debian changelog (MIRAFELD_DEBIAN_CHANGELOG) and as
# AppStream <release> elements with descriptions (MIRAFELD_APPSTREAM_RELEASES). A release there is
# "## VERSION (YYYY-MM-DD)" followed by items "- text" whose further lines are indented by two
# spaces; the newest release comes first and must be this version on its release date.

# The date YYYY-MM-DD as a Debian changelog writes it ("Thu, 17 Dec 2026 00:00:00 +0000"), with
# the weekday from Sakamoto's rule.
function(mirafeld_rfc2822_date date out)
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" date_ok ${date})
  if(NOT date_ok)
    message(FATAL_ERROR "a release date must be YYYY-MM-DD, not ${date}")
  endif()
  math(EXPR year ${CMAKE_MATCH_1})
  math(EXPR month ${CMAKE_MATCH_2})
  math(EXPR day ${CMAKE_MATCH_3})
  set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR month_index "${month} - 1")
  list(GET month_offsets ${month_index} month_offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${month_offset} + ${day}) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${month_index} month_name)
  set(${out} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

set(changelog_md ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_md})
# Read line by line; a semicolon in the text stands in for CMake's list separator meanwhile.
file(READ ${changelog_md} changelog_text)
string(REPLACE ";" "@SEMICOLON@" changelog_text "${changelog_text}")
string(REPLACE "\n" ";" changelog_lines "${changelog_text}")

set(MIRAFELD_DEBIAN_CHANGELOG "")
set(MIRAFELD_APPSTREAM_RELEASES "")
set(release_version "")
set(item "")
set(first_version "")
# Ends the item being read (an <li>) and, with close_release, the release being read.
macro(mirafeld_end_item)
  if(NOT item STREQUAL "")
    string(REPLACE "&" "&amp;" item "${item}")
    string(REPLACE "<" "&lt;" item "${item}")
    string(REPLACE ">" "&gt;" item "${item}")
    string(APPEND MIRAFELD_APPSTREAM_RELEASES "          <li>${item}</li>\n")
    set(item "")
  endif()
endmacro()
macro(mirafeld_end_release)
  mirafeld_end_item()
  if(NOT release_version STREQUAL "")
    string(APPEND MIRAFELD_DEBIAN_CHANGELOG
           "\n -- ${MIRAFELD_MAINTAINER}  ${release_date_rfc2822}\n\n")
    string(APPEND MIRAFELD_APPSTREAM_RELEASES
           "        </ul>\n      </description>\n    </release>\n")
  endif()
endmacro()

foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9-]+)\\)$")
    mirafeld_end_release()
    set(release_version ${CMAKE_MATCH_1})
    set(release_date ${CMAKE_MATCH_2})
    if(first_version STREQUAL "")
      set(first_version ${release_version})
      set(first_date ${release_date})
    endif()
    mirafeld_rfc2822_date(${release_date} release_date_rfc2822)
    string(APPEND MIRAFELD_DEBIAN_CHANGELOG
           "mirafeld (${release_version}) unstable; urgency=medium\n\n")
    string(APPEND MIRAFELD_APPSTREAM_RELEASES
           "    <release version=\"${release_version}\" date=\"${release_date}\">\n"
           "      <description>\n        <ul>\n")
  elseif(NOT release_version STREQUAL "" AND line MATCHES "^- (.+)$")
    mirafeld_end_item()
    set(item "${CMAKE_MATCH_1}")
    string(APPEND MIRAFELD_DEBIAN_CHANGELOG "  * ${CMAKE_MATCH_1}\n")
  elseif(NOT item STREQUAL "" AND line MATCHES "^  (.+)$")
    string(APPEND item " ${CMAKE_MATCH_1}")
    string(APPEND MIRAFELD_DEBIAN_CHANGELOG "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
mirafeld_end_release()
string(REGEX REPLACE "\n+$" "\n" MIRAFELD_DEBIAN_CHANGELOG "${MIRAFELD_DEBIAN_CHANGELOG}")
string(REGEX REPLACE "\n+$" "" MIRAFELD_APPSTREAM_RELEASES "${MIRAFELD_APPSTREAM_RELEASES}")
string(REPLACE "@SEMICOLON@" ";" MIRAFELD_DEBIAN_CHANGELOG "${MIRAFELD_DEBIAN_CHANGELOG}")
string(REPLACE "@SEMICOLON@" ";" MIRAFELD_APPSTREAM_RELEASES "${MIRAFELD_APPSTREAM_RELEASES}")

if(NOT first_version STREQUAL PROJECT_VERSION OR NOT first_date STREQUAL MIRAFELD_RELEASE_DATE)
  message(FATAL_ERROR "CHANGELOG.md must begin with \"## ${PROJECT_VERSION} (${MIRAFELD_RELEASE_DATE})\", "
                      "the version and release date of the top-level CMakeLists.txt")
endif()
