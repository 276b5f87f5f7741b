#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QGridLayout;

// The popup overlay of the main window: a dark veil over the whole panel that
// shows one popup form at a time, centred. Forms are named by key; each is
// made on first use and kept. Pages ask the UI hub for a form; the hub's
// Signal_ShowFormOnStageLevelByKeyName reaches this overlay, which makes the
// form when needed, refreshes it with the argument text and shows it alone.
// A form's signal_close_clicked() hides the overlay. Registered with the UI
// hub under UI id 90004.
class StageLevelWidgetsContainer : public QWidget
{
    Q_OBJECT

public:
    explicit StageLevelWidgetsContainer(QWidget *parent);

    // The form of a key once made; null before and for unknown keys.
    QWidget *GetForm(const QString &key) const { return formTable.value(key, nullptr); }

signals:
    void Signal_FreshWidgetsUI(QString key_name, QString str_json_data);

public slots:
    void Slot_ShowFormOnStageLevelByKeyName(QString _form_key_name, QString str_json_data);
    void Slot_CloseStageLevelWidgetsContainer();

protected:
    void InitFormTable();
    // Shows the key's form (made first when needed) and hides every other.
    void ShowOnlyForm(const QString &key, const QString &args);
    void CreateFormByKeyName(const QString &key);

    // The veil keeps the pointer's events from the page below it.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QGridLayout *grid = nullptr;
    QMap<QString, QWidget *> formTable;  // key -> form, null until made
};
