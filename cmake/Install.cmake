# Installs the library, its public headers and a CMake package: find_package(ZoHTML) gives the
# one target ZoHTML::ZoHTML.
include(CMakePackageConfigHelpers)

set(ZOHTML_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/ZoHTML")

install(TARGETS ZoHTML EXPORT ZoHTMLTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Public headers keep their folder, so "engine/WebBrowser.h" resolves under include/ZoHTML. Only
# these are installed: the engine's private wing (engine/webengine/) names Qt WebEngine, which
# users need not have, and is no part of the interface.
set(ZOHTML_PUBLIC_HEADERS
  engine/CaretFormat.h engine/DocumentControl.h engine/DocumentCounts.h engine/EngineBackend.h engine/EngineCommands.h engine/EngineErrors.h engine/EngineInterfaces.h
  engine/EngineRuntime.h engine/EventWait.h engine/ExceptionGuard.h engine/FileRead.h engine/FileSave.h engine/LinkAddress.h engine/PictureStore.h engine/WebBrowser.h
  editor/DocumentTools.h editor/EditorActions.h
  editor/StringList.h editor/ZoHTMLEditor.h editor/ZoHTMLEditorCommand.h
  htmledit/EditCommander.h htmledit/HistoryBase.h htmledit/HistoryFile.h htmledit/HtmlEdit.h
  htmledit/HtmlEditRegistry.h)
foreach(_zo_header ${ZOHTML_PUBLIC_HEADERS})
  get_filename_component(_zo_folder "${_zo_header}" DIRECTORY)
  install(FILES "${PROJECT_SOURCE_DIR}/${_zo_header}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/ZoHTML/${_zo_folder}")
endforeach()

install(EXPORT ZoHTMLTargets NAMESPACE ZoHTML:: DESTINATION "${ZOHTML_CMAKE_DIR}")
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/ZoHTMLConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/ZoHTMLConfig.cmake"
  INSTALL_DESTINATION "${ZOHTML_CMAKE_DIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/ZoHTMLConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/ZoHTMLConfig.cmake" "${PROJECT_BINARY_DIR}/ZoHTMLConfigVersion.cmake"
  DESTINATION "${ZOHTML_CMAKE_DIR}")
