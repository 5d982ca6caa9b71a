#pragma once
// Helpers of the store tests (header-only, shared by the storage, layout,
// catalog and command-line tests).

#include "storage/app_state.h"
#include "storage/data_dir.h"
#include "storage/json_file.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>

#include <string>
#include <vector>

namespace zelvor::test {

// Records every file the program writes while it lives, as paths relative to `root`.
class WriteRecorder {
public:
    explicit WriteRecorder(const QString& root) : root_(root)
    {
        set_write_listener([this](const QString& path) {
            writes_.push_back(QDir(root_).relativeFilePath(path).toStdString());
        });
    }
    ~WriteRecorder() { set_write_listener({}); }
    WriteRecorder(const WriteRecorder&) = delete;
    WriteRecorder& operator=(const WriteRecorder&) = delete;

    const std::vector<std::string>& writes() const { return writes_; }
    void clear() { writes_.clear(); }

private:
    QString root_;
    std::vector<std::string> writes_;
};

inline Json fixture_json(const QString& name)
{
    return Json::parse(read_file_bytes(fixture_path(name)));
}

inline void write_text(const QString& path, const std::string& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    write_file_bytes(path, bytes);
}

// An AppState on a fresh data directory, without running the start-up.
inline AppState state_in(const TempDataDir& dir, const QString& base_dir = {})
{
    AppState state;
    state.paths = make_data_paths(dir.path(), base_dir);
    return state;
}

}  // namespace zelvor::test
