#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class Clickable_QLabel;
class QScrollArea;
class QVBoxLayout;

// The pop-up list of a drop-down filter (a Qt::Popup window that closes when
// the user clicks outside it): the values of one filter list of the scene
// driver (672 cities, 195 industries), led by the all-entry (id 0). A new
// choice is emitted once with signals_clicked_tag_changed(id, name) and hides
// the pop-up; choosing the chosen entry again does nothing. The list is read
// at most once per sign-in (the public UI version).
//
// This least form builds its entries on the GUI thread from the values the
// driver already holds; the list's worker-thread form comes with the scene
// library page's filters.
class DropDownFilterListMenu : public QWidget
{
    Q_OBJECT

public:
    DropDownFilterListMenu(int listKey, QWidget *parent);

    // Reloads the values when "UiVer_Public" grew since the last load.
    void Refresh();
    // The all-entry becomes the chosen entry; hides without emitting.
    void ClearAndHide();
    void SetAllItemText(QString text);

    int chosenId() const { return m_chosenId; }
    // The shown entries as (id, name), the all-entry first.
    QList<QPair<int, QString>> entries() const { return m_entries; }
    // Clicks the entry at the position (tests, the screenshot script's road).
    void ChooseEntryAt(int index);

signals:
    void signals_clicked_tag_changed(int id, QString name);

public slots:
    void slot_my_item_clicked(int id, QString name);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildEntries();
    void ApplyLooks();

    QWidget *m_owner = nullptr;
    QWidget *m_panel = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rows = nullptr;
    bool m_loaded = false;
    int m_loadedVersion = -1;
    int m_chosenId = 0;
    QString m_allText = QString::fromUtf8("全部");
    int m_listKey = 0;
    QList<QPair<int, QString>> m_entries;
    QList<Clickable_QLabel *> m_labels;
};
