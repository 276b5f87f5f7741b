/*
 * Helpers that give cards their corner buttons and shortened name lines, while the calling card
 * keeps control of placing and showing them.
 */
#include "usercenter/common/UserCenterCard.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"

#include <QLabel>

namespace UserCenterCard {

My_button *CornerButton(QWidget *card, const QString &picture, const QString &toolTip)
{
    auto *button = new My_button(2, card);
    button->setImage(picture);
    button->setToolTip(toolTip);
    // An explicit hide keeps the button hidden when the card itself is shown, until the card shows
    // the button.
    button->hide();
    button->raise();
    return button;
}

void ShowName(QLabel *label, const QString &name, int chars)
{
    label->setText(ThisStringCommon::ElideChars(name, 0, chars));
    label->setToolTip(ThisWidgetCommon::PlainToolTip(name));
}

} // namespace UserCenterCard
