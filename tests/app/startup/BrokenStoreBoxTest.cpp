// A store file that cannot be used is put to the user by start-up, before the
// store is made: "是" moves it aside (kept beside, whole) and the store starts
// empty; "否" or closing the box leaves it byte for byte and the store runs
// without it. The box asks through the program's asker: only "是" agrees.

#include "app/AppPaths.h"
#include "app/startup/StartupPreparations.h"
#include "store/LocalStoreDataDriver.h"
#include "support/AnsweringAsker.h"
#include "support/DataDirTest.h"
#include "support/StoreLockHolder.h"
#include "support/TestFiles.h"
#include "tests/app/startup/StartupTestSupport.h"
#include "support/ProgramLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <memory>

#include <unistd.h>

using namespace startuptest;

TEST(BrokenStoreBox, OnlyYesAgreesAndATellingBoxAgreesToNothing)
{
    const struct
    {
        bool canMoveAside;
        int answer;
        bool agreed;
        int buttons;
    } cases[] = {
        {true, 0, true, 2}, {true, 1, false, 2}, {true, -1, false, 2}, {false, 0, false, 1},
    };
    for (const auto &c : cases) {
        AnsweringAsker asker(c.answer);
        EXPECT_EQ(AskAboutBrokenStore("/home/u/VOQVR_Data/u", "file is not a database", c.canMoveAside), c.agreed)
            << c.canMoveAside << " " << c.answer;
        ASSERT_EQ(asker.questions().size(), 1);
        const MessageQuestion &q = asker.questions().front();
        EXPECT_EQ(q.buttons.size(), c.buttons);
        EXPECT_TRUE(q.text.contains("/home/u/VOQVR_Data/u")) << q.text.toStdString();
        if (c.canMoveAside) {
            EXPECT_EQ(q.escapeButton, 1);  // closing the box keeps the file
        }
    }
}

class CheckStoreFile : public DataDirTest
{
protected:
    QString StorePath() const { return UserDataDir + "u"; }
    QStringList Aside() const
    {
        return QDir(UserDataDir).entryList({"u.*"}, QDir::AllEntries | QDir::System | QDir::Hidden);
    }
    int Tables(const QString &path)
    {
        StoreFile store(path);
        return store.Count("select count(*) from sqlite_master where type='table'");
    }
};

namespace {

struct Broken
{
    const char *name;
    // Makes the broken "u" in the data folder; the bytes it holds (none for
    // a folder or a link).
    std::function<QByteArray(const QString &data)> make;
};

const Broken kBroken[] = {
    {"random bytes", [](const QString &data) {
         const QByteArray bytes = RandomBytes(65536);
         WriteBytes(data + "u", bytes);
         return bytes;
     }},
    {"a valid store cut short", [](const QString &data) { return MakeCutShortStore(data); }},
    {"a folder", [](const QString &data) {
         WriteBytes(data + "u/inside/keep", "kept");
         return QByteArray();
     }},
    {"a link into a folder that is not there", [](const QString &data) {
         EXPECT_EQ(::symlink(QFile::encodeName(data + "gone/u").constData(), QFile::encodeName(data + "u").constData()),
                   0);
         return QByteArray();
     }},
};

} // namespace

TEST_F(CheckStoreFile, TheAnswerIsGivenBeforeTheStoreIsMadeAndTheStoreActsOnIt)
{
    const struct
    {
        const char *label;
        int answer;
        bool movedAside;
    } answers[] = {{"是", 0, true}, {"否", 1, false}, {"closed", -1, false}};
    for (const Broken &broken : kBroken) {
        for (const auto &a : answers) {
            SCOPED_TRACE(std::string(broken.name) + ", " + a.label);
            QDir(UserDataDir).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(UserDataDir));
            const QByteArray bytes = broken.make(UserDataDir);
            const bool isFolder = QFileInfo(StorePath()).isDir();
            AnsweringAsker asker(a.answer);

            EXPECT_EQ(CheckLocalStoreFile(), a.movedAside);
            ASSERT_EQ(asker.questions().size(), 1);
            EXPECT_EQ(asker.questions().front().buttons, QStringList({"是", "否"}));
            EXPECT_TRUE(asker.questions().front().text.contains(StorePath()));

            // The store made afterwards asks nothing and acts on the answer.
            LocalStoreDataDriver store;
            EXPECT_EQ(asker.questions().size(), 1);
            EXPECT_EQ(store.IsStoreOpen(), a.movedAside);
            const QStringList aside = Aside();
            const QString log = LogText();
            EXPECT_EQ(log.count("CheckLocalStoreFile: the local data file " + StorePath() + " cannot be used ("), 1)
                << log.toStdString();
            // The store only leaves the file it was told to keep.
            EXPECT_EQ(log.count("LocalStore::Open: the local data file " + StorePath() + " cannot be used"),
                      a.movedAside ? 0 : 1)
                << log.toStdString();
            if (a.movedAside) {
                ASSERT_EQ(aside.size(), 1) << aside.join(",").toStdString();
                EXPECT_TRUE(QRegularExpression("^u\\.broken-\\d{8}-\\d{6}$").match(aside.first()).hasMatch());
                const QString moved = UserDataDir + aside.first();
                if (isFolder) {
                    EXPECT_EQ(ReadBytes(moved + "/inside/keep"), "kept");
                } else if (!bytes.isEmpty()) {
                    EXPECT_EQ(ReadBytes(moved), bytes);
                }
                EXPECT_TRUE(store.IsTableExist("local_login"));
                EXPECT_EQ(Tables(StorePath()), 22);
                EXPECT_TRUE(log.contains(StorePath() + " moved aside to " + moved)) << log.toStdString();
            } else {
                EXPECT_TRUE(aside.isEmpty()) << aside.join(",").toStdString();
                if (isFolder) {
                    EXPECT_EQ(ReadBytes(StorePath() + "/inside/keep"), "kept");
                } else if (!bytes.isEmpty()) {
                    EXPECT_EQ(ReadBytes(StorePath()), bytes);
                }
                EXPECT_TRUE(log.contains(StorePath() + " is left as it is; this run goes without local data"))
                    << log.toStdString();
                StringMap settings;
                EXPECT_FALSE(store.LoadUserSettings(settings));
            }
        }
    }
}

TEST_F(CheckStoreFile, AGoodStoreOrNoneAsksNothing)
{
    AnsweringAsker asker(0);
    EXPECT_TRUE(CheckLocalStoreFile());  // none yet: the store makes it
    EXPECT_FALSE(QFileInfo::exists(StorePath()));
    { LocalStoreDataDriver first; }
    const QByteArray made = ReadBytes(StorePath());
    EXPECT_TRUE(CheckLocalStoreFile());
    EXPECT_EQ(ReadBytes(StorePath()), made);
    EXPECT_TRUE(asker.questions().isEmpty());
    EXPECT_TRUE(Aside().isEmpty());
    EXPECT_FALSE(LogText().contains("cannot be used"));
}

TEST_F(CheckStoreFile, AFolderThatCannotHoldTheFileIsToldWithoutAnOffer)
{
    // The data folder is a file: nothing can be made in it, and there is
    // nothing to move aside.
    const QString notAFolder = UserDataDir + "plain";
    WriteBytes(notAFolder, "plain");
    const QString oldDataDir = UserDataDir;
    UserDataDir = notAFolder + "/";
    AnsweringAsker asker(0);
    EXPECT_FALSE(CheckLocalStoreFile());
    UserDataDir = oldDataDir;
    ASSERT_EQ(asker.questions().size(), 1);
    EXPECT_EQ(asker.questions().front().buttons, QStringList({"确定"}));
    EXPECT_TRUE(asker.questions().front().text.contains(notAFolder + "/u"));
    EXPECT_EQ(ReadBytes(notAFolder), "plain");
}

// A sound store that another program holds locked is in use, not broken: the
// user is told so and may look again or go on; nothing is moved, and going on
// runs without local data as the broken store's "否" does.
TEST_F(CheckStoreFile, AStoreAnotherProgramHoldsIsToldInUseAndNeverMoved)
{
    {
        LocalStoreDataDriver maker;
        ASSERT_TRUE(maker.SaveUserSettings({{"k", "v"}}));
    }
    const QByteArray bytes = ReadBytes(StorePath());
    const QString inUse = QString::fromUtf8("本地数据文件正被另一个程序使用");
    const struct
    {
        const char *label;
        QList<int> answers;  // one a question; the last one repeats
        int releaseAt;       // the question at which the other program lets go; -1 never
        bool usable;
    } cases[] = {
        {"取消", {1}, -1, false},
        {"closed", {-1}, -1, false},
        {"重试 while held, then 取消", {0, 0, 1}, -1, false},
        {"重试 after the other program let go", {0}, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FlushProgramLog();
        QFile::remove(UserDataDir + "LOG_TEXT/test_log.pk");
        auto holder = std::make_unique<StoreLockHolder>(StorePath());
        ASSERT_TRUE(holder->IsHolding()) << holder->WhyNot();
        QList<MessageQuestion> questions;
        const MessageAsker::Answerer previous = MessageAsker::SetAnswerer([&](const MessageQuestion &q) {
            if (questions.size() == c.releaseAt)
                holder->Release();
            questions << q;
            return c.answers.value(questions.size() - 1, c.answers.last());
        });

        EXPECT_EQ(CheckLocalStoreFile(), c.usable);
        // The store made afterwards, as the start-up makes it.
        LocalStoreDataDriver store;
        MessageAsker::SetAnswerer(previous);

        ASSERT_EQ(questions.size(), c.answers.size());
        for (const MessageQuestion &q : questions) {
            EXPECT_EQ(q.buttons, QStringList({"重试", "取消"}));
            EXPECT_EQ(q.escapeButton, 1);
            EXPECT_TRUE(q.text.startsWith(inUse + "：\n" + StorePath())) << q.text.toStdString();
            EXPECT_FALSE(q.text.contains(QString::fromUtf8("损坏"))) << q.text.toStdString();
        }
        EXPECT_EQ(store.IsStoreOpen(), c.usable);
        StringMap settings;
        EXPECT_EQ(store.LoadUserSettings(settings), c.usable);
        const QString log = LogText();
        EXPECT_EQ(log.count("CheckLocalStoreFile: the local data file " + StorePath()
                            + " cannot be used now (in use by another program: "),
                  c.releaseAt < 0 ? c.answers.size() : 1)
            << log.toStdString();
        if (!c.usable) {
            EXPECT_TRUE(log.contains(StorePath() + " is left to the program that uses it; this run goes without local "
                                                   "data while it does"))
                << log.toStdString();
            // The store too finds it held, and says so.
            EXPECT_TRUE(log.contains("LocalStore::Open: the local data file " + StorePath()
                                     + " cannot be used (in use by another program: "))
                << log.toStdString();
        }
        holder.reset();
        EXPECT_TRUE(Aside().isEmpty()) << Aside().join(",").toStdString();
        EXPECT_EQ(ReadBytes(StorePath()), bytes);
    }
}
