#include "platform/system_errors.h"

#include <cerrno>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace zelvor {

namespace {

std::string known_errno_reason(int error_number)
{
    switch (error_number) {
    case ENOSPC: return REASON_NO_SPACE;
#ifdef EDQUOT
    case EDQUOT: return "wyczerpany przydział miejsca na dysku";
#endif
    case EACCES:
    case EPERM: return REASON_NO_PERMISSION;
    case EROFS: return REASON_READ_ONLY_DISK;
    case ENOENT: return REASON_FILE_OR_FOLDER_MISSING;
    case ENOTDIR: return REASON_PATH_THROUGH_A_FILE;
    case EISDIR: return REASON_IS_A_FOLDER;
    case ENAMETOOLONG: return "za długa nazwa pliku";
    case EIO: return "błąd wejścia-wyjścia dysku";
    case EMFILE:
    case ENFILE: return "za dużo otwartych plików";
    case EFBIG: return "plik jest za duży";
    case EBUSY: return "plik jest zajęty";
    case ENOMEM: return "brak pamięci";
    case EEXIST: return "plik już istnieje";
    default: return {};
    }
}

std::string numbered(long long code)
{
    return "błąd systemu nr " + std::to_string(code);
}

#ifdef _WIN32
std::string known_windows_reason(DWORD code)
{
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return REASON_NO_SPACE;
    case ERROR_ACCESS_DENIED: return REASON_NO_PERMISSION;
    case ERROR_WRITE_PROTECT: return REASON_READ_ONLY_DISK;
    case ERROR_FILE_NOT_FOUND: return REASON_FILE_MISSING;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE: return REASON_FOLDER_MISSING;
    case ERROR_DIRECTORY: return REASON_PATH_THROUGH_A_FILE;
    case ERROR_FILENAME_EXCED_RANGE: return "za długa nazwa pliku";
    case ERROR_INVALID_NAME: return "niepoprawna nazwa pliku";
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE: return "błąd wejścia-wyjścia dysku";
    case ERROR_TOO_MANY_OPEN_FILES: return "za dużo otwartych plików";
    case ERROR_FILE_TOO_LARGE: return "plik jest za duży";
    // A viewer that holds the PDF open is the usual cause on Windows.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return REASON_FILE_IN_USE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "brak pamięci";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return "plik już istnieje";
    default: return {};
    }
}
#endif

}  // namespace

std::string system_error_text(int error_number)
{
    const std::string known = known_errno_reason(error_number);
    return known.empty() ? numbered(error_number) : known;
}

#ifdef _WIN32
std::string windows_error_text(unsigned long code)
{
    const std::string known = known_windows_reason(code);
    return known.empty() ? numbered(static_cast<long long>(code)) : known;
}

std::string last_system_error_reason()
{
    return known_windows_reason(GetLastError());
}
#else
std::string last_system_error_reason()
{
    return known_errno_reason(errno);
}
#endif

}  // namespace zelvor
