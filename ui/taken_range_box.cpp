#include "ui/taken_range_box.h"

#include <QPushButton>

#include <memory>

namespace zelvor {

QMessageBox* make_taken_range_box(QWidget* parent, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Question, QString::fromUtf8(TAKEN_RANGE_BOX_TITLE), text,
                                QMessageBox::NoButton, parent);
    box->setObjectName("taken_range_box");
    QPushButton* next_free = box->addButton(QString::fromUtf8(TAKEN_RANGE_NEXT_FREE_TEXT), QMessageBox::AcceptRole);
    next_free->setObjectName("taken_range_next_free");
    QPushButton* reissue = box->addButton(QString::fromUtf8(TAKEN_RANGE_REISSUE_TEXT), QMessageBox::DestructiveRole);
    reissue->setObjectName("taken_range_reissue");
    QPushButton* cancel = box->addButton(QString::fromUtf8(TAKEN_RANGE_CANCEL_TEXT), QMessageBox::RejectRole);
    cancel->setObjectName("taken_range_cancel");
    box->setDefaultButton(next_free);
    box->setEscapeButton(cancel);
    return box;
}

TakenRangeChoice taken_range_choice(const QMessageBox& box)
{
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr)
        return TakenRangeChoice::cancel;
    if (clicked->objectName() == "taken_range_next_free")
        return TakenRangeChoice::next_free_serial;
    if (clicked->objectName() == "taken_range_reissue")
        return TakenRangeChoice::reissue;
    return TakenRangeChoice::cancel;
}

TakenRangeChoice ask_with_taken_range_box(QWidget* parent, const QString& text)
{
    const std::unique_ptr<QMessageBox> box(make_taken_range_box(parent, text));
    box->exec();
    return taken_range_choice(*box);
}

}  // namespace zelvor
