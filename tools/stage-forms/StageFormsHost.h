#pragma once

#include <QString>
#include <QWidget>

class StageLevelWidgetsContainer;
class UI_ActionMsgNotice;

// A window of the main window's size holding the real popup overlay and the
// real notice bubble. Every notice the hub sends is shown in the bubble and
// printed on standard output as a UTF-8 line ("notice|ok|text",
// "notice|error|text", "limit|kind" and "limit-read|text"; each text as
// assistive tools read it off the shown bubble), as are the tray bubbles
// ("tray|title|text") and the overlay's closing ("closed"), so a script can
// follow them.
class StageFormsHost : public QWidget
{
    Q_OBJECT

public:
    StageFormsHost();

    StageLevelWidgetsContainer *overlay() const { return m_overlay; }

public slots:
    // The hub calls the notice bubble by these names.
    void SetNoticeIcon(QString path);
    void ShowNotice(QString text, int offset);
    void ShowLimitNotice(QString kind, int offset);
    void PrintTray(int type, QString title, QString message, QString other);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void Print(const QString &line);
    // The shown bubble's accessible name (empty while it is hidden).
    QString ReadBubble() const;

    StageLevelWidgetsContainer *m_overlay = nullptr;
    UI_ActionMsgNotice *m_bubble = nullptr;
    QString m_icon;
};
