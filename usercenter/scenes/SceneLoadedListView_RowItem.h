#pragma once

#include "library/cards/VRSceneRowItemBase.h"

class My_button;

// One downloaded scene of the user centre: picture, shortened name, a badge
// of its state, open and delete on hover, and the counter of the scene's
// materials on disk. The state comes from the stored record (0 current, 1
// expired, 2 and 3 off the shelf) and, for a current one, from the disk: its
// installed package gone (4, "已被删") or still being installed (5, "准备中").
class SceneLoadedListView_RowItem : public VRSceneRowItemBase
{
    Q_OBJECT

public:
    enum Status { Normal = 0, Expired = 1, OffShelf = 2, OffShelfToo = 3, LocalDeleted = 4, Installing = 5 };

    explicit SceneLoadedListView_RowItem(QWidget *table);
    ~SceneLoadedListView_RowItem() override;

    void SetItemData(int key, ListItemDataModel item);
    // 0 hides the badge; 1 to 5 show their text; other values show it unchanged.
    void SetStatusBadge(int status);
    // True for a scene that may open (0); else the box of its state, whose OK
    // re-downloads an expired (1) or deleted (4) scene. False then.
    bool CheckCanOpen();
    // The record and both package files go.
    void DeleteScene();
    bool OnConfigInstalled(QString path);
    void SetBarPaused(bool paused);
    void SetMaterialButtonLook(bool white);

    // The box text of a state that refuses to open; empty for 0 and unknown states.
    static QString RefusalText(int status);
    // The badge text of a state; empty for 0 and unknown states.
    static QString BadgeText(int status);

    int GetStatus() const { return m_status; }
    // True while a worker still looks for the installed package of a current
    // scene: the badge and the material counter follow its answer.
    bool StatusPending() const { return m_statusLook != m_statusAnswered; }
    QLabel *Badge() const { return m_badge; }
    My_button *OpenButton() const { return m_open; }
    My_button *DeleteButton() const { return m_delete; }

public slots:
    void slot_btn_operation_clicked();
    void slot_btn_operation_delete_clicked();
    void slot_btn_operation_remark_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The re-download of a refused scene; its record goes only when a
    // download of the scene did start.
    void ReDownload();

    My_button *m_delete = nullptr;
    My_button *m_open = nullptr;
    QLabel *m_badge = nullptr;
    QString m_fullName;
    int m_status = Normal;
    // The newest look at the disk for the state, and the one answered: an
    // answer to an older one (the card shows another scene now) is dropped.
    quint64 m_statusLook = 0;
    quint64 m_statusAnswered = 0;
};
