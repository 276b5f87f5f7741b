#pragma once

#include "legacy/collections/forms/MainPageCollectionsBaseForm.h"

#include <QString>
#include <QStringList>

class C_TextButton;
class QLabel;
class QPlainTextEdit;

// "标签：": edits the tags of the album stored with the cache's clicked tag.
// Tags are separated by "," or "，"; "=" and "&" are dropped; each tag keeps
// its first 10 characters, duplicates go. The card or page that asked hears
// the new tags through its slot_ql_tags_reset(QString).
class Tags_CreateForm : public MainPageCollectionsBaseForm
{
    Q_OBJECT

public:
    explicit Tags_CreateForm(QWidget *host);

    // Takes the album and its tags from the cache and listens to the asker.
    void Reset();
    // Drops the asker and hides the popup.
    void CloseHost();
    void SetOpenedDirectly(bool directly);

    // The tags a text gives, in order, as OK sends them.
    static QStringList TagsOfText(const QString &text);

    bool OpenedDirectly() const { return m_openedDirectly; }
    int AlbumId() const { return m_albumId; }
    QPlainTextEdit *Editor() const { return m_editor; }
    C_TextButton *ChooseExistingLink() const { return m_chooseExisting; }

signals:
    void signal_change_page(int page);
    void signal_tags_changed(QString tags);

public slots:
    void slot_btn_choose_exist_tags_click();

protected:
    void OnOk() override;
    void OnClose() override;

private:
    QWidget *m_host = nullptr;
    bool m_openedDirectly = false;
    int m_albumId = 0;
    QString m_tags;
    QWidget *m_content = nullptr;
    QLabel *m_ruleCaption = nullptr;
    QLabel *m_rule = nullptr;
    QLabel *m_tagsCaption = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    C_TextButton *m_chooseExisting = nullptr;
};
