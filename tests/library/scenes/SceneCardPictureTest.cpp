// A scene card's picture from the picture cache: a file that a killed run
// left cut, or that does not decode, is deleted and fetched again, and the
// card shows the picture once it is whole.

#include "library/scenes/SceneGridFixture.h"

#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "support/WaitUntil.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QFileInfo>
#include <QPixmap>
#include <QUrl>

#include <gtest/gtest.h>

using transfertest::ReadAll;
using transfertest::WriteAll;

namespace {

bool Shows(PageVRSceneLibListView_RowItem *card)
{
    return !card->Picture()->pixmap(Qt::ReturnByValue).isNull();
}

} // namespace

TEST_F(SceneGridTest, ACutOrUnreadableCachedPictureIsFetchedAgain)
{
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    PageVRSceneLibListView_RowItem *card = Card(41);
    ASSERT_TRUE(card);
    ASSERT_TRUE(WaitUntil([&] { return !card->HasPictureDownloader() && Shows(card); }));
    Json::Value scene;
    ASSERT_TRUE(ThisJsonCommon::Parse(card->Item().GetJson(), &scene));
    const QString picture = ThisJsonCommon::GetString(scene, "pic").split(',').value(0);
    const QString path = UserConfig().imagesDir + ThisUrlCommon::ToRelativePath(picture);
    const QByteArray whole = ReadAll(path);
    ASSERT_FALSE(whole.isEmpty());
    const std::string serverPath = QUrl(picture).path().toStdString();

    struct Case
    {
        const char *name;
        QByteArray left;
    };
    const std::vector<Case> cases = {
        {"cut in the middle by a killed run", whole.left(whole.size() / 2)},
        {"not a picture, of the same length", QByteArray(whole.size(), 'x')},
        {"empty", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A killed run leaves no picture decoded in memory: a decode of the
        // last download that no card took yet (the card may have shown the
        // picture before its download's own decode ended) goes to the card of
        // one more reload first.
        ASSERT_TRUE(Load([&] { grid->Reload(); }));
        card = Card(41);
        ASSERT_TRUE(card);
        ASSERT_TRUE(WaitUntil([&] { return !card->HasPictureDownloader() && Shows(card); }));
        ASSERT_TRUE(WriteAll(path, c.left));
        card->Picture()->clear();
        const size_t before = server->sim().requestsTo(serverPath).size();
        ASSERT_TRUE(Load([&] { grid->Reload(); }));
        card = Card(41);
        ASSERT_TRUE(card);
        EXPECT_TRUE(WaitUntil([&] { return ReadAll(path) == whole && !card->HasPictureDownloader() && Shows(card); }));
        EXPECT_EQ(server->sim().requestsTo(serverPath).size(), before + 1);
    }
}
