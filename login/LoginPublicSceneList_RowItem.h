#pragma once

#include "data/records/ListItemDataModel.h"
#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QPointer>

class Clickable_QLabel;
class QGridLayout;
class QLabel;
#include "data/transfers/loops/UtilityLoopDownloader.h"

// One public scene card beside the login form: the scene's first picture
// (from the local picture cache, else a placeholder until it is fetched) and
// its title cut to 22 width units. Presses and releases also reach the
// widgets that hold the list.
class LoginPublicSceneList_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    explicit LoginPublicSceneList_RowItem(QWidget *table);
    ~LoginPublicSceneList_RowItem() override;

    void SetItemData(ListItemDataModel item, int key);
    // Shows the first address of the comma-separated list (after prefix).
    void LoadPicture(QString pictures, QString prefix);

    int SceneId() const { return m_sceneId; }
    Clickable_QLabel *Picture() const { return m_picture; }
    QLabel *Title() const { return m_title; }
    bool HasDownloader() const { return m_loader != nullptr; }

public slots:
    void Slot_head_pic_loaded(QString path);

private:
    ListItemDataModel m_item;
    int m_sceneId = 0;
    QGridLayout *m_grid = nullptr;
    Clickable_QLabel *m_picture = nullptr;
    QLabel *m_title = nullptr;
    QPointer<UtilityLoopDownloader> m_loader;
    // The cache file of the picture this card shows now: a download of an
    // earlier item's picture that ends later is not shown.
    QString m_path;
};
