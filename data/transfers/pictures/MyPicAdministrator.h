#pragma once

#include "data/transfers/pictures/PicAdministrator.h"

#include <QFileInfo>

// The picture janitor of the SketchUp catalogue: at start it lists the
// pictures of the cache, keeps the 1000 most recently modified and deletes the
// rest.
class MyPicAdministrator : public PicAdministrator
{
    Q_OBJECT
public:
    MyPicAdministrator() = default;

    // Appends the pictures (complete suffix containing "png" or "jpg") below
    // the folder that belong to the cache; symbolic links are not followed.
    void ScanFolder(const QString &folder, QList<QFileInfo> &files);

protected:
    void LoadCurrentQueue() override;
};
