#pragma once
// Formats written to a file instead of a printer: a .zpl path, also a printer
// share's spool folder (\\server\share\x.zpl). Appended, never replaced: a
// file that a spooler has not taken yet still holds an earlier job, and a
// replace (a new file renamed over it) would lose that job without a word.

#include <QFile>
#include <QString>

#include <string>

namespace zelvor {

class ZplSpoolFile {
public:
    // Opens for appending, creating the file when missing; UserError naming it when
    // that fails or when the path names something else than a regular file (a pipe, a device).
    explicit ZplSpoolFile(const QString& path);
    // Appends one format and hands it to the system; UserError naming the file when that fails.
    void append(const std::string& bytes);
    // Closes; UserError naming the file when what was appended could not be written.
    void close();

private:
    QString path_;
    QFile file_;
};

}  // namespace zelvor
