# The floors of the program: one library per folder, each linking only the
# floors below it.
#
#   0 base        plain value types
#   1 platform    the device interfaces and the code behind them that needs
#                 no terminal (key decoding, code page, printers, clock)
#   2 data        the record files          2 screen   the screen services
#   2 testing     the platform's test doubles
#   3 context     the program context and the record-field references
#   4 maintenance 5 reports 6 accounts 7 menus
#   8 terminal    the real terminal, plugged in only at the top
#   9 app, commands  the program, its command entry and its command line:
#                    one floor, whose libraries may link each other
#
# Two guards keep the order. At configure time a floor that links a floor at
# its own level or above stops the build. At build time each floor is linked
# whole into an executable of its own with only the floors below it, so a
# call that reaches up (through a declaration of its own, past the include
# check) leaves an undefined symbol and the link fails.

# Marks `target` as a library of floor `level`.
function(tolva_floor target level)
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
      if(NOT TARGET "${dep}")
        continue()
      endif()
      get_target_property(dep_level ${dep} TOLVA_FLOOR)
      if(dep_level STREQUAL "dep_level-NOTFOUND")
        continue()
      endif()
      if(NOT dep_level LESS level AND NOT (level EQUAL 9 AND dep_level EQUAL 9))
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
