// The help centre against the stand-in: the update check as a table (equal,
// newer, older, an older version with a two-digit part, one file, a "#" in a
// field, and the failing replies), the updater's start and its argument, the
// release notes, and the links it opens.
#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "platform-sim/UpdateRoutes.h"
#include "shell/SignedInHubTest.h"
#include "support/NoticeRecorder.h"
#include "support/SimFaults.h"
#include "usercenter/help/UserCenterPageAccountRenew.h"
#include "usercenter/help/UserCenterPageCustomersService.h"
#include "usercenter/help/UserCenterPageCustomersService_TextButton.h"
#include "usercenter/help/UserCenterPageValueAdd.h"
#include "widgets/kit/labels/C_TextButton_A.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTextCodec>
#include <QUrl>

#include <functional>
#include <memory>

void VoqInitResources();

// Takes the place of the desktop browser. QDesktopServices calls the slot by name, so the class
// needs Q_OBJECT and a slot with a single QUrl parameter, and the moc output has to be included at
// the end of this .cpp file.
class HelpBrowser : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

namespace {

struct Started
{
    QString program;
    QStringList arguments;
};

class HelpPageTest : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function; the macro makes this
        // one stop too.
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        // The hub gets a pointer to a member of this fixture, which is why TearDown registers null
        // for the same action.
        hub->RegisterUi(&notice, UiDriverManager::UiActionNotice);
        // Both paths end in a slash because file names are appended to them directly.
        programDir = home.path() + "/program/";
        dataDir = home.path() + "/userdata/";
        QDir().mkpath(programDir);
        QDir().mkpath(dataDir);
        page = std::make_unique<UserCenterPageCustomersService>(nullptr);
        page->SetProgramDir(programDir);
        page->SetDataDir(dataDir);
        // The number is the parts 1, 1, 7, 6, 0, 0 written side by side; the text holds the first
        // four.
        page->SetRunningVersion(117600, "1.1.7.6");
        // Records the call and reports true without running a process. The lambda captures the
        // fixture, so the page must not outlive it.
        page->SetStarter([this](const QString &program, const QStringList &arguments) {
            started.push_back({program, arguments});
            return true;
        });
        // URL handlers are process-wide. TearDown gives both schemes back, or Qt would keep an
        // entry for a browser object that is gone.
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(scheme, &browser, "open");
    }
    void TearDown() override
    {
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
        // The page goes while the hub and the recorder still exist; the base class is torn down
        // last.
        page.reset();
        hub->RegisterUi(nullptr, UiDriverManager::UiActionNotice);
        SignedInHubTest::TearDown();
    }
    // The updater in place beside the program (after start-up, as a person would copy it).
    void PlaceUpdater()
    {
        QFile updater(programDir + "VOQVR_Updater_1.1.7.6");
        ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
        updater.write("#!/bin/sh\n");
        updater.close();
        updater.setPermissions(updater.permissions() | QFileDevice::ExeOwner);
    }
    // Decodes the notes from GBK, the encoding the page is expected to write. A file that can't be
    // opened gives a null string, which cannot equal the non-empty notes the caller compares with.
    QString Notes()
    {
        QFile file(dataDir + "v");
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QTextCodec::codecForName("GBK")->toUnicode(file.readAll());
    }

    NoticeRecorder notice;
    HelpBrowser browser;
    QString programDir;
    QString dataDir;
    std::vector<Started> started;
    std::unique_ptr<UserCenterPageCustomersService> page;
};

TEST_F(HelpPageTest, TheUpdateCheckComparesVersionsPartByPart)
{
    ASSERT_NO_FATAL_FAILURE(PlaceUpdater());
    const char *latest = "您已经是最新版本！";
    const struct
    {
        const char *label;
        // The first part that differs decides. 1, 1, 7, 6, 10, 0 equals the running version for
        // four parts and wins at the fifth, 10 over 0.
        int ver[6];
        const char *notice;
        bool starts;
    } cases[] = {
        {"equal", {1, 1, 7, 6, 0, 0}, latest, false},
        {"newer", {1, 1, 7, 7, 0, 0}, "", true},
        {"older", {1, 1, 7, 5, 0, 0}, latest, false},
        // Written side by side it would read 1175100, above 117600.
        {"older, a two-digit part", {1, 1, 7, 5, 10, 0}, latest, false},
        {"newer by a two-digit part", {1, 1, 7, 6, 10, 0}, "", true},
        {"newer major", {2, 0, 0, 0, 0, 0}, "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        started.clear();
        notice.texts.clear();
        // The file written for "newer" would otherwise still be there for "older", which expects
        // none.
        QFile::remove(dataDir + "v");
        sim::publishUpdate(server->sim(), c.ver[0], c.ver[1], c.ver[2], c.ver[3], c.ver[4], c.ver[5],
                           std::string("说明 ") + c.label);
        page->Slot_CheckUpdate_Clicked();
        // An empty text in the table means no notice at all, not a notice with empty text.
        EXPECT_EQ(notice.texts, *c.notice ? QStringList{QString::fromUtf8(c.notice)} : QStringList());
        // Has to be an ASSERT: started[0] is read below.
        ASSERT_EQ(started.size(), c.starts ? 1u : 0u);
        EXPECT_EQ(QFile::exists(dataDir + "v"), c.starts);
        if (!c.starts)
            continue;
        EXPECT_EQ(started[0].program, programDir + "VOQVR_Updater_1.1.7.6");
        ASSERT_EQ(started[0].arguments.size(), 1);
        // Everything travels in one argument: MAN, then path, address and MD5 for each of two
        // files, then the name of the notes file, so 1 + 2 x 3 + 1 = 8 fields.
        const QStringList fields = started[0].arguments[0].split('#');
        ASSERT_EQ(fields.size(), 8);
        EXPECT_EQ(fields[0], "MAN");
        const auto files = sim::updateFiles(server->sim());
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(fields[1], QString::fromStdString(files[0].fileRelativePath));
        EXPECT_TRUE(fields[2].endsWith("/static/client/update/" + QString::fromStdString(files[0].fileRelativePath)));
        EXPECT_EQ(fields[3], QString::fromStdString(sim::md5HexUpper(files[0].content)));
        EXPECT_EQ(fields[4], QString::fromStdString(files[1].fileRelativePath));
        EXPECT_EQ(fields[6], QString::fromStdString(sim::md5HexUpper(files[1].content)));
        EXPECT_EQ(fields[7], "v");
        EXPECT_EQ(Notes(), QString::fromUtf8("说明 ") + c.label);
        // The mask leaves only the read bits of group and others, so the owner's permissions don't
        // affect the result.
        EXPECT_EQ(QFile::permissions(dataDir + "v") & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0)
            << "the notes are private";
        EXPECT_EQ(page->LastUpdaterArgument(), started[0].arguments[0]);
    }
}

// With a single file the second file's three fields stay in place but empty, so the notes name
// keeps position 7 and the count stays 8.
TEST_F(HelpPageTest, OneFileGivesEmptyFieldsAndAHashRefusesTheUpdate)
{
    ASSERT_NO_FATAL_FAILURE(PlaceUpdater());
    sim::publishUpdate(server->sim(), 1, 1, 7, 7, 0, 0, "x");
    auto files = sim::updateFiles(server->sim());
    ASSERT_EQ(files.size(), 2u);
    const sim::UpdatePackageFile patch = files[0];

    sim::setUpdateFiles(server->sim(), {patch});
    page->Slot_CheckUpdate_Clicked();
    ASSERT_EQ(started.size(), 1u);
    // value(0) gives an empty string if there is no argument; that splits into one field, and the
    // size check fails instead of an out-of-range read.
    const QStringList fields = started[0].arguments.value(0).split('#');
    ASSERT_EQ(fields.size(), 8);
    EXPECT_EQ(fields.mid(4, 3), (QStringList{"", "", ""}));
    EXPECT_TRUE(notice.texts.isEmpty());

    // A "#" in any field would shift the ones after it: nothing starts.
    const struct
    {
        const char *label;
        std::function<void(sim::UpdatePackageFile &)> spoil;
    } spoilt[] = {
        {"path", [](sim::UpdatePackageFile &f) { f.fileRelativePath = "a#b.zip"; }},
        {"url", [](sim::UpdatePackageFile &f) { f.url = "http://127.0.0.1/x#y"; f.urlSet = true; }},
        {"md5", [](sim::UpdatePackageFile &f) { f.md5 = "AB#CD"; f.md5Set = true; }},
    };
    for (const auto &s : spoilt) {
        SCOPED_TRACE(s.label);
        started.clear();
        notice.texts.clear();
        sim::UpdatePackageFile bad = patch;
        s.spoil(bad);
        // The spoilt file comes second, so a check that looked at the first file alone would start
        // the updater and be caught.
        sim::setUpdateFiles(server->sim(), {patch, bad});
        page->Slot_CheckUpdate_Clicked();
        EXPECT_TRUE(started.empty());
        EXPECT_EQ(notice.texts, QStringList{QString::fromUtf8("检查版本更新失败！")});
    }
}

TEST_F(HelpPageTest, RepliesThatFailGiveTheirNoticeAndStartNothing)
{
    ASSERT_NO_FATAL_FAILURE(PlaceUpdater());
    // A newer version is on offer until the last row withdraws it, so a failure that was
    // overlooked would show as a start.
    sim::publishUpdate(server->sim(), 1, 1, 7, 7, 0, 0, "x");
    const struct
    {
        const char *label;
        std::function<void()> arrange;
        const char *notice;
    } cases[] = {
        {"not JSON", [this] { server->sim().addFault("/rest/pub/api/check", NotJsonFault()); }, "没有可以更新的版本来源！"},
        {"empty", [this] { server->sim().addFault("/rest/pub/api/check", BodyFault("")); }, "没有可以更新的版本来源！"},
        {"another status",
         [this] { server->sim().addFault("/rest/pub/api/check", BodyFault(R"({"status":500,"standAloneVersion":[]})")); },
         "检查版本更新失败！"},
        {"no package", [this] { sim::withdrawUpdate(server->sim()); }, "没有可以更新的版本！"},
    };
    // No row takes its fault back. The table relies on each fault being spent by its row's one
    // request, since the last row needs the server's own reply.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        notice.texts.clear();
        c.arrange();
        page->Slot_CheckUpdate_Clicked();
        EXPECT_EQ(notice.texts, QStringList{QString::fromUtf8(c.notice)});
        EXPECT_TRUE(started.empty());
        EXPECT_FALSE(QFile::exists(dataDir + "v"));
    }
}

// PlaceUpdater is left out on purpose: the version is newer, so the missing program is what has to
// stop the start, and without a notice.
TEST_F(HelpPageTest, AMissingUpdaterShowsNothingAndStartsNothing)
{
    sim::publishUpdate(server->sim(), 1, 1, 7, 7, 0, 0, "x");
    page->Slot_CheckUpdate_Clicked();
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(notice.texts.isEmpty());
}

TEST_F(HelpPageTest, TheLinksOpenTheirPages)
{
    const QString help = QString::fromStdString(HOST_HELP);
    // Emitting the signal directly needs no mouse event and no visible page.
    emit page->helpLink()->clicked();
    emit page->updateLogLink()->clicked();
    emit page->qqButton()->clicked();
    UserCenterPageValueAdd valueAdd(nullptr);
    emit valueAdd.link()->clicked();
    ASSERT_EQ(browser.opened.size(), 4);
    EXPECT_EQ(browser.opened[0].toString(), help + "/help.html#master_intro");
    EXPECT_EQ(browser.opened[1].toString(), help + "/version.html");
    EXPECT_EQ(browser.opened[2].toString(),
              QString::fromStdString(HOST_MESSENGER) + "/msgrd?v=3&uin=" +
                  QString::fromStdString(CUSTOMER_SERVICE_CHAT_NUMBER) + "&site=qq&menu=yes");
    EXPECT_TRUE(browser.opened[3].toString().endsWith("/index.php?s=/List/index/cid/17.html"));

    // This page shares two addresses with the help page, so its entries 4 and 5 are compared with
    // entries 0 and 2.
    UserCenterPageAccountRenew renew(nullptr);
    emit renew.helpLabel()->clicked();
    emit renew.qqButton()->clicked();
    ASSERT_EQ(browser.opened.size(), 6);
    EXPECT_EQ(browser.opened[4], browser.opened[0]);
    EXPECT_EQ(browser.opened[5], browser.opened[2]);
}

TEST_F(HelpPageTest, ThePageShowsItsTextsAndTheLinksTurnBlueUnderThePointer)
{
    page->resize(900, 600);
    page->show();
    QStringList texts;
    // The search covers all descendants, so a text counts wherever its label sits in the page.
    for (QLabel *label : page->findChildren<QLabel *>())
        texts << label->text();
    for (const char *text : {"客服热线：", "工作时间：", "在线客服：", "R1.2.2", "周一至周五  9:00-17:00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(page->hotlineLabel()->text(),
              "    " + QString::fromStdString(CUSTOMER_SERVICE_HOTLINE) + QString::fromUtf8(" 转1"));
    const struct
    {
        UserCenterPageCustomersService_TextButton *link;
        const char *text;
        QPoint at;
    } links[] = {
        {page->checkUpdateLink(), "检查更新", {175, 193}},
        {page->helpLink(), "帮助中心", {63, 237}},
        {page->updateLogLink(), "更新日志", {175, 237}},
    };
    for (const auto &l : links) {
        SCOPED_TRACE(l.text);
        EXPECT_EQ(l.link->pos(), l.at);
        EXPECT_EQ(l.link->size(), QSize(60, 18));
        EXPECT_EQ(l.link->plainText(), QString::fromUtf8(l.text));
        // text() carries the colour as well as the words, while plainText() gives the words alone;
        // the words must survive each change of colour.
        EXPECT_TRUE(l.link->text().contains("#7d7d7d"));
        QEvent enter(QEvent::Enter);
        // sendEvent delivers before it returns, so the colour can be read at once, wherever the
        // real pointer is.
        QCoreApplication::sendEvent(l.link, &enter);
        EXPECT_TRUE(l.link->text().contains("#14acd5"));
        EXPECT_TRUE(l.link->text().contains(QString::fromUtf8(l.text)));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(l.link, &leave);
        EXPECT_TRUE(l.link->text().contains("#7d7d7d"));
    }
}

} // namespace

#include "UserCenterPageCustomersServiceTest.moc"
