/*
 * Edits one album's tags as text and saves them on OK. Reset loads the album id, its tags and the
 * asking widget from the cache, so it has to run before each use of the page. OnOk splits the text
 * with TagsOfText, sends the tags, tells the asker on success and closes the popup. OnClose either
 * hides the popup or returns to page 1, depending on how the page was opened.
 */
#include "legacy/collections/forms/Tags_CreateForm.h"

#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

const int kTagChars = 10;
// Positions 0 to 11 are looked at; empty parts count.
const int kLastPosition = 10;

} // namespace

Tags_CreateForm::Tags_CreateForm(QWidget *host)
    : MainPageCollectionsBaseForm(500, 300, QStringLiteral(":images/voq/collections/popup/"), host)
    , m_host(host)
{
    m_content = new QWidget(this);
    m_ruleCaption = MakeLabel(QStringLiteral("说明："), kCaptionStyle, QRect(22, 29, 55, 14), m_content);
    m_rule = MakeLabel(QStringLiteral("每个标签限制10个字，一个相册限制10个标签，多余部分自动丢失；"
                                      "多个标签之间请用中文或英文逗号分隔；"),
                       "color:rgb(110,110,110);font: 12px;", QRect(88, 28, 352, 28), m_content);
    m_rule->setWordWrap(true);
    m_tagsCaption = MakeLabel(QStringLiteral("标签："), kCaptionStyle, QRect(22, 65, 55, 14), m_content);
    m_editor = new QPlainTextEdit(m_content);
    m_editor->setStyleSheet("background:rgb(255,255,255);border:1px solid rgb(198,198,198);");
    m_editor->setFixedSize(350, 120);
    m_editor->move(88, 63);
    m_chooseExisting = new C_TextButton(m_content);
    m_chooseExisting->setFixedSize(130, 20);
    m_chooseExisting->move(22, 213);
    m_chooseExisting->setRichText(
        QStringLiteral("<font color='#036CE3' style=' font-size:12px; '>←去选择已存在的标签</font>"));
    connect(m_chooseExisting, &C_TextButton::clicked, this, &Tags_CreateForm::slot_btn_choose_exist_tags_click);
    // No list of existing tags to choose from yet.
    m_chooseExisting->hide();
    SetContent(m_content);

    // Hosts without the slot are skipped, as a connect by name would fail at run time. Queued, the
    // page switch waits until the click that caused it has been handled.
    if (host && host->metaObject()->indexOfSlot("slot_sub_page_switched(int)") >= 0)
        connect(this, SIGNAL(signal_change_page(int)), host, SLOT(slot_sub_page_switched(int)), Qt::QueuedConnection);
}

void Tags_CreateForm::SetOpenedDirectly(bool directly)
{
    m_openedDirectly = directly;
}

void Tags_CreateForm::Reset()
{
    m_editor->clear();
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    // Copied here and used by OnOk, so a later click that changes the cache does not send these
    // tags to another album.
    m_albumId = cache->GetClickedTagId();
    m_tags = cache->GetClickedTagName();
    m_editor->setPlainText(m_tags);
    // Only the newest asker hears the answer, and only once.
    disconnect(this, &Tags_CreateForm::signal_tags_changed, nullptr, nullptr);
    QWidget *origin = cache->GetClickedTagOrigin();
    // The asker may be a card a grid reload has deleted since.
    if (origin && origin->metaObject()->indexOfSlot("slot_ql_tags_reset(QString)") >= 0)
        connect(this, SIGNAL(signal_tags_changed(QString)), origin, SLOT(slot_ql_tags_reset(QString)));
}

void Tags_CreateForm::CloseHost()
{
    disconnect(this, &Tags_CreateForm::signal_tags_changed, nullptr, nullptr);
    if (m_host)
        m_host->hide();
}

// For example "red，blue,,red=" becomes "red,blue,,red", splits into four parts and gives "red" and
// "blue": the empty part and the second "red" are skipped.
QStringList Tags_CreateForm::TagsOfText(const QString &text)
{
    QString cleaned = text;
    cleaned.replace(QStringLiteral("，"), QStringLiteral(","), Qt::CaseSensitive);
    cleaned.remove(QLatin1Char('='));
    cleaned.remove(QLatin1Char('&'));
    // Works on the whole text before the split: line breaks become single spaces, and a space
    // after a comma stays part of its tag and counts toward the ten characters.
    cleaned = cleaned.simplified();
    QStringList tags;
    const QStringList parts = cleaned.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (int position = 0; position < parts.size(); ++position) {
        const QString &part = parts.at(position);
        if (part.isEmpty())
            continue;
        // Cut before the duplicate check, so two parts that differ only after their tenth
        // character give one tag.
        const QString tag = part.left(kTagChars);
        if (!tags.contains(tag))
            tags << tag;
        if (position > kLastPosition)
            break;
    }
    return tags;
}

void Tags_CreateForm::OnOk()
{
    const QStringList tags = TagsOfText(m_editor->toPlainText());
    // A text that yields no tags sends nothing: the album keeps the tags it has and the popup just
    // closes.
    if (!tags.isEmpty()) {
        UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
        Voq_UserCollections_DataDriver *driver = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance();
        UiDriverManager::ApiStartLoading();
        if (driver->ApiSetAlbumTags(m_albumId, tags)) {
            hub->ShowCollectionTrayMessage(QStringLiteral("设置标签成功"));
            driver->ApiGetMyTags();
            hub->Slot_refresh_my_tags_list_on_mini_main();
            // Has to come before CloseHost, which cuts the connection to the asker. The asker gets
            // the cleaned tags joined by ",", not the text as typed.
            emit signal_tags_changed(tags.join(QLatin1Char(',')));
        } else {
            hub->ShowCollectionTrayMessage(QStringLiteral("设置标签失败"));
        }
        UiDriverManager::ApiCloseLoading();
    }
    // Reached after success, failure and empty input alike; the tray message is the only sign of a
    // failed save.
    CloseHost();
}

void Tags_CreateForm::OnClose()
{
    // Opened directly, there is no chooser to go back to. Otherwise the popup stays open and the
    // asker stays connected.
    if (m_openedDirectly) {
        CloseHost();
        return;
    }
    emit signal_change_page(1);
}

void Tags_CreateForm::slot_btn_choose_exist_tags_click()
{
    emit signal_change_page(1);
}
