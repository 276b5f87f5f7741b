#pragma once

#include "widgets/kit/iconlabels/IconMenuEntry.h"

#include <QString>
#include <QWidget>

// A menu entry of the older kit: an 18 x 18 icon and a plain text, 20 pixels
// high, grey when the pointer is over it. A press emits clicked().
class C_Icon_Label : public IconMenuEntry<QWidget>
{
    Q_OBJECT

public:
    explicit C_Icon_Label(const QString &text);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
