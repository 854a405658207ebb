# Helpers that put built programs and plug-ins into the run directory and the install tree.
#
# The install prefix holds the same layout as build/run: the program at the top, plug-ins in
# setup/, databases in db/, the temporary player in ls/.
# Always lib/, also for the prefix /usr, where GNUInstallDirs would choose a multiarch folder:
# the run directory is private to the programs, not a shared library folder.
set(CHIMEPLAN_INSTALL_DIR "lib/chimeplan" CACHE STRING
    "Folder below the prefix that holds the run directory")

# chimeplan_run_program(target [SUBDIR dir] [LAUNCHER]): an executable of the run directory;
# LAUNCHER also puts a link to it into the prefix's bin/ (the program finds its run directory
# through the link).
function(chimeplan_run_program target)
  cmake_parse_arguments(ARG "LAUNCHER" "SUBDIR" "" ${ARGN})
  set(dir ${CHIMEPLAN_RUN_DIR})
  set(idir ${CHIMEPLAN_INSTALL_DIR})
  if(ARG_SUBDIR)
    set(dir ${dir}/${ARG_SUBDIR})
    set(idir ${idir}/${ARG_SUBDIR})
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
  install(TARGETS ${target} RUNTIME DESTINATION ${idir})
  if(ARG_LAUNCHER)
    file(RELATIVE_PATH link_target /${CMAKE_INSTALL_BINDIR} /${idir}/${target})
    install(CODE "
      set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
      file(MAKE_DIRECTORY \"\${bindir}\")
      file(CREATE_LINK \"${link_target}\" \"\${bindir}/${target}\" SYMBOLIC)")
  endif()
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
