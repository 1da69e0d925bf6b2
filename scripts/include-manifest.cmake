# Writes the include manifest that scripts/check-includes.sh reads: for every
# target built from this tree, the files it compiles or lists and the
# libraries it links, as tab-separated lines
#
#   library TARGET            (the target is a library)
#   source  TARGET  PATH      (PATH relative to the source tree)
#   link    TARGET  LIBRARY
#
# A header belongs to the target that lists it among its sources; headers no
# target lists belong to the target of the .cpp of the same name or of the
# .cpp files of their folder (see the script).

function(vermio_collect_targets dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vermio_collect_targets("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(vermio_write_include_manifest file)
  vermio_collect_targets("${PROJECT_SOURCE_DIR}" targets)
  set(text "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    if(type MATCHES "LIBRARY$")
      string(APPEND text "library\t${target}\n")
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE inside)
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE generated)
      if(inside AND NOT generated)
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${PROJECT_SOURCE_DIR}")
        string(APPEND text "source\t${target}\t${path}\n")
      endif()
    endforeach()
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(library IN LISTS links)
      if(library AND NOT library MATCHES "\\$<")
        string(APPEND text "link\t${target}\t${library}\n")
      endif()
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}" @ONLY)
endfunction()
