#include "platform/system_opener.h"

#include <QStandardPaths>

namespace zelvor {

std::string missing_system_opener_note()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return {};
#else
    if (!QStandardPaths::findExecutable("xdg-open").isEmpty())
        return {};
    return "Brak programu xdg-open (pakiet xdg-utils), którym system otwiera pliki i foldery: zainstaluj go.";
#endif
}

}  // namespace zelvor
