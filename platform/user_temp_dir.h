#pragma once
// The folder for temporary files that belong to one user, such as the PDF
// written without --output. A fixed name in a folder every user may write to
// would lock out the next user (one run under sudo is enough) and could be
// prepared in advance by anyone.

#include <QString>

namespace zelvor {

// The system's temporary folder when only the user may write there (Windows'
// %TEMP%, a TMPDIR of the user's own); otherwise the folder "zelvor-gs1-UID"
// in it, created for the user alone (mode 0700). UserError naming the folder
// when it can't be created, or when that name holds something other than a
// real folder of the user's own that nobody else may write to.
QString user_temp_dir();

// The same rule under `base` instead of the system's temporary folder.
QString user_temp_dir_under(const QString& base);

#ifndef _WIN32
// The name of the user's own folder under a shared temporary folder.
QString user_temp_folder_name();
#endif

}  // namespace zelvor
