// The models inside albums: album pages with the queued uploads in front,
// the models outside every album, the three readings of a model record, the
// MD5 lookup, the collected set and the download check.
#include "drivers/collections/CollectionsTestSupport.h"

#include "app/helpers/ThisFileCommon.h"

namespace {

class AlbumContentsTest : public CollectionsTest
{
protected:
    // Queues the zip files for the album without uploading them: the queue's
    // timer is stopped again at once.
    void QueueZips(int albumId, const QStringList &names)
    {
        cache->SetCurrentAlbumId(albumId);
        for (const QString &name : names) {
            ASSERT_EQ(driver->PickZipFilesToUpload(MakeFile("zips/" + name + ".zip", name.toUtf8()), name), 1);
            driver->KillUploadTimer();
        }
    }
};

TEST_F(AlbumContentsTest, AnAlbumPageStartsWithItsQueuedUploads)
{
    AddAlbum(5, "五");
    AddAlbum(6, "六");
    QList<int> models;
    for (int i = 0; i < 3; ++i)
        models << AddModel(8201 + i, "model " + std::to_string(i), "");
    With([&](sim::CollectionState &s) {
        for (int i = 2; i >= 0; --i)  // the album's order is not the models' order
            s.addEntry(5, models[i]);
    });
    // One task of album 6 at the head of the queue, then two of album 5.
    ASSERT_NO_FATAL_FAILURE(QueueZips(6, {"six"}));
    ASSERT_NO_FATAL_FAILURE(QueueZips(5, {"first", "second"}));

    QMap<int, ShowItemDataModel> rows;
    EXPECT_EQ(driver->GetAlbumUploadTasks(5, rows), 2);
    ASSERT_EQ(rows.keys(), (QList<int>{1, 2}));
    EXPECT_EQ(rows[1].Get_Name(), "正在上传");
    EXPECT_EQ(rows[2].Get_Name(), "等待上传");
    EXPECT_EQ(rows[1].Get_Id(), -1);
    EXPECT_TRUE(rows[1].Get_SkpFile().endsWith("zips/first.zip"));
    EXPECT_EQ(rows[1].Get_FileMd5(), QString::fromLatin1(ThisFileCommon::GetFileMd5Hex(rows[1].Get_SkpFile())));

    int pages = -1;
    ASSERT_TRUE(driver->ApiGetAlbumModels(5, rows, pages, 1, true, -1));
    EXPECT_EQ(pages, 1);
    ASSERT_EQ(rows.keys(), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(rows[1].Get_Name(), "正在上传");
    EXPECT_EQ(rows[2].Get_Name(), "等待上传");
    EXPECT_EQ(rows[3].Get_Id(), models[2]);
    EXPECT_EQ(rows[4].Get_Id(), models[1]);
    EXPECT_EQ(rows[5].Get_Id(), models[0]);
    EXPECT_EQ(rows[5].Get_Name(), "model 0");
    const int firstEntry = With([&](sim::CollectionState &s) { return s.entries.begin()->first; });
    EXPECT_EQ(rows[3].Get_AlbumEntryId(), firstEntry);
    // The full records went into the item cache.
    EXPECT_EQ(cache->GetItem(models[0]).Get_Name(), "model 0");

    // Page 2 holds only the server's entries.
    ASSERT_TRUE(driver->ApiGetAlbumModels(5, rows, pages, 2, true, 2));
    EXPECT_EQ(pages, 2);
    ASSERT_EQ(rows.keys(), QList<int>{1});
    EXPECT_EQ(rows[1].Get_Id(), models[0]);

    // A failed detail read leaves the uploads alone, and says so.
    Sim().addFault("/rest//model/api/list/", NotJsonFault());
    ASSERT_TRUE(driver->ApiGetAlbumModels(5, rows, pages, 1, true, -1));
    EXPECT_EQ(rows.keys(), (QList<int>{1, 2}));
    EXPECT_TRUE(tray.contains("操作失败:ApiGetModelDetail."));
    // A failed page read too.
    Sim().addFault("/rest//album/api/pic/list/", NotJsonFault());
    pages = 9;
    EXPECT_FALSE(driver->ApiGetAlbumModels(5, rows, pages, 1, true, -1));
    EXPECT_EQ(rows.keys(), (QList<int>{1, 2}));
    EXPECT_EQ(pages, 9);
    // Without the uploads the page starts with the server's entries.
    ASSERT_TRUE(driver->ApiGetAlbumModels(5, rows, pages, 1, false, -1));
    EXPECT_EQ(rows.first().Get_Id(), models[2]);
}

TEST_F(AlbumContentsTest, TheThreeReadingsOfAModel)
{
    const int bare = AddModel(8301, "no sketch", "c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1", "");
    AddAlbum(5, "五");
    With([&](sim::CollectionState &s) { s.addEntry(5, bare); });

    QMap<int, ShowItemDataModel> rows;
    rows[4].Set_Id(bare);
    ASSERT_TRUE(driver->ApiGetModelDetail(rows));
    ASSERT_EQ(rows.keys(), QList<int>{4});
    const ItemDataModel detail = cache->GetItem(bare);
    // The detail reading: the files the model has, the 3ds Max file too,
    // after the server's "media_url".
    const QString media = QString::fromStdString(server->origin()) + "/static/upload/";
    EXPECT_EQ(detail.Get_SkpModel(), "");
    EXPECT_EQ(detail.Get_MaxModel(), media + "m.max");
    EXPECT_EQ(detail.Get_Thumb(), media + "t800.png");
    EXPECT_EQ(detail.Get_Thumb200(), media + "t200.png");

    QMap<QString, ShowItemDataModel> known;
    ASSERT_TRUE(driver->ApiGetModelDetailListByMd5({"c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1"}, known));
    // The MD5 and list readings leave the 3ds Max file out; an absent file
    // stays empty rather than becoming the bare media prefix.
    EXPECT_EQ(known.first().Get_SkpFile(), "");
    EXPECT_EQ(known.first().Get_MaxFile(), "");
    EXPECT_EQ(known.first().Get_BigThumb(), media + "t800.png");

    With([&](sim::CollectionState &s) { s.entries.clear(); });
    int pages = -1;
    ASSERT_TRUE(driver->ApiGetNoAlbumModels(rows, pages, 1, -1));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.firstKey(), 0);  // this list counts from 0
    bool found = false;
    for (const ShowItemDataModel &row : qAsConst(rows)) {
        if (row.Get_Id() == bare) {
            found = true;
            EXPECT_EQ(row.Get_SkpFile(), "");
            EXPECT_EQ(row.Get_MaxFile(), "");
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(Voq_UserCollections_DataDriver::ParseRestModel(Json::Value()).Get_Kind(), 1);
}

TEST_F(AlbumContentsTest, LookupsByMd5AndIdKeepToWhatWasAsked)
{
    AddModel(8401, "b", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    QMap<QString, ShowItemDataModel> known;
    ASSERT_TRUE(driver->ApiGetModelDetailListByMd5({"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},
                                                   known));
    ASSERT_EQ(known.keys(), QStringList{"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"});
    EXPECT_EQ(known.first().Get_Id(), 8401);
    EXPECT_EQ(cache->GetItem(8401).Get_Id(), 0);  // the MD5 reading caches nothing

    // A failed lookup leaves the map as it was.
    Sim().addFault("/rest//model/api/listbymd5/", NotJsonFault("<p>down</p>"));
    EXPECT_FALSE(driver->ApiGetModelDetailListByMd5({"x"}, known));
    EXPECT_EQ(known.size(), 1);
    EXPECT_TRUE(LogText().contains("操作失败:ApiGetModelDetailListByMd5.<p>down</p>"));

    // No rows: nothing is asked.
    QMap<int, ShowItemDataModel> rows;
    Sim().clearRequests();
    EXPECT_FALSE(driver->ApiGetModelDetail(rows));
    EXPECT_TRUE(Sim().requests().empty());
    // Two rows of one model: the later key gets it; unknown ids drop out.
    rows[1].Set_Id(8401);
    rows[2].Set_Id(8401);
    rows[3].Set_Id(999999);
    ASSERT_TRUE(driver->ApiGetModelDetail(rows));
    EXPECT_EQ(rows.keys(), QList<int>{2});
}

TEST_F(AlbumContentsTest, TheCollectedSetFollowsTheAlbums)
{
    AddAlbum(5, "五");
    const int model = AddModel(8501, "m", "");
    ASSERT_TRUE(driver->ApiAddModelToAlbum(5, model));
    EXPECT_TRUE(cache->IsItemCollected(11, model));
    EXPECT_FALSE(driver->ApiAddModelToAlbum(5, model));  // already there

    cache->SetCollectedItemIds({});
    ASSERT_TRUE(driver->ApiGetAlbumUserList());
    EXPECT_TRUE(cache->IsItemCollected(11, model));

    const int entry = With([&](sim::CollectionState &s) { return s.entries.begin()->first; });
    ASSERT_TRUE(driver->ApiRemoveModelFromAlbum(entry));
    EXPECT_TRUE(With([](sim::CollectionState &s) { return s.entries.empty(); }));
}

TEST_F(AlbumContentsTest, TheDownloadCheckReadsBothPermissions)
{
    const int model = AddModel(8601, "m", "");
    With([&](sim::CollectionState &s) { s.models[model].mayMax = false; });
    QMap<QString, bool> permissions;
    ASSERT_TRUE(driver->ApiCheckModelDownload(model, l2->GetCloudIdentityTag(), permissions));
    EXPECT_EQ(permissions.value("max", true), false);
    EXPECT_EQ(permissions.value("skp", false), true);
    permissions.clear();
    EXPECT_FALSE(driver->ApiCheckModelDownload(999999, 1, permissions));
    EXPECT_TRUE(permissions.isEmpty());
}

} // namespace
