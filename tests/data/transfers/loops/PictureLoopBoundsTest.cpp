// A loop that fetches pictures keeps none that is too long or declares too
// many pixels: the body is cut where it passes its bound (the transfer stops
// reading it), the saved picture is measured by its header before it is put
// in place, and nothing of either stays under the picture's name or in the
// temporary folder.
#include "app/AppPaths.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/transfers/base/DownloadFailure.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "platform-sim/FileRoutes.h"
#include "store/StoreInspector.h"
#include "support/SimServer.h"
#include "support/WaitUntil.h"

#include "data/transfers/TransferTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace transfertest;

namespace {

struct PictureLoopAnswers
{
    explicit PictureLoopAnswers(UtilityLoopDownloader *d)
    {
        QObject::connect(d, &UtilityLoopDownloader::Signal_one_thing_download_finished, &context,
                         [this](int id, bool ok) { (ok ? succeeded : failed).append(id); });
    }
    int Count() const { return succeeded.size() + failed.size(); }
    QObject context;
    QList<int> succeeded, failed;
};

class PictureLoopBounds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        UserConfig config;
        images = config.imagesDir;
        temp = config.tempImagesDir;
    }
    void TearDown() override { UserDataDir.clear(); }

    QString Url(const std::string &served) const { return QString::fromStdString(server.origin() + served); }
    QString Final(const std::string &served) const { return images + ThisUrlCommon::ToRelativePath(Url(served)); }

    // Fetches the address with a loop of its own; whether it succeeded.
    bool Fetch(UtilityLoopDownloader &d, int id, const std::string &served, DownloadFailure *failure)
    {
        PictureLoopAnswers answers(&d);
        if (!d.AddUrl(id, Url(served), false))
            return false;
        d.RunStep();
        EXPECT_TRUE(WaitUntil([&] { return answers.Count() == 1; })) << served;
        *failure = d.GetLastFailure(id);
        return answers.succeeded.contains(id);
    }

    StoreInspector db;  // temporary HOME and user data folder first
    SimServer server{SimServer::Demo};
    QString images, temp;
};

TEST_F(PictureLoopBounds, ABodyPastTheBoundIsCutRefusedAndNotKept)
{
    struct Case
    {
        const char *name;
        std::string served;
        bool kept;
    };
    const Case cases[] = {
        {"200 MiB, announced", "/static/pngpad/" + std::to_string(200ull << 20) + "/big.png", false},
        {"without an end or a length", "/static/pngendless/endless.png", false},
        {"one byte past the bound", "/static/pngpad/" + std::to_string(kMostPictureBytes + 1) + "/over.png", false},
        {"as long as the bound", "/static/pngpad/" + std::to_string(kMostPictureBytes) + "/fits.png", true},
    };
    UtilityLoopDownloader d(temp, images, true);
    d.StopLoop();
    d.SetPicturesOnly(true);
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DownloadFailure failure;
        EXPECT_EQ(Fetch(d, ++id, c.served, &failure), c.kept);
        EXPECT_EQ(QFileInfo::exists(Final(c.served)), c.kept);
        if (!c.kept) {
            EXPECT_EQ(failure.GetCause(), DownloadFailure::Refused);
        }
        // Nothing partial kept, under any name.
        EXPECT_TRUE(FilesBelow(temp).isEmpty()) << FilesBelow(temp).join(", ").toStdString();
    }
}

TEST_F(PictureLoopBounds, APictureThatDeclaresTooManyPixelsIsNotPutInPlace)
{
    const std::string served = "/static/bomb/30000x30000/bomb.png";
    {
        UtilityLoopDownloader pictures(temp, images, true);
        pictures.StopLoop();
        pictures.SetPicturesOnly(true);
        DownloadFailure failure;
        EXPECT_FALSE(Fetch(pictures, 1, served, &failure));
        EXPECT_FALSE(QFileInfo::exists(Final(served)));
        EXPECT_TRUE(FilesBelow(temp).isEmpty()) << FilesBelow(temp).join(", ").toStdString();
        EXPECT_EQ(server->hits(served), 1) << "fetched once, refused, not fetched again";
    }
    // A loop of other files (a plan's configuration, say) takes the bytes as
    // they are: the bound is the picture loops'.
    UtilityLoopDownloader files(temp, images, true);
    files.StopLoop();
    DownloadFailure failure;
    EXPECT_TRUE(Fetch(files, 2, served, &failure));
    EXPECT_TRUE(QFileInfo::exists(Final(served)));
}

} // namespace
