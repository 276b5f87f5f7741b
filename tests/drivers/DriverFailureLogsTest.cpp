// What every driver logs of a failed reply: the reply's text, with every
// secret in it masked. Each row makes one operation fail on a reply that
// carries the session's token, its password and the archives' pass phrase,
// both under their own names and echoed in free text, and finds the reply in
// the log (by a word of its own) without any of them.
#include "app/ServerConfig.h"
#include "app/helpers/ThisLogCommon.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "drivers/models/Voq_Item_DataDriver.h"
#include "drivers/panoramas/VOQvr_360Pano_DataDriver.h"
#include "drivers/projects/Voq_UserProject_DataDriver.h"
#include "drivers/scenes/MaterialTestSupport.h"
#include "support/SimFaults.h"
#include "support/TestFiles.h"

#include <QImage>
#include <QMutex>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The debug output while a row runs (a driver may trace a reply there).
QMutex g_debugMutex;
QStringList g_debug;

void KeepDebug(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker guard(&g_debugMutex);
    g_debug << message;
}

class DriverFailureLogs : public MaterialDriverTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MaterialDriverTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(SignInDesigner());
        previousHandler = qInstallMessageHandler(KeepDebug);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        Sim().clearFaults();
        MaterialDriverTest::TearDown();
    }

    // The secrets of this session and of this program: none may be logged.
    QStringList Secrets() const
    {
        return {session->GetToken(),
                rest->GetToken(),
                "demo123",
                QString::fromStdString(ServerConfig::ScenePackagePassphrase()),
                QString::fromStdString(ServerConfig::ModelArchivePassword()),
                kNamedToken,
                kNamedPassword,
                kNamedPhrase};
    }

    // Free text that echoes the secrets, with the row's own word.
    QString Echo(const QString &word) const
    {
        return QString("%1: token %2, rest %3, password %4, phrase %5 and %6")
            .arg(word, session->GetToken(), rest->GetToken(), "demo123",
                 QString::fromStdString(ServerConfig::ScenePackagePassphrase()),
                 QString::fromStdString(ServerConfig::ModelArchivePassword()));
    }

    // A JSON object that fails every check of a reply and says the secrets.
    std::string ObjectReply(const QString &word) const
    {
        const QString echo = Echo(word);
        return QString(R"({"success":false,"status":0,"code":7,"count":1,"errMsg":"%1","msg":"%1",)"
                       R"("results":[{"note":"%1","token":"%2"}],"token":"%2","password":"%3",)"
                       R"("passphrase":"%4","note":"%1"})")
            .arg(echo, kNamedToken, kNamedPassword, kNamedPhrase)
            .toStdString();
    }
    // An object whose members have the wrong types, for the readers that
    // take a member's absence as its default.
    std::string WrongTypesReply(const QString &word) const
    {
        return QString(R"({"success":false,"code":7,"errMsg":"%1","count":"many","id":"none","mat_name":7,)"
                       R"("results":[{"id":"x","name":5,"note":"%1","token":"%2"}],"token":"%2","password":"%3",)"
                       R"("passphrase":"%4","note":"%1"})")
            .arg(Echo(word), kNamedToken, kNamedPassword, kNamedPhrase)
            .toStdString();
    }
    std::string ArrayReply(const QString &word) const
    {
        return QString(R"([{"id":"x","pic":5,"note":"%1","token":"%2","password":"%3"}])")
            .arg(Echo(word), kNamedToken, kNamedPassword)
            .toStdString();
    }
    std::string TextReply(const QString &word) const
    {
        return QString("<p>%1 token=%2&password=%3&passphrase=%4</p>")
            .arg(Echo(word), kNamedToken, kNamedPassword, kNamedPhrase)
            .toStdString();
    }

    const QString kNamedToken = "tok0f9e8d7c6b5a493827161504f3e2d1c0b9a8f7";
    const QString kNamedPassword = "pw-under-its-name";
    const QString kNamedPhrase = "phrase-under-its-name";
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(DriverFailureLogs, EveryDriverMasksTheSecretsOfAFailedReply)
{
    enum Shape { Object, WrongTypes, Array, Text };
    auto *vr = driver.get();
    Voq_Item_DataDriver items;
    Voq_UserCollections_DataDriver collections;
    auto *projects = MMSCMibSingleton<Voq_UserProject_DataDriver>::instance();
    auto *panoramas = MMSCMibSingleton<VOQvr_360Pano_DataDriver>::instance();
    const QString picture = home.path() + "/tile.png";
    QImage tile(40, 30, QImage::Format_RGB32);
    tile.fill(Qt::gray);
    ASSERT_TRUE(tile.save(picture));

    QMap<int, ListItemDataModel> rows;
    QMap<int, ShowItemDataModel> models;
    QMap<int, CategoryDataModel> categories;
    QMap<QString, QString> detail;
    StringMap info;
    int number = 0;
    const struct
    {
        const char *what;
        Shape shape;
        int status;
        std::function<void()> call;
    } cases[] = {
        {"panoramas: delete", Object, 200, [&] { panoramas->ApiDelete360Pano("7"); }},
        {"scenes: query parameters refused", Object, 200, [&] { vr->ApiGetSceneQueryParams(); }},
        {"scenes: query parameters unreadable", Text, 200, [&] { vr->ApiGetSceneQueryParams(); }},
        {"material groups: list", WrongTypes, 200, [&] { vr->ApiGetMyMaterialGroups(); }},
        {"material groups: create", WrongTypes, 200, [&] { vr->ApiCreateGroup("g", &number); }},
        {"material groups: rename", Object, 400, [&] { vr->ApiModifyGroup(1, "n"); }},
        {"material groups: delete", Object, 400, [&] { vr->ApiDeleteGroup(1); }},
        {"material groups: a group's materials", Object, 200,
         [&] { vr->ApiGetMaterialListByGroupId(1, &rows, &number, 1); }},
        {"material centre: list", WrongTypes, 200, [&] { vr->ApiGetMaterialCenterList(&rows, &number, 1); }},
        {"material centre: detail", WrongTypes, 200, [&] { vr->ApiGetMaterialDetail(1, &detail); }},
        {"material filters: tags", Array, 200, [&] { vr->ApiGetTagList(); }},
        {"material uploads: unreadable", Text, 200,
         [&] {
             vr->ApiUploadMatToGroup(StringMap{{"mat_group", "302"}, {"mat_name", "n"}, {"spec_type", "1"},
                                                {"mat_path", picture}});
         }},
        {"sibling tool's server: plans", Object, 200, [&] { vr->ApiGetMyCustomProjectList(rows, &number, 1, 8); }},
        {"models: refused", Object, 200, [&] { items.ApiGetModelByName("x", models, info, 1); }},
        {"models: unreadable", Text, 200, [&] { items.ApiGetModelByName("x", models, info, 1); }},
        {"models: category tree", Object, 200, [&] { items.ApiGetAllCategory(categories, 0); }},
        {"models: client categories", Object, 200, [&] { items.ClientApiGetAllCategory(categories); }},
        {"collections: create album", Object, 400, [&] { collections.ApiCreateAlbum("a", number); }},
        {"projects: create", Object, 400, [&] { projects->ApiCreateProject("t", "b", number); }},
        {"projects: create component", Object, 400, [&] { projects->ApiCreateComponent(1, 1, "c", number); }},
        {"account: verify code refused", Object, 200, [&] { session->APIRequestIdentifyingCode("13800000001"); }},
        {"account: points", Text, 200, [&] { session->APIGetBonusPoints(); }},
        // The sign-ins last: a failed one ends its session.
        {"sign-in: REST host", Text, 200, [&] { rest->DoLogin(session->GetName(), "demo123"); }},
        {"sign-in: account service", Text, 200, [&] { session->DoLogin("demo", "demo123"); }},
    };
    // Taken before the sign-ins go: a failed sign-in forgets them.
    const QStringList secrets = Secrets();
    for (const QString &secret : secrets)
        ASSERT_GE(secret.size(), 6) << "a secret that would be found by chance";
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString word = QString("reply-of-row-%1-").arg(++row);
        const std::string body = c.shape == Object       ? ObjectReply(word)
                                 : c.shape == WrongTypes ? WrongTypesReply(word)
                                 : c.shape == Array      ? ArrayReply(word)
                                                         : TextReply(word);
        sim::Fault fault = c.shape == Text ? NotJsonFault(body) : BodyFault(body, c.status);
        fault.status = c.status;
        fault.times = -1;
        Sim().clearFaults();
        Sim().addFault("/", fault);
        {
            QMutexLocker guard(&g_debugMutex);
            g_debug.clear();
        }
        const int logged = LogText().size();
        c.call();
        Sim().clearFaults();
        // What this row wrote.
        QString written = LogText().mid(logged);
        {
            QMutexLocker guard(&g_debugMutex);
            written += g_debug.join('\n');
        }
        EXPECT_TRUE(written.contains(word)) << "the failed reply was not logged";
        for (const QString &secret : secrets)
            EXPECT_FALSE(written.contains(secret)) << secret.toStdString() << " in\n" << written.toStdString();
    }
}

// A huge bad reply (3,000,000 characters) is logged as a bounded head that
// names its full length, by every kind of driver; a token that stands across
// the bound leaves no part of itself in the log.
TEST_F(DriverFailureLogs, AHugeReplyIsLoggedAsABoundedHead)
{
    auto *vr = driver.get();
    QMap<int, ShowItemDataModel> models;
    StringMap info;
    Voq_Item_DataDriver items;
    const QString token = session->GetToken();
    ASSERT_GE(token.size(), 12);
    const struct
    {
        const char *what;
        std::function<void()> call;
        int lines;  // log lines the call writes with the reply in them
    } cases[] = {
        {"scenes: query parameters (three tries)", [&] { vr->ApiGetSceneQueryParams(); }, 3},
        {"models", [&] { items.ApiGetModelByName("x", models, info, 1); }, 1},
        {"account: points", [&] { session->APIGetBonusPoints(); }, 1},
        {"sign-in: REST host", [&] { rest->DoLogin(session->GetName(), "demo123"); }, 1},
    };
    const int size = 3000000;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string body(size, 'z');
        body.replace(ThisLogCommon::kLoggedHeadChars - 5, token.size(), token.toStdString());
        sim::Fault fault = NotJsonFault(body);
        fault.times = -1;
        Sim().clearFaults();
        Sim().addFault("/", fault);
        const int logged = LogText().size();
        c.call();
        Sim().clearFaults();
        const QString written = LogText().mid(logged);
        const QString note = QStringLiteral("...(共%1字符)").arg(size);
        EXPECT_EQ(written.count(note), c.lines) << written.left(3000).toStdString();
        EXPECT_LT(written.size(), c.lines * (ThisLogCommon::kLoggedHeadChars + 500)) << "the log holds the head alone";
        EXPECT_FALSE(written.contains(token.left(6))) << "a part of the token";
    }
}

} // namespace
