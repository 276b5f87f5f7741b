#pragma once

#include "data/records/ListItemDataModel.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QPointer>
#include <QString>

#include <json/value.h>

class Clickable_QLabel;
class MyButtonAlphaBack;
class QGridLayout;
class QLabel;
class QProgressBar;
class SceneMaterialCounter;

// What a scene card of the scene library and one of the user centre's
// downloaded scenes share: the picture (the first of the scene's list, from
// the picture cache or fetched into it), the shortened name, the scene's
// package and record, the click that opens the scene's detail, and the
// counter of the scene's materials on disk whose click fetches the missing
// ones. Each card lays these out and adds its own buttons and states.
class VRSceneRowItemBase : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    enum { Width = 206, Height = 178, PictureWidth = 173, PictureHeight = 138 };

    ~VRSceneRowItemBase() override;

    // The first picture of a comma-separated list (after base), from the
    // picture cache or fetched into it.
    void LoadPicture(QString pictures, QString base);
    // The record's "pic" list (comma-separated addresses); empty when it has
    // none. Any thread: a list's load reads it as its rows come.
    static QString PicturesOf(const ListItemDataModel &item);
    // Asks for the first picture of the record's "pic" list ahead of the
    // rest of the card (its download runs meanwhile); ReadScene of a record
    // with the same list then leaves the picture as it is.
    void AskPicture(const QString &pictures);
    // Shows the picture being fetched when it has already been decoded from
    // its download (its end not yet told to the card): the card's first
    // paint then holds it. Otherwise it is shown as soon as it is decoded,
    // not when the downloader's end reaches the card.
    void ShowPictureIfDecoded();
    // "已下载素材(n/m)", once a worker has counted the files on disk.
    void UpdateMaterialCounter();
    void StartMaterialDownload();

    int SceneId() const { return m_sceneId; }
    QString PackageUrl() const { return m_packageUrl; }
    QString ConfigUrl() const;
    QLabel *NameLabel() const { return m_name; }
    Clickable_QLabel *Picture() const { return m_picture; }
    MyButtonAlphaBack *MaterialButton() const;
    QProgressBar *MaterialBar() const;
    bool MaterialsDownloading() const;

signals:
    void signal_this_clicked(int, QString);

public slots:
    virtual void slot_this_clicked();
    void Slot_head_pic_loaded(QString path);
    void slot_btn_down_mat_clicked();
    void slot_FileFinishedloading(int index, bool ok);
    void slot_OtherPlanOneMatLoad();

protected:
    // Sizes the card and makes its picture and name label (nameStyle is the
    // label's style sheet), as a child of parent when given.
    VRSceneRowItemBase(QWidget *table, const QString &nameStyle, QWidget *parent = nullptr);

    // The counter of the scene's materials, over the picture; its button and
    // finished files reach this card's slots.
    void MakeMaterialCounter();
    // The name (shown shortened, whole in the tool tip), the record, and from
    // its JSON the package, the materials' config and the picture (the
    // default one when the scene has none). False for a record that is no
    // JSON object: the card then keeps only its name.
    bool ReadScene(const ListItemDataModel &item, const QString &shownName, Json::Value *scene);

    QWidget *m_table = nullptr;
    // Made by each card, which lays out the picture and the name its own way.
    QGridLayout *m_grid = nullptr;
    QLabel *m_name = nullptr;
    Clickable_QLabel *m_picture = nullptr;
    // Lives while a picture is fetched.
    QPointer<UtilityLoopDownloader> m_picLoader;
    // The "pic" list AskPicture asked for; null when none was asked.
    QString m_askedPictures;
    // The cache file of the picture being fetched, and the one shown ahead
    // of its downloader's end (whose report then only lets the downloader go).
    QString m_fetchedPicture;
    QString m_shownAhead;
    // The cache file of the picture the card shows now.
    QString m_picturePath;
    int m_sceneId = 0;
    // The record as the list gave it: the detail popup's argument.
    QString m_sceneJson;
    QString m_packageUrl;
    SceneMaterialCounter *m_materials = nullptr;
};
