# Installs the library, its public headers and a CMake package: find_package(ZoHTML) gives the
# one target ZoHTML::ZoHTML.
include(CMakePackageConfigHelpers)

set(ZOHTML_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/ZoHTML")

install(TARGETS ZoHTML EXPORT ZoHTMLTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Public headers keep their folder, so "engine/WebBrowser.h" resolves under include/ZoHTML.
# The engine backend's header is internal: it names Qt WebEngine, which users need not have.
foreach(_zo_folder engine editor htmledit)
  file(GLOB _zo_headers "${PROJECT_SOURCE_DIR}/${_zo_folder}/*.h")
  list(FILTER _zo_headers EXCLUDE REGEX "/WebEngineBackend\\.h$")
  install(FILES ${_zo_headers} DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/ZoHTML/${_zo_folder}")
endforeach()

install(EXPORT ZoHTMLTargets NAMESPACE ZoHTML:: DESTINATION "${ZOHTML_CMAKE_DIR}")
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/ZoHTMLConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/ZoHTMLConfig.cmake"
  INSTALL_DESTINATION "${ZOHTML_CMAKE_DIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/ZoHTMLConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/ZoHTMLConfig.cmake" "${PROJECT_BINARY_DIR}/ZoHTMLConfigVersion.cmake"
  DESTINATION "${ZOHTML_CMAKE_DIR}")
