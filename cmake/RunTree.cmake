# Helpers that put built programs and plug-ins into the run directory and the install tree.
#
# The install prefix holds the same layout as build/run: the program at the top, plug-ins in
# setup/, databases in db/, the temporary player in ls/.
set(CHIMEPLAN_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/chimeplan" CACHE STRING
    "Folder below the prefix that holds the run directory")

# chimeplan_run_program(target [SUBDIR dir]): an executable of the run directory.
function(chimeplan_run_program target)
  cmake_parse_arguments(ARG "" "SUBDIR" "" ${ARGN})
  set(dir ${CHIMEPLAN_RUN_DIR})
  set(idir ${CHIMEPLAN_INSTALL_DIR})
  if(ARG_SUBDIR)
    set(dir ${dir}/${ARG_SUBDIR})
    set(idir ${idir}/${ARG_SUBDIR})
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
  install(TARGETS ${target} RUNTIME DESTINATION ${idir})
endfunction()

# chimeplan_plugin(target): a plug-in library in setup/, named without the "lib" prefix.
function(chimeplan_plugin target)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CHIMEPLAN_RUN_DIR}/setup
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  install(TARGETS ${target} LIBRARY DESTINATION ${CHIMEPLAN_INSTALL_DIR}/setup)
endfunction()
