#include "updater/windows/UpdaterPageHeader.h"

#include "widgets/kit/buttons/My_button.h"

#include <QLabel>

My_button *AddUpdaterPageHeader(QWidget *page, const QString &title)
{
    page->setFixedSize(kUpdaterPageWidth, kUpdaterPageHeight);
    auto *label = new QLabel(title, page);
    label->setStyleSheet(QStringLiteral("color:rgb(238,238,238);font:14px;"));
    label->setGeometry(16, 10, 200, 22);
    auto *close = new My_button(3, page);
    close->setImage(QStringLiteral(":images/new/btn_close.png"));
    close->move(page->width() - close->width() - 14, 15);
    return close;
}
