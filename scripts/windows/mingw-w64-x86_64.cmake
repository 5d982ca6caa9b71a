# Cross-build for 64-bit Windows with Debian's MinGW-w64 (posix threads) against
# the dependency prefix named by ZELVOR_WINDOWS_PREFIX; tests run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT ZELVOR_WINDOWS_PREFIX)
  set(ZELVOR_WINDOWS_PREFIX "$ENV{ZELVOR_WINDOWS_PREFIX}")
endif()
if(NOT ZELVOR_WINDOWS_PREFIX)
  message(FATAL_ERROR "ZELVOR_WINDOWS_PREFIX names no dependency prefix")
endif()
# Try-compile projects get the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZELVOR_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH "${ZELVOR_WINDOWS_PREFIX}" /usr/x86_64-w64-mingw32)
set(CMAKE_PREFIX_PATH "${ZELVOR_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's build tools (moc, rcc) are the host's own Qt of the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# pkg-config reads only the prefix's relocatable .pc files.
set(ENV{PKG_CONFIG_LIBDIR} "${ZELVOR_WINDOWS_PREFIX}/lib/pkgconfig:${ZELVOR_WINDOWS_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
