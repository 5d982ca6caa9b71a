#pragma once
// Why a system call failed, in Polish: the operator never sees the system's
// English texts ("No space left on device", "The system cannot find the path").

#include <string>

namespace zelvor {

// One wording per cause, wherever the cause is found out: by the system's
// error code or by a look at the path beforehand.
inline constexpr const char* REASON_FOLDER_MISSING = "katalog nie istnieje";
inline constexpr const char* REASON_FILE_MISSING = "plik nie istnieje";
inline constexpr const char* REASON_FILE_OR_FOLDER_MISSING = "plik lub katalog nie istnieje";
inline constexpr const char* REASON_IS_A_FOLDER = "to jest katalog, a nie plik";
inline constexpr const char* REASON_IS_A_FILE = "to jest plik, a nie katalog";
inline constexpr const char* REASON_PATH_THROUGH_A_FILE = "część ścieżki nie jest katalogiem";
inline constexpr const char* REASON_NO_PERMISSION = "brak uprawnień";
inline constexpr const char* REASON_READ_ONLY_DISK = "dysk jest tylko do odczytu";
inline constexpr const char* REASON_NO_SPACE = "brak miejsca na dysku";
// Windows' sharing and lock violations: a viewer or editor holds the file.
inline constexpr const char* REASON_FILE_IN_USE = "plik jest otwarty w innym programie";

// The reason for an errno value; "błąd systemu nr N" for one not known here.
std::string system_error_text(int error_number);

#ifdef _WIN32
// The reason for a Windows error code (GetLastError); "błąd systemu nr N" for one not known here.
std::string windows_error_text(unsigned long code);
#endif

// The known reason for the calling thread's last system error (GetLastError on
// Windows, errno elsewhere), or empty. Call it right after the failing call.
std::string last_system_error_reason();

}  // namespace zelvor
