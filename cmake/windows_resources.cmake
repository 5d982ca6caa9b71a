# Windows programs carry their icon, manifest and version information as resources.
set(ZELVOR_PUBLISHER "Zelvor Sp. z o.o.")
set(ZELVOR_COPYRIGHT_YEAR 2026)

function(zelvor_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(ZELVOR_PROGRAM ${target})
  set(ZELVOR_DESCRIPTION "${description}")
  set(ZELVOR_ICON "${PROJECT_SOURCE_DIR}/assets/zelvor.ico")
  set(ZELVOR_MANIFEST "${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest")
  configure_file(${PROJECT_SOURCE_DIR}/assets/windows/program.manifest.in ${ZELVOR_MANIFEST} @ONLY)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/assets/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # The resource compiler does not see the files an .rc names.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ZELVOR_ICON};${ZELVOR_MANIFEST}")
endfunction()
