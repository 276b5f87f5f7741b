#pragma once

#include <QString>

class QWidget;

// The tag link of an album card, shared by the album cards of the library and
// of the older collections pages: the link's text, the tags form it opens and
// the album JSON a card hands on once the form changed the tags.
namespace AlbumCardTags {

// "标签：" and the tags as they are.
QString LinkText(const QString &tags);

// Remembers the album and its tags as the clicked tag and opens the tags form
// (mode 2); the form reports the new tags to the card's
// slot_ql_tags_reset(QString).
void OpenForm(int albumId, const QString &tags, QWidget *card);

// The album JSON with "tags_name" set to tags, every other member kept, as
// compact text. Text that is no JSON object comes back unchanged.
QString WithTags(const QString &albumJson, const QString &tags);

} // namespace AlbumCardTags
