# The platform layer stands below the library: no target of platform/ may link libKVExport
# or see its headers, so that every platform library and module installs and loads without
# the product that calls it.
#
# Included by the top-level CMakeLists.txt after every target is defined: checks the link
# libraries and include folders of the platform's targets at configure time, and adds the
# target kv_platform_layering (part of every build) that fails when a platform source
# includes a header of KVExport/.

function(kv_platform_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kv_platform_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Whether target (or anything it links, directly or through others) is KVExport.
function(kv_links_library target library seen out)
  set(${out} FALSE PARENT_SCOPE)
  if(target IN_LIST seen OR NOT TARGET ${target})
    return()
  endif()
  list(APPEND seen ${target})
  get_target_property(type ${target} TYPE)
  set(libs)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND libs ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND libs ${interface})
  endif()
  foreach(lib ${libs})
    # $<LINK_ONLY:name> and similar wrappers name the library last.
    string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" lib "${lib}")
    if(NOT TARGET "${lib}")
      continue()
    endif()
    get_target_property(aliased ${lib} ALIASED_TARGET)
    if(aliased)
      set(lib ${aliased})
    endif()
    if(lib STREQUAL library)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    kv_links_library(${lib} ${library} "${seen}" found)
    if(found)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(kv_check_platform_layering)
  kv_platform_targets(${CMAKE_SOURCE_DIR}/platform targets)
  foreach(target ${targets})
    kv_links_library(${target} KVExport "" links)
    if(links)
      message(FATAL_ERROR "The platform target ${target} links KVExport: the platform layer stands below the library")
    endif()
    foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(dirs ${target} ${property})
      foreach(dir ${dirs})
        string(FIND "${dir}" "${CMAKE_SOURCE_DIR}/KVExport" at)
        if(at EQUAL 0)
          message(FATAL_ERROR "The platform target ${target} includes ${dir}: the platform layer stands below the library")
        endif()
      endforeach()
    endforeach()
  endforeach()

  file(GLOB_RECURSE platform_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.h ${CMAKE_SOURCE_DIR}/platform/*.cpp)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/kv_platform_layering.stamp
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
            -P ${CMAKE_SOURCE_DIR}/cmake/KvPlatformIncludes.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/kv_platform_layering.stamp
    DEPENDS ${platform_sources} ${CMAKE_SOURCE_DIR}/cmake/KvPlatformIncludes.cmake
    COMMENT "Checking that no platform source includes a header of KVExport/"
    VERBATIM)
  add_custom_target(kv_platform_layering ALL DEPENDS ${CMAKE_BINARY_DIR}/kv_platform_layering.stamp)
endfunction()
