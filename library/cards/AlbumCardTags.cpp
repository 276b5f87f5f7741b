/*
 * Serves the tag link of album cards: it words the link, opens the tags form for a card, and
 * writes changed tags back into the card's album JSON.
 */
#include "library/cards/AlbumCardTags.h"

#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "shell/UiDriverManager.h"

namespace AlbumCardTags {

QString LinkText(const QString &tags)
{
    return QStringLiteral("标签：%1").arg(tags);
}

void OpenForm(int albumId, const QString &tags, QWidget *card)
{
    // The clicked tag is set before the form is shown, so the form can find its album and card.
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetClickedTag(albumId, tags, card);
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTagsForm(2);
}

QString WithTags(const QString &albumJson, const QString &tags)
{
    Json::Value album;
    if (!ThisJsonCommon::ParseObject(albumJson, &album))
        return albumJson;
    album["tags_name"] = tags.toStdString();
    return QString::fromStdString(ThisJsonCommon::Compact(album));
}

} // namespace AlbumCardTags
