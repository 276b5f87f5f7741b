#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// One album of the signed-in user: its title, brief, tags and models. The
// collections host shows it for page code 31602.
class MainPageCollectionsObjects : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageCollectionsObjects(QWidget *host);

    // Fills the page from one album's JSON; text that does not parse changes nothing.
    void SetAlbum(QString albumJson);
    // Page 1 of the album's models again.
    void Reload();

    int AlbumId() const { return m_albumId; }
    QString TagsText() const { return m_tags; }

public slots:
    void slot_item_clicked(int id, QString skpUrl);
    void slot_item_Finishedloading(int _key_id, bool _is_result_ok);
    void slot_remove_collection(int _key_id);
    void slot_no_result(bool is_no_result);
    void slot_ql_project_name_changed(QString text);
    void slot_ql_project_introduce_changed(QString text);
    void Slot_SelectBarNeedChange(int page, int pageCount);
    void slot_ql_tags_clicked();
    void slot_ql_tags_reset(QString tags);

private:
    QLabel *m_title = nullptr;
    QLabel *m_tagsLabel = nullptr;
    QWidget *m_host = nullptr;
    int m_albumId = 0;
    QString m_tags;
};
