#include "legacy/windows/SideWindowFrame.h"

#include "app/helpers/KeptPictures.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QWidget>

void SideWindowFrame::Place(QWidget *window, int width, int height, const QString &title)
{
    window->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    const QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, width, height);
    window->setGeometry((area.width() - width) / 2, (area.height() - height) / 2, width, height);
    window->setWindowIcon(KeptPictures::Icon(QStringLiteral(":/images/voq/voq.ico")));
    window->setWindowTitle(title);
    ThisImageCommon::SetRoundedMask(window, 1.5);
}

QGridLayout *SideWindowFrame::Middle(QWidget *parent, QWidget **band, QWidget **leftBorder, QWidget **rightBorder)
{
    *band = new QWidget(parent);
    ThisWidgetCommon::SetBackgroundColor(*band, 255, 255, 255, 0);
    auto *grid = new QGridLayout(*band);
    ThisWidgetCommon::ZeroGridLayout(grid);
    *leftBorder = new QWidget(*band);
    *rightBorder = new QWidget(*band);
    for (QWidget *border : {*leftBorder, *rightBorder}) {
        border->setFixedWidth(1);
        ThisWidgetCommon::SetBackgroundColor(border, 178, 178, 178, 0);
    }
    grid->addWidget(*leftBorder, 0, 0);
    grid->addWidget(*rightBorder, 0, 2);
    grid->setColumnStretch(1, 1);
    return grid;
}
