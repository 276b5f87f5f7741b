#pragma once

#include "widgets/kit/windows/WidgetAlphaBase.h"

#include <QMap>
#include <QPoint>
#include <QString>

class My_button;
class QGridLayout;
class QLabel;
class QPropertyAnimation;

// The main window's fading notice bubble (UI id 90003): either a short text
// with an icon on a dark band (mode 1), or one of three pictures telling the
// user that a limit was reached (mode 2: "matLimite", "sceneLimite",
// "matLimite_VIP"), each with a clickable spot that opens the customer-service
// chat. Centred in its host (the main window) with a horizontal offset; each
// show brightens, stays and dims (2000 ms for a text, 5000 ms for a picture)
// and ends hidden. Made once by the main window, hidden at first; the UI hub
// drives it by name (SetNoticeIcon, ShowNotice, ShowLimitNotice). The band,
// icon, text and picture are widgets of its content (WidgetAlphaBase), whose
// picture fades; the link spot lies on the notice itself, over the picture.
// For assistive tools the notice is an alert whose name and description are
// what it shows (the text, or the words of the limit picture), and each show
// sends the alert event, as a screen reader expects of a passing message.
class UI_ActionMsgNotice : public WidgetAlphaBase
{
    Q_OBJECT

public:
    enum { TextFadeMs = 2000, LimitFadeMs = 5000, MinWidth = 256, MaxWidth = 850, Height = 80 };

    UI_ActionMsgNotice(QWidget *host, int hostWidth, int hostHeight);

    // The picture, link spot and words of a limit kind; any unknown kind
    // reads as "matLimite". The words are those drawn in the picture.
    struct LimitLook {
        QString picture;
        QPoint link;
        QString text;
    };
    static LimitLook LimitLookOf(const QString &kind);
    // The address the link spot opens: the chat page with the configured
    // customer-service account.
    static QString ChatUrl();

    QWidget *panel() const { return m_panel; }
    QWidget *backing() const { return m_backing; }
    QWidget *icon() const { return m_icon; }
    QLabel *textLabel() const { return m_text; }
    QWidget *picture() const { return m_picture; }
    My_button *linkButton() const { return m_link; }
    QString iconPath() const { return m_iconPath; }
    QString picturePath() const { return m_picturePath; }

public slots:
    void ShowNotice(QString text, int xOffset);
    void ShowLimitNotice(QString kind, int xOffset);
    void SetNoticeIcon(QString path);
    void ShowMode(int mode);
    void Slot_opacity_animation_finished();
    void Slot_ql_mode_pic_clicked();

private:
    void BuildNotice();
    void PlaceAndFade(int xOffset, int durationMs);

    QWidget *m_host = nullptr;
    QGridLayout *m_outerGrid = nullptr;
    QGridLayout *m_panelGrid = nullptr;
    QGridLayout *m_backingGrid = nullptr;
    QWidget *m_panel = nullptr;
    QWidget *m_backing = nullptr;
    QWidget *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QWidget *m_picture = nullptr;
    My_button *m_link = nullptr;
    int m_hostWidth = 0;
    int m_hostHeight = 0;
    QMap<int, QWidget *> m_modes;
    QString m_iconPath;
    QString m_picturePath;
};
