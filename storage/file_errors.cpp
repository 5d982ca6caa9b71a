#include "storage/file_errors.h"

#include <cerrno>

namespace zelvor {

namespace {

std::string known_system_error_text(int error_number)
{
    switch (error_number) {
    case ENOSPC: return "brak miejsca na dysku";
#ifdef EDQUOT
    case EDQUOT: return "wyczerpany przydział miejsca na dysku";
#endif
    case EACCES:
    case EPERM: return "brak uprawnień";
    case EROFS: return "dysk jest tylko do odczytu";
    case ENOENT: return "plik lub katalog nie istnieje";
    case ENOTDIR: return "część ścieżki nie jest katalogiem";
    case EISDIR: return "to jest katalog, a nie plik";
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

}  // namespace

std::string system_error_text(int error_number)
{
    const std::string known = known_system_error_text(error_number);
    return known.empty() ? "błąd systemu nr " + std::to_string(error_number) : known;
}

std::string file_error_text(const QFileDevice& file)
{
    const int error_number = errno;
    switch (file.error()) {
    case QFileDevice::NoError:
    case QFileDevice::ReadError:
    case QFileDevice::WriteError:
    case QFileDevice::OpenError:
    case QFileDevice::ResourceError:
    case QFileDevice::PermissionsError:
    case QFileDevice::RenameError:
    case QFileDevice::UnspecifiedError:
        if (const std::string known = known_system_error_text(error_number); !known.empty())
            return known;
        break;
    default:
        break;
    }
    switch (file.error()) {
    case QFileDevice::ReadError: return "błąd odczytu";
    case QFileDevice::WriteError: return "błąd zapisu";
    case QFileDevice::FatalError: return "poważny błąd systemu plików";
    case QFileDevice::ResourceError: return "brak miejsca na dysku lub innych zasobów systemu";
    case QFileDevice::OpenError: return "nie można otworzyć pliku";
    case QFileDevice::AbortError: return "operacja przerwana";
    case QFileDevice::TimeOutError: return "przekroczony czas operacji";
    case QFileDevice::RemoveError: return "nie można usunąć pliku";
    case QFileDevice::RenameError: return "nie można zamienić pliku";
    case QFileDevice::PositionError: return "błąd pozycji w pliku";
    case QFileDevice::ResizeError: return "nie można zmienić rozmiaru pliku";
    case QFileDevice::PermissionsError: return "brak uprawnień";
    case QFileDevice::CopyError: return "nie można skopiować pliku";
    case QFileDevice::NoError:
    case QFileDevice::UnspecifiedError: break;
    }
    return "nieznany błąd systemu";
}

}  // namespace zelvor
