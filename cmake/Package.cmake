# Install rules and the CMake package: after `cmake --install`, a program finds the library with
#   find_package(ZiVAD 1.0 REQUIRED)
#   target_link_libraries(app PRIVATE ZiVAD::cad ZiVAD::qt)
include(CMakePackageConfigHelpers)

set(ZV_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZiVAD)

install(TARGETS zv_platform zv_platform_qt zv_cad
  EXPORT ZiVADTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Public headers only: the *Priv.h headers beside the sources stay in the source tree.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/cad/include/cad
                  ${PROJECT_SOURCE_DIR}/platform/include/platform
                  ${PROJECT_SOURCE_DIR}/platform/qt/include/platform
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/cad/generated/cad/VersionNumbers.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cad)

install(EXPORT ZiVADTargets NAMESPACE ZiVAD:: DESTINATION ${ZV_PACKAGE_DIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZiVADConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/ZiVADConfig.cmake
  INSTALL_DESTINATION ${ZV_PACKAGE_DIR})
# 1.x programs build against any later 1.y.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/ZiVADConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/ZiVADConfig.cmake
              ${PROJECT_BINARY_DIR}/package/ZiVADConfigVersion.cmake
  DESTINATION ${ZV_PACKAGE_DIR})

# The libraries are static: a program linking a sanitized build needs the sanitizer runtime.
if(ZV_SANITIZE)
  foreach(target zv_platform zv_platform_qt zv_cad)
    target_link_options(${target} INTERFACE ${ZV_SANITIZER_FLAGS})
  endforeach()
endif()
