#pragma once
// The one way this program replaces a file: the bytes go to a fresh part file
// in the target's folder, are synced to disk, and the part file is renamed over
// the target; a crash, a full disk or a cancelled run leaves the old file as it was.
//
// Not QSaveFile: it ignores a failed sync (and on some platforms has none), so a
// commit it reports could still be lost on a power cut, and it never syncs the
// folder that holds the renamed entry. Here a failed sync is a failed write.

#include <QFile>
#include <QString>

#include <cstddef>
#include <stdexcept>

namespace zelvor {

// Why a replacement failed; callers word the message the operator reads.
class AtomicFileError : public std::runtime_error {
public:
    enum class Stage { create, write, replace };
    AtomicFileError(Stage stage, const QString& reason, bool target_in_use = false);

    Stage stage() const { return stage_; }
    // The system's reason, as the operator can read it.
    const QString& reason() const { return reason_; }
    // The target is held open by another program (Windows refuses to replace it).
    bool target_in_use() const { return target_in_use_; }

private:
    Stage stage_;
    QString reason_;
    bool target_in_use_;
};

class AtomicFile {
public:
    // Creates a new, uniquely named part file beside `target_path`.
    explicit AtomicFile(const QString& target_path);
    // Removes the part file unless commit() succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(const char* data, std::size_t size);
    // For writers that take a device (QImage::save); check with check_device().
    QIODevice& device() { return file_; }
    // Throws when a write through device() failed.
    void check_device();
    // Flushes, syncs, closes and renames the part file over the target.
    void commit();
    // Removes the part file now (also done by the destructor).
    void discard();

    const QString& target_path() const { return target_path_; }
    QString part_path() const { return file_.fileName(); }

private:
    [[noreturn]] void fail(AtomicFileError::Stage stage, const QString& reason, bool target_in_use = false);

    QString target_path_;
    QFile file_;
    bool committed_ = false;
};

// Replaces `path` with `bytes` in one step.
void replace_file_contents(const QString& path, const char* data, std::size_t size);

}  // namespace zelvor
