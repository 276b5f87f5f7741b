#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QGridLayout;

// The popup overlay of the main window (UI id 90004): a dark, translucent
// veil over the whole panel that shows one popup form at a time, centred with
// at least 30 pixels of veil at its sides. The material centre's detail
// popup is centred in the part right of the centre's category panel, which
// stays in sight (centred in the whole panel it would lie over the panel's
// second column). Forms are named by key (17 keys);
// each is made on first use and kept until the program ends. Pages ask the UI
// hub; its Signal_ShowFormOnStageLevelByKeyName reaches this overlay queued,
// after the asking handler has returned. Before a form shows, every form made
// so far hears the refresh (key, text) and acts only on its own key. A form's
// signal_close_clicked() hides the overlay and leaves the form as it is.
// Pressing on the veil and moving drags the main window.
class StageLevelWidgetsContainer : public QWidget
{
    Q_OBJECT

public:
    explicit StageLevelWidgetsContainer(QWidget *parent);

    // The 17 keys, sorted.
    QStringList FormKeys() const { return m_formTable.keys(); }
    // The form of a key once made; null before and for unknown keys.
    QWidget *GetForm(const QString &key) const { return m_formTable.value(key, nullptr); }

signals:
    void Signal_FreshWidgetsUI(QString key_name, QString str_json_data);

public slots:
    // ShowOnlyForm, then the overlay shows (also for an unknown key: with the
    // form shown last, or empty).
    void Slot_ShowFormOnStageLevelByKeyName(QString _form_key_name, QString str_json_data);
    void Slot_CloseStageLevelWidgetsContainer();

protected:
    void InitFormTable();
    // The key's form (made first when needed) gets the refresh and shows;
    // every other form made so far hides. An unknown key changes nothing.
    void ShowOnlyForm(const QString &key, const QString &args);
    void CreateFormByKeyName(const QString &key);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *MakeForm(const QString &key);
    // Where the shown form goes: centred in the whole overlay, or right of
    // what it must leave in sight (KeptLeft).
    void PlaceForm();
    // The overlay's x up to which the shown form leaves the page in sight: the
    // right edge of the shown material category panel for the material
    // centre's detail popup, else 0.
    int KeptLeft() const;

    QGridLayout *m_grid = nullptr;
    QWidget *m_window = nullptr;
    QMap<QString, QWidget *> m_formTable;
    QString m_shownKey;
};
