#pragma once
// The program's version, as the build's project version gives it.

namespace zelvor {

#ifndef ZELVOR_VERSION
#error "ZELVOR_VERSION comes from the build (the project's version in CMakeLists.txt)"
#endif
inline constexpr const char* APP_VERSION = ZELVOR_VERSION;

}  // namespace zelvor
