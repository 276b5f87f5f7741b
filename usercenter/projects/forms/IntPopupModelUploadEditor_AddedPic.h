#pragma once

#include <QMap>
#include <QStringList>
#include <QWidget>

#include <json/value.h>

class IntPopupModelUploadEditor_AddedPic_Item;
class MyButtonAlphaBack;
class QGridLayout;

// The three picture slots at the bottom of the scene publishing form. The
// form reads the chosen pictures as one text, the slots' paths joined by "|"
// (an empty slot "", a removed picture "del"); the first becomes the scene's
// main picture. The strip itself uploads nothing.
class IntPopupModelUploadEditor_AddedPic : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSlots = 3;

    explicit IntPopupModelUploadEditor_AddedPic(QWidget *parent);

    void ClearPictures();
    QString GetPicturePaths() const;
    // Fills the slots from the first on; paths past the last slot are left out.
    void SetLocalPictures(const QStringList &paths);
    // The slot of each element's index shows "urlPrefix" + "thumb" (at most three).
    void SetWebPictures(const Json::Value &pictures);
    IntPopupModelUploadEditor_AddedPic_Item *Slot(int index) const { return pic_slots.value(index); }

private:
    void setupUi();

    QGridLayout *layout = nullptr;
    QGridLayout *tray_layout = nullptr;
    MyButtonAlphaBack *mbtn_upload_preview = nullptr;
    QWidget *tray = nullptr;
    QMap<int, IntPopupModelUploadEditor_AddedPic_Item *> pic_slots;
    QWidget *owner = nullptr;
};
