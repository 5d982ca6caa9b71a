#pragma once
// The question before a print whose SSCCs are partly or wholly issued already:
// the register's facts, and three ways on. Printing from the next free serial
// is the default, so that Enter never reissues an SSCC.

#include "app/sscc_register.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace zelvor {

inline constexpr const char* TAKEN_RANGE_BOX_TITLE = "SSCC już wydrukowane";
inline constexpr const char* TAKEN_RANGE_NEXT_FREE_TEXT = "Drukuj od następnego wolnego";
inline constexpr const char* TAKEN_RANGE_REISSUE_TEXT = "Drukuj te same SSCC";
inline constexpr const char* TAKEN_RANGE_CANCEL_TEXT = "Anuluj";

// The box with the facts in `text`; its buttons are named taken_range_next_free,
// taken_range_reissue and taken_range_cancel. Escape and the title bar's close cancel.
QMessageBox* make_taken_range_box(QWidget* parent, const QString& text);
// The answer of a box that has been closed.
TakenRangeChoice taken_range_choice(const QMessageBox& box);
// Shows the box modally and returns the operator's answer.
TakenRangeChoice ask_with_taken_range_box(QWidget* parent, const QString& text);

}  // namespace zelvor
