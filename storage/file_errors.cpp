#include "storage/file_errors.h"

#include "platform/system_errors.h"

namespace zelvor {

std::string file_error_text(const QFileDevice& file)
{
    const std::string system_reason = last_system_error_reason();
    switch (file.error()) {
    case QFileDevice::NoError:
    case QFileDevice::ReadError:
    case QFileDevice::WriteError:
    case QFileDevice::OpenError:
    case QFileDevice::ResourceError:
    case QFileDevice::PermissionsError:
    case QFileDevice::RenameError:
    case QFileDevice::UnspecifiedError:
        if (!system_reason.empty())
            return system_reason;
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
