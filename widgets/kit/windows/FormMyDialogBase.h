#pragma once

#include <QString>
#include <QWidget>

// The frame of the popup forms of the popup overlay: a form of a fixed width
// and height with a key name (set by the subclass, the overlay's name for
// it). The subclass builds its widgets in setupUi, which its constructor
// calls, and refreshes them in reloadUi. The overlay hides itself on
// signal_close_clicked() and refreshes a form through Slot_ReloadThisUI.
class FormMyDialogBase : public QWidget
{
    Q_OBJECT

public:
    FormMyDialogBase(int width, int height, QWidget *parent);

    QString GetKeyName() const { return keyName; }
    int GetFormWidth() const { return formWidth; }
    int GetFormHeight() const { return formHeight; }

    virtual void setupUi();
    virtual void reloadUi();
    virtual void onOkClicked();

signals:
    void signal_close_clicked();

public slots:
    // A refresh for this form's key reloads it; other keys are not its own.
    virtual void Slot_ReloadThisUI(QString key, QString args);
    virtual void slot_btn_window_close_clicked();
    virtual void slot_btn_window_mbtn_ok_clicked();

protected:
    int formWidth;
    int formHeight;
    QString keyName;
};
