#pragma once

#include "widgets/kit/iconlabels/IconMenuEntry.h"

#include <QPushButton>
#include <QString>

// C_Icon_Label as a push button: an 18 x 18 icon and a plain text. The
// button's own click handling never runs: a press emits clicked() at once.
class C_Icon_Button : public IconMenuEntry<QPushButton>
{
    Q_OBJECT

public:
    explicit C_Icon_Button(const QString &text);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
