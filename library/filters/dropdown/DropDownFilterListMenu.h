#pragma once

#include <QString>
#include <QWidget>

class DropDownFilterListMenu_ViewTable;

// The pop-up of a drop-down filter (a Qt::Popup window that closes on a click
// outside it): the entries of one filter list (195 industries, 672 cities)
// led by the all-entry (id 0). A new choice is emitted once and hides the
// pop-up; choosing the chosen entry again does nothing and leaves it open.
// The list loads at most once per value of the "UiVer_Public" counter.
class DropDownFilterListMenu : public QWidget
{
    Q_OBJECT

public:
    DropDownFilterListMenu(int listKey, QWidget *parent);

    void Refresh();
    // The all-entry becomes the chosen entry; chosen id 0; hides. Emits nothing.
    void ClearAndHide();
    void SetAllItemText(QString text);

    int ChosenId() const { return m_chosenId; }
    int LoadedVersion() const { return m_loadedVersion; }
    DropDownFilterListMenu_ViewTable *List() const { return m_list; }

signals:
    void signals_clicked_tag_changed(int id, QString name);

public slots:
    void slot_my_item_clicked(int id, QString name);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_owner = nullptr;
    QWidget *m_panel = nullptr;
    DropDownFilterListMenu_ViewTable *m_list = nullptr;
    bool m_loaded = false;
    int m_loadedVersion = -1;
    int m_chosenId = 0;
    QString m_allText = QStringLiteral("全部");
    int m_listKey = 0;
};
