// No question and no file dialog while a process-wide object is being built:
// the box would wait in a nested event loop, and what that loop runs may ask
// for the object whose creation lock this thread holds. The question gets its
// escape answer (a dialog: nothing chosen), the log says so, and once the
// object is built questions are put again.

#include "app/MMSCMibSingleton.h"
#include "app/helpers/MessageAsker.h"
#include "support/AnsweringAsker.h"
#include "support/DataDirTest.h"

#include <gtest/gtest.h>

namespace {

struct Answers
{
    int depthOutside = -1;
    int depthInside = -1;
    int question = -2;
    QString file = "untouched";
    QStringList files{"untouched"};
    QString folder = "untouched";
};

Answers g_answers;

// A process-wide object whose constructor asks the user, as the store's once did.
struct AskingWhileBuilt : MMSCMibSingleton<AskingWhileBuilt>
{
    AskingWhileBuilt()
    {
        g_answers.depthInside = SingletonConstruction::Depth();
        MessageQuestion question;
        question.title = "while built";
        question.text = "may the file go?";
        question.buttons << "是" << "否";
        question.escapeButton = 1;
        g_answers.question = MessageAsker::Ask(question);
        g_answers.file = MessageAsker::PickOpenFile(nullptr, "file while built", "/", "*");
        g_answers.files = MessageAsker::PickOpenFiles(nullptr, "files while built", "/", "*");
        g_answers.folder = MessageAsker::PickFolder(nullptr, "folder while built", "/");
    }
};

} // namespace

class MessageAskerWhileBuilding : public DataDirTest
{
};

TEST_F(MessageAskerWhileBuilding, NothingIsAskedWhileAProcessWideObjectIsBuilt)
{
    AnsweringAsker asker(0);
    int picked = 0;
    const auto oldFile = MessageAsker::SetFilePicker([&](const QString &, const QString &, const QString &) {
        ++picked;
        return QString("/picked");
    });
    const auto oldFiles = MessageAsker::SetFilesPicker([&](const QString &, const QString &, const QString &) {
        ++picked;
        return QStringList{"/picked"};
    });
    const auto oldFolder = MessageAsker::SetFolderPicker([&](const QString &, const QString &) {
        ++picked;
        return QString("/picked");
    });

    g_answers.depthOutside = SingletonConstruction::Depth();
    AskingWhileBuilt::instance();
    EXPECT_EQ(g_answers.depthOutside, 0);
    EXPECT_EQ(g_answers.depthInside, 1);
    EXPECT_EQ(SingletonConstruction::Depth(), 0);

    EXPECT_TRUE(asker.questions().isEmpty()) << asker.texts().join("|").toStdString();
    EXPECT_EQ(picked, 0);
    EXPECT_EQ(g_answers.question, 1);  // the escape answer: the file stays
    EXPECT_EQ(g_answers.file, QString());
    EXPECT_EQ(g_answers.files, QStringList());
    EXPECT_EQ(g_answers.folder, QString());
    const QString log = LogText();
    for (const char *what : {"while built", "file while built", "files while built", "folder while built"}) {
        EXPECT_TRUE(log.contains(QString("MessageAsker: \"%1\" was not shown: a process-wide object is being built")
                                     .arg(what)))
            << what << "\n"
            << log.toStdString();
    }

    // Built: the same questions are put again.
    MessageQuestion question;
    question.title = "after";
    question.buttons << "是" << "否";
    EXPECT_EQ(MessageAsker::Ask(question), 0);
    EXPECT_EQ(asker.questions().size(), 1);
    EXPECT_EQ(MessageAsker::PickOpenFile(nullptr, "after", "/", "*"), "/picked");
    EXPECT_EQ(picked, 1);

    MessageAsker::SetFilePicker(oldFile);
    MessageAsker::SetFilesPicker(oldFiles);
    MessageAsker::SetFolderPicker(oldFolder);
}
