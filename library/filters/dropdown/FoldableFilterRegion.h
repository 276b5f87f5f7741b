#pragma once

#include <QString>
#include <QWidget>

class FoldableFilterRegion_ViewTable;
class QGridLayout;

// The white panel of the region filter: "全国" and the regions of the city
// list, opened under its button (FoldableFilterRegion_Btn). A new choice is
// reported and hides the panel.
class FoldableFilterRegion : public QWidget
{
    Q_OBJECT

public:
    FoldableFilterRegion(int listKey, QWidget *parent);

    // Loads the list once per sign-in ("UiVer_Public"); the choice goes back to 0.
    void Refresh();
    // Shows "全国" chosen again and hides the panel; reports nothing.
    void ClearChoose();
    void SetUiVersion(int version) { m_uiVersion = version; }

    int ChosenId() const { return m_chosenId; }
    int UiVersionSeen() const { return m_uiVersion; }
    int ListKey() const { return m_listKey; }
    FoldableFilterRegion_ViewTable *ViewTable() const { return m_table; }

signals:
    void signals_clicked_tag_changed(int id, QString text);

public slots:
    void slot_my_item_clicked(int id, QString text);

private:
    QGridLayout *m_grid = nullptr;
    QWidget *m_parent = nullptr;
    QWidget *m_background = nullptr;
    FoldableFilterRegion_ViewTable *m_table = nullptr;
    bool m_loaded = false;
    int m_uiVersion = -1;
    int m_chosenId = 0;
    QString m_chosenText = QStringLiteral("全部");
    int m_listKey = 0;
};
