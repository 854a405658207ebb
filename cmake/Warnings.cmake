# chimeplan_warnings: the compiler warnings and Qt's stricter checks that every target of the
# project is built with. Each library, plug-in, program, test and benchmark links it (PRIVATE:
# the flags are about how our own files compile, not a requirement of whoever links them).
#
#   QT_NO_NARROWING_CONVERSIONS_IN_CONNECT  a signal whose argument would be narrowed on its way
#                                           to a slot does not connect (compile error)
#   QT_NO_URL_CAST_FROM_STRING              a QUrl is never made from a QString by accident
#   QT_USE_QSTRINGBUILDER                   '+' between strings builds the result in one go
add_library(chimeplan_warnings INTERFACE)
target_compile_options(chimeplan_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
target_compile_definitions(chimeplan_warnings INTERFACE
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER)

# chimeplan_check_warnings(dir): stops the configure step when a target made below dir does not
# link chimeplan_warnings, so a new target cannot quietly build without them.
function(chimeplan_check_warnings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      get_target_property(libs ${target} LINK_LIBRARIES)
      if(NOT "chimeplan_warnings" IN_LIST libs)
        message(FATAL_ERROR "${target} (${dir}) does not link chimeplan_warnings")
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    chimeplan_check_warnings(${subdir})
  endforeach()
endfunction()
