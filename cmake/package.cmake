# `cpack -G DEB` in a build tree: zelvor-gs1_VERSION_ARCH.deb of what
# cmake/install.cmake installs, under /usr, with its dependencies found from the
# libraries the programs link (dpkg-shlibdeps, from dpkg-dev).
set(ZELVOR_PACKAGE_CONTACT "Zelvor Sp. z o.o. <it@zelvor.example>")

# The Debian changelog and the metainfo name their latest release; both must be this version.
file(STRINGS ${PROJECT_SOURCE_DIR}/assets/linux/changelog ZELVOR_CHANGELOG_TOP LIMIT_COUNT 1)
file(READ ${PROJECT_SOURCE_DIR}/assets/linux/pl.zelvor.gs1.metainfo.xml ZELVOR_METAINFO)
if(NOT ZELVOR_CHANGELOG_TOP MATCHES "^zelvor-gs1 \\(${PROJECT_VERSION}\\) "
   OR NOT ZELVOR_METAINFO MATCHES "<release version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "assets/linux/changelog and assets/linux/pl.zelvor.gs1.metainfo.xml must name "
                      "version ${PROJECT_VERSION} as their latest release.")
endif()

# A native package's changelog and copyright, as Debian policy asks.
set(ZELVOR_DOC_DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zelvor-gs1)
set(ZELVOR_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/package/changelog.gz)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/package)
execute_process(COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/assets/linux/changelog
                OUTPUT_FILE ${ZELVOR_CHANGELOG_GZ} RESULT_VARIABLE gzip_status)
if(NOT gzip_status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress assets/linux/changelog")
endif()
install(FILES ${ZELVOR_CHANGELOG_GZ} ${PROJECT_SOURCE_DIR}/assets/linux/copyright
        DESTINATION ${ZELVOR_DOC_DESTINATION})
# A manual page for each program, compressed as Debian keeps them.
foreach(program zelvor-gs1 zelvor-gs1-cli)
  execute_process(COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/assets/linux/${program}.1
                  OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/package/${program}.1.gz RESULT_VARIABLE gzip_status)
  if(NOT gzip_status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress assets/linux/${program}.1")
  endif()
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/package/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelvor-gs1)
set(CPACK_PACKAGE_VENDOR "Zelvor Sp. z o.o.")
set(CPACK_PACKAGE_CONTACT "${ZELVOR_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZELVOR_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opens the profiles folder (and files) from the window through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
# The SSCC register's drivers (SQLite for its own file, PostgreSQL for a shared server) are
# plugins Qt loads, not libraries the programs link.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "GS1 logistic labels for pallets")
# CPack puts the summary first and indents the rest, an empty line as " .".
set(CPACK_PACKAGE_DESCRIPTION "Prints one label per pallet with three GS1-128 symbols (order, quantity and
date; GTIN, batch and weight; the pallet's SSCC), with a preview and a PDF
with two copies of each label per A4 page at 300 dpi. Customers' label
layouts come as JSON profile files. The window program is zelvor-gs1; the
command-line program zelvor-gs1-cli does the same without a window.

The programs speak Polish.")
include(CPack)
