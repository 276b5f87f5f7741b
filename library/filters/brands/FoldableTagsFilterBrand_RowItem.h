#pragma once

#include "library/filters/foldable/IF_FoldableTagsFilter_RowItem.h"

#include <QPointer>

class Clickable_QLabel;
class QGridLayout;
class QLabel;
#include "data/transfers/loops/UtilityLoopDownloader.h"

// A brand logo in a thin frame, 106 x 54; its text is the brand's whole JSON
// object. The logo comes from the picture cache, or is fetched once by a
// downloader of the row's own that goes when the logo has arrived. A click
// reports the brand's id and "name".
class FoldableTagsFilterBrand_RowItem : public IF_FoldableTagsFilter_RowItem
{
    Q_OBJECT

public:
    explicit FoldableTagsFilterBrand_RowItem(QWidget *table);

    void BuildUi() override;
    void SetItemData(int id, const QString &text) override;
    bool ChooseIfId(int id) override;
    void LoadLogo(const QString &logo);
    int Id() const { return m_id; }
    // The brand's "name", as its tool tip shows it (escaped there).
    QString Name() const { return m_name; }
    Clickable_QLabel *LogoLabel() const { return m_logo; }
    UtilityLoopDownloader *Downloader() const { return m_loader; }

public slots:
    void slot_this_clicked() override;
    void slot_mbtn_album_name_clicked();
    void Slot_head_pic_loaded(QString path);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    Clickable_QLabel *m_logo = nullptr;
    QWidget *m_table = nullptr;
    int m_id = 0;
    QString m_name;
    QLabel *m_frame = nullptr;
    QPointer<UtilityLoopDownloader> m_loader;
    QString m_pendingPath;
};
