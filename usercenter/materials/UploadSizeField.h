#pragma once

#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QString>

// A length or width field of the material upload forms: whole millimetres,
// up to eight digits, with the placeholder shown while it is empty.
inline FormMyDialog_LineEdit_C *NewWholeSizeField(const QString &placeholder, QWidget *parent)
{
    auto *field = new FormMyDialog_LineEdit_C(90, 35, parent);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]+"), field));
    field->setMaxLength(8);
    field->setPlaceholderText(placeholder);
    return field;
}
