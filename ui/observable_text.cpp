/*
 * Stores the text before emitting changed, so an observer calling value() sees the new one.
 */
#include "ui/observable_text.h"

namespace zelvor {

ObservableText::ObservableText(const QString& value, QObject* parent) : QObject(parent), value_(value) {}

void ObservableText::set(const QString& value)
{
    value_ = value;
    emit changed(value_);
}

}  // namespace zelvor
