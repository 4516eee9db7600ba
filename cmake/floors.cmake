# The floors of the program: one library per folder, each linking only the
# floors below it. The floors themselves are said once, in cmake/floors.txt
# beside this file; the include check (tests/check_floors.sh) and the
# README's table take them from there too.
#
# Two guards keep the order. At configure time a floor that links a floor at
# its own level or above stops the build. At build time each floor is linked
# whole into an executable of its own with only the floors below it, so a
# call that reaches up (through a declaration of its own, past the include
# check) leaves an undefined symbol and the link fails.

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/floors.txt tolva_floor_lines REGEX "^[a-z]")
foreach(line IN LISTS tolva_floor_lines)
  string(REGEX MATCH "^([a-z]+) *\\| *([0-9-]+) *\\|" row "${line}")
  if(NOT row)
    message(FATAL_ERROR "cmake/floors.txt: cannot read \"${line}\"")
  endif()
  set_property(GLOBAL PROPERTY TOLVA_FLOOR_OF_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()

# Marks `target` as the library of the folder it is declared in, at that
# folder's floor.
function(tolva_floor target)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  get_property(level GLOBAL PROPERTY TOLVA_FLOOR_OF_${folder})
  if(NOT level MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${target}: ${folder}/ has no floor in cmake/floors.txt")
  endif()
  set_property(TARGET ${target} PROPERTY TOLVA_FLOOR ${level})
  set_property(GLOBAL APPEND PROPERTY TOLVA_FLOORS ${target})
endfunction()

# Call once, after every floor is declared.
function(tolva_check_floors)
  get_property(floors GLOBAL PROPERTY TOLVA_FLOORS)
  foreach(target IN LISTS floors)
    get_target_property(level ${target} TOLVA_FLOOR)
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS links interface_links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
      if(NOT TARGET "${dep}")
        continue()
      endif()
      get_target_property(dep_level ${dep} TOLVA_FLOOR)
      if(dep_level STREQUAL "dep_level-NOTFOUND")
        continue()
      endif()
      if(NOT dep_level LESS level)
        message(FATAL_ERROR
          "${target} (floor ${level}) links ${dep} (floor ${dep_level}): "
          "a floor links only the floors below it")
      endif()
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      add_executable(${target}_link_check ${CMAKE_SOURCE_DIR}/cmake/link_check_main.cc)
      target_link_libraries(${target}_link_check PRIVATE
        "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
    endif()
  endforeach()
endfunction()
