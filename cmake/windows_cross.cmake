# A Windows build made on Linux: programs and tests run under Wine through a
# wrapper that knows where the dependency prefix's DLLs are.
if(NOT ZELVOR_WINDOWS_PREFIX)
  message(FATAL_ERROR "A cross-build for Windows needs ZELVOR_WINDOWS_PREFIX (the dependency prefix)")
endif()

# Wine maps the host's root to drive Z:.
function(zelvor_wine_path out path)
  string(REPLACE "/" "\\" windows "${path}")
  set(${out} "Z:${windows}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE compiler_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(ZELVOR_COMPILER_DLL_DIR "${compiler_dll}" DIRECTORY)
set(ZELVOR_WINPTHREAD_DLL_DIR /usr/x86_64-w64-mingw32/lib)
set(ZELVOR_WINDOWS_DLL_DIRS "${ZELVOR_WINDOWS_PREFIX}/bin" "${ZELVOR_COMPILER_DLL_DIR}" "${ZELVOR_WINPTHREAD_DLL_DIR}")

set(wine_dirs)
foreach(dir ${ZELVOR_WINDOWS_DLL_DIRS})
  zelvor_wine_path(wine_dir "${dir}")
  list(APPEND wine_dirs "${wine_dir}")
endforeach()
list(JOIN wine_dirs ";" ZELVOR_WINEPATH)
zelvor_wine_path(ZELVOR_WINE_QT_PLUGIN_PATH "${ZELVOR_WINDOWS_PREFIX}/plugins")
set(ZELVOR_WINEPREFIX_DEFAULT "${CMAKE_BINARY_DIR}/wine-prefix")
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine_run.sh.in ${CMAKE_BINARY_DIR}/wine_run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine_run.sh)
