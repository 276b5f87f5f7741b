#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;

// The frame of the popup forms that the popup overlay shows, one at a time,
// over the main window: a key name (by which refreshes address the form), a
// fixed size and six hooks. The overlay makes each form on first use, refreshes
// it through Slot_ReloadThisUI (every form hears every refresh and acts only on
// its own key) and hides itself when the form emits signal_close_clicked().
// Abstract: FormMyDialogTypeA and FormMyDialogTypeB are the ready frames; the
// sibling tool's introduction derives from this class directly.
class FormMyDialogBase : public QWidget
{
    Q_OBJECT

public:
    // No parent and no window flags: the form becomes the overlay's child when
    // the overlay puts it into its grid. The host is only kept.
    FormMyDialogBase(int width, int height, QWidget *host);

    QString GetKeyName() const { return m_keyName; }
    int GetFormWidth() const { return m_width; }
    int GetFormHeight() const { return m_height; }
    QWidget *GetHost() const { return m_host; }
    QGridLayout *GetGrid() const { return m_grid; }

    // Builds the frame.
    virtual void setupUi() = 0;
    // Refills the form (a refresh of its own key).
    virtual void reloadUi() = 0;
    // Validates and submits; the form closes itself when it wants to.
    virtual void onOkClicked() = 0;

signals:
    // Asks the host to close the form.
    void signal_close_clicked();

public slots:
    virtual void Slot_ReloadThisUI(QString ui_key_name, QString str_json) = 0;
    virtual void slot_btn_window_close_clicked() = 0;
    virtual void slot_btn_window_mbtn_ok_clicked() = 0;

protected:
    QString m_keyName;
    QWidget *m_host = nullptr;
    QGridLayout *m_grid = nullptr;
    int m_width = 0;
    int m_height = 0;
};
