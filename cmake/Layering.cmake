# A subsystem may link only subsystems built before it; an earlier one that
# needs a later one calls a small interface the later one implements. Checked
# when the project is configured, so a wrong DEPS line never builds.
function(jibu_check_layering)
  # Rank of each library in the order of building; core's three libraries
  # share the first place.
  set(order core controls pages grid books workbook mainwindow categories entryaids
      filters customers reporting legacy)
  set(rank_core_base 0)
  set(rank_storage 0)
  set(rank_core_dialogs 0)
  set(rank 0)
  foreach(sub IN LISTS order)
    set(rank_${sub} ${rank})
    math(EXPR rank "${rank} + 1")
  endforeach()
  # The shared dialogs are drawn with the command buttons and progress bar of
  # the controls, which stand on core alone.
  set(allowed "core_dialogs>controls")
  # The workbook format, a library inside mainwindow/, holds no window: it
  # links nothing but the windowless part of core.
  if(TARGET workbook)
    get_target_property(workbook_deps workbook LINK_LIBRARIES)
    foreach(dep IN LISTS workbook_deps)
      if(DEFINED rank_${dep} AND NOT dep STREQUAL "core_base")
        message(FATAL_ERROR "The workbook library links ${dep}; it may link only core_base")
      endif()
    endforeach()
  endif()

  set(faults)
  foreach(lib IN ITEMS core_base core storage core_dialogs ${order})
    if(NOT TARGET ${lib})
      continue()
    endif()
    get_target_property(deps ${lib} LINK_LIBRARIES)
    if(NOT deps)
      continue()
    endif()
    foreach(dep IN LISTS deps)
      if(NOT DEFINED rank_${dep} OR dep STREQUAL lib OR "${lib}>${dep}" IN_LIST allowed)
        continue()
      endif()
      if(rank_${dep} GREATER rank_${lib}
         OR (rank_${dep} EQUAL rank_${lib} AND NOT rank_${lib} EQUAL 0))
        list(APPEND faults "${lib} links ${dep}")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "; " text)
    message(FATAL_ERROR "Subsystems link later ones: ${text}")
  endif()
endfunction()
