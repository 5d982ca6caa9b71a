#pragma once
// Files and folders open with the system's default application; on Linux and
// other Unix desktops that goes through xdg-open (Debian's xdg-utils), which a
// minimal system may lack.

#include <string>

namespace zelvor {

// The sentence an error adds when the system opened nothing because its
// opener is missing; empty where there is no such program to miss or it is there.
std::string missing_system_opener_note();

}  // namespace zelvor
