#pragma once

#include "legacy/albums/square/MainPageIndexCollectionsObjects.h"

// The album models page of the album square's top page: the same page without
// the creator link and its "/".
class TopPageIndexCollectionsObjects : public MainPageIndexCollectionsObjects
{
    Q_OBJECT

public:
    explicit TopPageIndexCollectionsObjects(QWidget *parent);
};
