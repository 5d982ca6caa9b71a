#pragma once
// The PDF goes to a fresh file beside its target and replaces the target only
// once complete, so that a failed or cancelled run leaves the previous PDF as it was.

#include <QFile>
#include <QLockFile>
#include <QString>

#include <cstddef>
#include <memory>
#include <string>

namespace zelvor {

class PdfOutputFile {
public:
    // Removes the part files of killed runs beside the target, then creates a new,
    // uniquely named part file and its lock there; UserError when it can't.
    explicit PdfOutputFile(const QString& target_path);
    // Removes the temporary file unless commit() succeeded.
    ~PdfOutputFile();
    PdfOutputFile(const PdfOutputFile&) = delete;
    PdfOutputFile& operator=(const PdfOutputFile&) = delete;

    // UserError naming the file and the system's reason.
    void write(const char* data, std::size_t size);
    // Flushes the data to disk and renames the file over the target.
    void commit();

    const QString& target_path() const { return target_path_; }
    QString temporary_path() const { return file_.fileName(); }

private:
    [[noreturn]] void fail_writing(const std::string& reason);
    void discard();

    QString target_path_;
    QFile file_;
    std::unique_ptr<QLockFile> lock_;  // held while the part file exists
    bool committed_ = false;
};

}  // namespace zelvor
