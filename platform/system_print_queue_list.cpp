#include "platform/system_print_queue.h"

#include <QPrinterInfo>

namespace zelvor {

QStringList list_system_print_queues()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.sort(Qt::CaseInsensitive);
    return names;
}

}  // namespace zelvor
