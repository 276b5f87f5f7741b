#pragma once

#include "legacy/bars/MainMiddleTop.h"

// The title strip "全部相册" of the album square's top page, with the strip's
// right-hand picture.
class TopPageIndexCollections_Top : public MainMiddleTop
{
    Q_OBJECT

public:
    explicit TopPageIndexCollections_Top(QWidget *parent);

    QWidget *Picture() const { return m_picture; }

private:
    QWidget *m_picture = nullptr;
};
