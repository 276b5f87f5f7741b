#pragma once

#include "data/records/TagItemDataModel.h"

#include <QMap>
#include <QWidget>

class QGridLayout;
class QVBoxLayout;

// The popup list of a drop-down chooser: one text entry a line in a white
// panel with a blue frame; a chosen entry hides the list and is reported with
// the chooser's id. GUI thread only.
class MyUiDropChooserListMenu : public QWidget
{
    Q_OBJECT

public:
    MyUiDropChooserListMenu(int chooserId, QWidget *parent, const QMap<int, TagItemDataModel> &entries);

    QWidget *Panel() const { return m_panel; }

signals:
    void signal_btn_clicked(int chooserId, int entryId);

public slots:
    void slot_cbtn_clicked(int entryId);

private:
    void setupUi();
    void FillItems(const QMap<int, TagItemDataModel> &entries);

    QGridLayout *m_layout = nullptr;
    QVBoxLayout *m_entryLayout = nullptr;
    QWidget *m_panel = nullptr;
    QWidget *m_parent = nullptr;
    int m_chooserId = 0;
};
