# The one place that gives the programs of a sanitizer build their leak suppressions and report
# settings (SanitizerDefaults.cpp, tools/lsan.supp). Each program carries them in its own binary,
# so nothing that starts it (CTest, a script, a test driving it as a process) has to set any
# variable, and a machine's environment cannot take them away.
set(LVEX_SANITIZER_DEFAULTS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp)
get_filename_component(LVEX_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/../tools/lsan.supp ABSOLUTE)

# Builds the settings into one executable, once.
function(lvex_sanitizer_defaults target)
  get_target_property(done ${target} LVEX_SANITIZER_DEFAULTS)
  if(done)
    return()
  endif()
  target_sources(${target} PRIVATE ${LVEX_SANITIZER_DEFAULTS_SOURCE})
  target_compile_definitions(${target} PRIVATE LVEX_LSAN_SUPPRESSIONS="${LVEX_LSAN_SUPPRESSIONS}")
  set_target_properties(${target} PROPERTIES LVEX_SANITIZER_DEFAULTS ON)
endfunction()

# Builds them into every executable defined in dir and the folders below it. Called once, after
# the last add_subdirectory, so that a program added anywhere later is covered without a word.
function(lvex_sanitizer_defaults_everywhere dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(type STREQUAL "EXECUTABLE" AND NOT imported)
      lvex_sanitizer_defaults(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    lvex_sanitizer_defaults_everywhere(${subdir})
  endforeach()
endfunction()
