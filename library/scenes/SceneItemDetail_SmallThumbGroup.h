#pragma once

#include <QMap>
#include <QStringList>
#include <QWidget>

class My_button_Style_B;
class QGridLayout;
class SceneItemDetail_SmallThumbQlabel;

// The strip of the scene detail popup: three thumbnails of a scene's
// pictures between a previous and a next button. The chosen thumbnail is
// framed, and every move reports the chosen picture's address.
class SceneItemDetail_SmallThumbGroup : public QWidget
{
    Q_OBJECT

public:
    enum { Slots = 3 };

    explicit SceneItemDetail_SmallThumbGroup(QWidget *parent);

    // The first picture chosen, the first three shown.
    void SetPictures(QStringList urls);

    QStringList Pictures() const { return m_urls; }
    int SelectedSlot() const { return m_selected; }
    int FirstShown() const { return m_first; }
    int ShownSlots() const { return m_shown; }
    SceneItemDetail_SmallThumbQlabel *Thumb(int slot) const { return m_thumbs.value(slot, nullptr); }
    My_button_Style_B *PreviousButton() const { return m_prev; }
    My_button_Style_B *NextButton() const { return m_next; }

signals:
    void signal_current_pic(QString url);

public slots:
    void slot_btn_prev_click();
    void slot_btn_next_click();
    void slot_thumb_item_click(int slot);

private:
    void Refresh();

    QGridLayout *m_grid = nullptr;
    My_button_Style_B *m_prev = nullptr;
    My_button_Style_B *m_next = nullptr;
    QMap<int, SceneItemDetail_SmallThumbQlabel *> m_thumbs;
    QStringList m_urls;
    int m_selected = 0;
    int m_first = 0;
    int m_shown = Slots;
};
