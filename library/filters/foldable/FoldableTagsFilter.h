#pragma once

#include "library/filters/foldable/IF_FoldableTagsFilter.h"

#include <QString>

class FoldableTagsFilter_BtnMore;
class IF_FoldableTagsFilter_ViewTable;
class QGridLayout;
class QLabel;

// The one-line tag filter: a grey title, one line of tags and, when the tags
// do not fit, "更多" on the right. A choice is reported, never highlighted in
// the line (the page shows a chip). The tags load at the first Refresh and
// again only after the "UiVer_Public" counter grew (a new sign-in) or after
// SetUiVersion(-1).
class FoldableTagsFilter : public IF_FoldableTagsFilter
{
    Q_OBJECT

public:
    FoldableTagsFilter(int listKey, QWidget *page, int lineWidth);

    void SetTitle(const QString &title);
    QString Title() const;
    void SetUiVersion(int version) { m_uiVersion = version; }
    int UiVersion() const { return m_uiVersion; }
    int LineWidth() const { return m_lineWidth; }
    QString ChoosedText() const { return m_choosedText; }
    IF_FoldableTagsFilter_ViewTable *ViewTable() const { return m_viewTable; }
    FoldableTagsFilter_BtnMore *MoreButton() const { return m_moreButton; }

    void BuildUi() override;
    void Refresh() override;
    void ClearChoose() override;
    int GetChoosedId() override;

signals:
    void signals_clicked_tag_changed(int id, QString text);
    void sinal_FilterMenuValueChanged(QString title, QString value);
    void sinal_btn_more_clicked(int id, QString text);

public slots:
    void slot_my_item_clicked(int id, QString text);
    void slot_no_result(bool empty);
    void slot_need_expand_display(bool expand);
    void slot_clear_choose();
    void slot_btn_more_clicked();

protected:
    // Makes the table, stores it as the view table and, where the line width
    // matters, hands it over.
    virtual IF_FoldableTagsFilter_ViewTable *CreateViewTable() = 0;

    QGridLayout *m_layout = nullptr;
    QLabel *m_title = nullptr;
    IF_FoldableTagsFilter_ViewTable *m_viewTable = nullptr;
    FoldableTagsFilter_BtnMore *m_moreButton = nullptr;
    int m_uiVersion = -1;
    int m_choosedId = 0;
    QString m_choosedText;
    int m_listKey = 0;
    int m_lineWidth = 0;
};
