# What `cmake --install` puts under the prefix: libKVExport with its soname and version, the
# platform's shared libraries and the SDK's run-time modules beside it (the modules are loaded
# from the folder of the SDK's library), the public headers in include/KVExport (the
# platform's in include/KVExport/platform), the programs, the CMake package KVExport (targets
# KVExport::KVExport and the platform libraries under the same namespace) and a pkg-config file.
# Everything finds its libraries through run paths relative to itself.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KV_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/KVExport)
set(KV_INSTALL_PLATFORM_INCLUDEDIR ${KV_INSTALL_INCLUDEDIR}/platform)
set(KV_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/KVExport)

# Every shared library of platform/ is installed and exported, every run-time module installed.
kv_platform_targets(${CMAKE_SOURCE_DIR}/platform kv_platform_all)
set(KV_PLATFORM_LIBRARIES)
set(KV_PLATFORM_MODULES)
foreach(target ${kv_platform_all})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    list(APPEND KV_PLATFORM_LIBRARIES ${target})
  elseif(type STREQUAL "MODULE_LIBRARY")
    list(APPEND KV_PLATFORM_MODULES ${target})
  endif()
endforeach()
set(KV_PROGRAMS kvplot kvimport kvprintconfig)

set_target_properties(KVExport PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})

# Run paths: libraries and modules look in their own folder, programs in the library folder.
file(RELATIVE_PATH kv_bin_to_lib /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
set_target_properties(KVExport ${KV_PLATFORM_LIBRARIES} ${KV_PLATFORM_MODULES} PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(${KV_PROGRAMS} PROPERTIES INSTALL_RPATH "$ORIGIN/${kv_bin_to_lib}")

# The include folders the targets hand their users are the source tree's while building and
# the prefix's once installed.
function(kv_install_include_dirs target installed)
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  set(wrapped)
  foreach(dir ${dirs})
    list(APPEND wrapped "$<BUILD_INTERFACE:${dir}>")
  endforeach()
  list(APPEND wrapped "$<INSTALL_INTERFACE:${installed}>")
  set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${wrapped}")
endfunction()
kv_install_include_dirs(KVExport ${KV_INSTALL_INCLUDEDIR})
foreach(library ${KV_PLATFORM_LIBRARIES})
  kv_install_include_dirs(${library} ${KV_INSTALL_PLATFORM_INCLUDEDIR})
endforeach()

install(TARGETS KVExport ${KV_PLATFORM_LIBRARIES} EXPORT KVExportTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${KV_PLATFORM_MODULES} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS ${KV_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Public headers: the library's (test-support headers left out) with the forms' generated
# classes that the print dialog's headers hold, and the platform's interfaces.
file(GLOB KV_PUBLIC_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/KVExport/*.h ${CMAKE_SOURCE_DIR}/KVExport/*/*.h)
list(FILTER KV_PUBLIC_HEADERS EXCLUDE REGEX "TestSupport\\.h$")
install(FILES ${KV_PUBLIC_HEADERS} DESTINATION ${KV_INSTALL_INCLUDEDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/KVExport/KVExport_autogen/include/ DESTINATION ${KV_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "ui_*.h")
# (The layout painter's header is the export modules' own.)
file(GLOB kv_platform_include_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/platform/*/include)
foreach(dir ${kv_platform_include_dirs})
  install(DIRECTORY ${dir}/ DESTINATION ${KV_INSTALL_PLATFORM_INCLUDEDIR} PATTERN "KvLayoutPainter.h" EXCLUDE)
endforeach()

# The CMake package.
install(EXPORT KVExportTargets NAMESPACE KVExport:: FILE KVExportTargets.cmake DESTINATION ${KV_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/KVExportConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/KVExportConfig.cmake INSTALL_DESTINATION ${KV_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/KVExportConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/KVExportConfig.cmake ${CMAKE_BINARY_DIR}/KVExportConfigVersion.cmake
        DESTINATION ${KV_INSTALL_CMAKEDIR})

# The pkg-config file.
set(KV_PKGCONFIG_LIBS "-lKVExport")
foreach(library ${KV_PLATFORM_LIBRARIES})
  string(APPEND KV_PKGCONFIG_LIBS " -l${library}")
endforeach()
# The prefix as seen from the file's folder, so that the file holds for any --prefix.
file(RELATIVE_PATH KV_PKGCONFIG_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" KV_PKGCONFIG_TO_PREFIX "${KV_PKGCONFIG_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/KVExport.pc.in ${CMAKE_BINARY_DIR}/KVExport.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/KVExport.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
