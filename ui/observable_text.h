#pragma once
// A text value that tells its observers about every write, also when the
// value stays the same; observers run inside the write.

#include <QObject>
#include <QString>

#include <string>

namespace zelvor {

class ObservableText : public QObject {
    Q_OBJECT
public:
    explicit ObservableText(const QString& value = {}, QObject* parent = nullptr);

    const QString& value() const { return value_; }
    std::string text() const { return value_.toStdString(); }
    void set(const QString& value);
    void set(const std::string& value) { set(QString::fromStdString(value)); }

signals:
    void changed(const QString& value);

private:
    QString value_;
};

}  // namespace zelvor
