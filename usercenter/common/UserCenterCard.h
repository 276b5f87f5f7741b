#pragma once

#include <QString>

class My_button;
class QLabel;
class QWidget;

// What the cards of "我的素材库" (a group, a material of an open group) make
// alike: the buttons on the top corner of the card's picture, shown only while
// the pointer is over the card, and the name line.
namespace UserCenterCard {

// A two-frame button on card with its picture and tool tip, hidden and above
// what the card holds so far; the card places it.
My_button *CornerButton(QWidget *card, const QString &picture, const QString &toolTip);

// The name cut to chars characters, the whole of it as the tool tip.
void ShowName(QLabel *label, const QString &name, int chars);

} // namespace UserCenterCard
