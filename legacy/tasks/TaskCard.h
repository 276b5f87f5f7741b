#pragma once

#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QPointer>

class QGridLayout;
class QLabel;

// What the task pages' cards share: a white card of 170 x 200 with a
// bordered square picture fetched through the task picture folder, and a
// widget over the picture shown while the pointer is on the card.
class TaskCard : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    // boxSide: the picture's box; pictureSide and border: its label.
    TaskCard(QWidget *table, int boxSide, int pictureSide, const char *border);

    // The card's picture through the task picture folder.
    void LoadPicture(const QString &text);

    QLabel *PictureLabel() const { return m_picture; }
    bool IsDownloading() const { return m_downloader != nullptr; }

public slots:
    // The fetched picture, shown.
    virtual void Slot_head_pic_loaded(QString path);

protected:
    // Shown under the pointer; a child of the picture box.
    void SetHoverWidget(QWidget *widget) { m_hover = widget; }
    QWidget *PictureBox() const { return m_pictureBox; }

    void enterEvent(QEvent *event) override;
    // Also called with a null event when another card is chosen.
    void leaveEvent(QEvent *event) override;

    QGridLayout *m_grid = nullptr;
    QWidget *m_table = nullptr;

private:
    QGridLayout *m_pictureGrid = nullptr;
    QWidget *m_pictureBox = nullptr;
    QLabel *m_picture = nullptr;
    QWidget *m_hover = nullptr;
    QPointer<UtilityLoopDownloader> m_downloader;
};
