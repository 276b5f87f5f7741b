#pragma once

#include <QString>
#include <QWidget>

class My_button;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// A name with a small edit button beside it. The button swaps the name for a
// line edit with "保存" and "取消"; saving a changed name of 1 to 200
// characters shows it at once, turns a busy indicator (one frame every
// 200 ms) and sends signal_edit_name(old, new). The owner ends the busy state
// with stopBusy() once it has applied (or refused) the change; until then the
// indicator stands where the edit button was.
class C_Name_Edit : public QWidget
{
    Q_OBJECT

public:
    explicit C_Name_Edit(QWidget *parent);
    ~C_Name_Edit() override;

    void setupUi();
    void setName(const QString &name);
    QString name() const;
    void setEditing(bool on);
    bool isEditing() const { return m_editing; }
    void hideEditButton();
    bool commitName();
    bool isBusy() const { return m_timerId != 0; }
    int busyTimerId() const { return m_timerId; }

    QLabel *nameLabel() const { return m_name; }
    QLineEdit *lineEdit() const { return m_edit; }
    My_button *editButton() const { return m_editButton; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    My_button *busyIndicator() const { return m_busy; }

signals:
    void signal_edit_name(QString _old_printername, QString _new_printername);

public slots:
    void slot_start_edit();
    void slot_edit_printername();
    void slot_cancel_edit();
    // Ends the busy state: the timer stops, the indicator hides and the edit
    // button comes back (unless hidden by hideEditButton).
    void stopBusy();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QLabel *m_name = nullptr;
    QLineEdit *m_edit = nullptr;
    My_button *m_editButton = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    My_button *m_busy = nullptr;
    QGridLayout *m_grid = nullptr;
    bool m_editing = false;
    int m_busyFrame = 0;
    int m_timerId = 0;
    bool m_editButtonHidden = false;
};
