#pragma once

#include <QString>

class My_button;
class QWidget;

// The size of an update window page.
constexpr int kUpdaterPageWidth = 480;
constexpr int kUpdaterPageHeight = 320;

// The top of an update window page (fixed at the page size): its title at the
// top left and the close button (3 frames) at the top right, which is returned.
My_button *AddUpdaterPageHeader(QWidget *page, const QString &title);
