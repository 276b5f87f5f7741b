#pragma once

#include <QString>

class My_button;
class QWidget;

// The top of an update window page (480 x 320): its title at the top left and
// the close button (3 frames) at the top right, which is returned.
My_button *AddUpdaterPageHeader(QWidget *page, const QString &title);
