#pragma once

#include "library/cards/VRSceneListViewBase_ViewTable.h"

#include <QMap>
#include <QString>

// The grid of the user's locally saved plans (the scene player's saved
// plans), eight a page, as MyProjectListView_RowItem cards. The keyword and
// tag are kept one at a time; the store query does not read them.
class MyProjectListView_ViewTable : public VRSceneListViewBase_ViewTable
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 8;

    explicit MyProjectListView_ViewTable(QWidget *owner);
    ~MyProjectListView_ViewTable() override;

    // Sets the keywords alone (the tag goes); true when they changed.
    bool SetKeywords(const QString &text);
    // Sets the tag alone (the keywords go); true when it changed.
    bool SetTag(int id);
    QMap<QString, QString> Params() const { return params; }

signals:
    void signal_send_data(QString);

protected:
    void LoadPageData() override;
    void BuildRows() override;
    QWidget *MakeCard(int position, const ListItemDataModel &item) override;
    void FirstItemShown(const ListItemDataModel &item) override;

private:
    QMap<QString, QString> params;
};
