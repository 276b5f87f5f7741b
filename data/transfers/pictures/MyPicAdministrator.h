#pragma once

#include "data/transfers/pictures/PicAdministrator.h"

// The picture janitor of the SketchUp catalogue: at start it lists the
// pictures of the cache, keeps the 1000 most recently modified and deletes the
// rest (on its worker, see PicAdministrator).
class MyPicAdministrator : public PicAdministrator
{
    Q_OBJECT
public:
    MyPicAdministrator() = default;
};
