#pragma once

#include "widgets/lists/paging/PagedListFrame.h"

#include <QString>
#include <QWidget>

#include <functional>

class PageMatCenterListView_ViewTable;
class QGridLayout;
class Ui_ShowNoResult;

// The material grid of the ordinary material centre page: the cards of one
// page, the no-result picture over an empty page and the page bar. The
// collect and uncollect requests come back as a reload under the grid's own
// key, which turns the one card of the material.
class PageMatCenterListView : public PagedListFrame
{
    Q_OBJECT

public:
    explicit PageMatCenterListView(QWidget *parent);

    // Page 1 of the parameters the page wrote.
    void Reload();

    PageMatCenterListView_ViewTable *View() const { return m_view; }
    Ui_ShowNoResult *NoResult() const { return m_noResult; }
    QString ReloadKey() const { return m_reloadKey; }

public slots:
    // Only the grid's own key: "id" and "isCollected" of the JSON turn that card.
    void Slot_ReloadUI(QString key_name, QString str_json);

protected:
    // The brand grid: its own key and view.
    using ViewMaker = std::function<PageMatCenterListView_ViewTable *(QWidget *owner)>;
    PageMatCenterListView(QWidget *parent, const QString &reloadKey, const ViewMaker &makeView);

private:
    void BuildUi();

    QGridLayout *m_grid = nullptr;
    QGridLayout *m_spareGrid = nullptr;
    PageMatCenterListView_ViewTable *m_view = nullptr;
    Ui_ShowNoResult *m_noResult = nullptr;
    QWidget *m_host = nullptr;
    QString m_reloadKey;
};
