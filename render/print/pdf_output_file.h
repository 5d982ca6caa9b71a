#pragma once
// The PDF goes to a fresh file beside its target and replaces the target only
// once complete, so that a failed or cancelled run leaves the previous PDF as it was.

#include "storage/atomic_file.h"

#include <QString>

#include <cstddef>

namespace zelvor {

class PdfOutputFile {
public:
    // Creates a new, uniquely named file in the target's folder; UserError when it can't.
    explicit PdfOutputFile(const QString& target_path);
    PdfOutputFile(const PdfOutputFile&) = delete;
    PdfOutputFile& operator=(const PdfOutputFile&) = delete;

    // UserError naming the file and the system's reason.
    void write(const char* data, std::size_t size);
    // Flushes the data to disk and renames the file over the target.
    void commit();

    const QString& target_path() const { return file_.target_path(); }
    QString temporary_path() const { return file_.part_path(); }

private:
    static AtomicFile open(const QString& target_path);

    AtomicFile file_;
};

}  // namespace zelvor
