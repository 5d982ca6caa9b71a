# What `cmake --install` puts in place (Linux and other Unix systems): both
# programs in bin/, their own files (logo, icon, shipped profiles) in
# share/zelvor-gs1/, where the programs look when their own folder has none, and
# the desktop's menu entry, icons and AppStream metainfo. Windows gets its zip.
include(GNUInstallDirs)

set(ZELVOR_FILES_DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvor-gs1)
# storage/program_files.h names this folder relative to the programs' own. The
# folders may be relative to the prefix or absolute (-DCMAKE_INSTALL_BINDIR=/usr/bin),
# so the full paths are compared.
file(RELATIVE_PATH ZELVOR_FILES_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/zelvor-gs1)
if(NOT ZELVOR_FILES_FROM_BIN STREQUAL "../share/zelvor-gs1")
  message(FATAL_ERROR "The programs find their files in ../share/zelvor-gs1 beside their own folder, but "
                      "CMAKE_INSTALL_BINDIR (${CMAKE_INSTALL_FULL_BINDIR}) and CMAKE_INSTALL_DATADIR "
                      "(${CMAKE_INSTALL_FULL_DATADIR}) would put them in ${ZELVOR_FILES_FROM_BIN}: keep the data "
                      "folder the share beside the programs' folder.")
endif()

# Folders 0755 whatever the umask of the one who installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(ZELVOR_PROGRAMS zelvor-gs1-cli)
if(TARGET zelvor-gs1)
  list(PREPEND ZELVOR_PROGRAMS zelvor-gs1)
endif()
install(TARGETS ${ZELVOR_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/assets/zelvor.png ${PROJECT_SOURCE_DIR}/assets/zelvor.ico
        DESTINATION ${ZELVOR_FILES_DESTINATION})
# The repository may ship a profiles folder; none is no error.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/profiles DESTINATION ${ZELVOR_FILES_DESTINATION} OPTIONAL)

install(FILES ${PROJECT_SOURCE_DIR}/assets/linux/pl.zelvor.gs1.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILES_MATCHING PATTERN "*.png")
install(FILES ${PROJECT_SOURCE_DIR}/assets/linux/pl.zelvor.gs1.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
