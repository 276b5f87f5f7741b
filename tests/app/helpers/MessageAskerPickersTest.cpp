// The three replaceable dialogs (one file, several files, a folder) each keep
// their own picker: an installed one gets the dialog's caption, start folder
// and filter as given and answers in the user's place, and installing one
// hands back the one it replaced, leaving the other kinds alone.

#include "app/helpers/MessageAsker.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What a picker was handed, kind by kind.
struct Seen
{
    QStringList file;
    QStringList files;
    QStringList folder;
};

MessageAsker::FilePicker FilePicker(Seen &seen, const QString &answer)
{
    return [&seen, answer](const QString &caption, const QString &folder, const QString &filter) {
        seen.file = QStringList{caption, folder, filter};
        return answer;
    };
}

MessageAsker::FilesPicker FilesPicker(Seen &seen, const QStringList &answer)
{
    return [&seen, answer](const QString &caption, const QString &folder, const QString &filter) {
        seen.files = QStringList{caption, folder, filter};
        return answer;
    };
}

MessageAsker::FolderPicker FolderPicker(Seen &seen, const QString &answer)
{
    return [&seen, answer](const QString &caption, const QString &folder) {
        seen.folder = QStringList{caption, folder};
        return answer;
    };
}

} // namespace

TEST(MessageAskerPickers, EachDialogAsksItsOwnPickerWithWhatItWasGiven)
{
    Seen seen;
    const auto oldFile = MessageAsker::SetFilePicker(FilePicker(seen, "/one.png"));
    const auto oldFiles = MessageAsker::SetFilesPicker(FilesPicker(seen, {"/a.jpg", "/b.jpg"}));
    const auto oldFolder = MessageAsker::SetFolderPicker(FolderPicker(seen, "/pictures"));

    struct Case
    {
        const char *what;
        std::function<QStringList()> pick;
        QStringList Seen::*asked;
        QStringList answer;
        QStringList handed;
    };
    const Case cases[] = {
        {"one file", [] { return QStringList{MessageAsker::PickOpenFile(nullptr, "选择图片", "/home", "*.png")}; },
         &Seen::file, {"/one.png"}, {"选择图片", "/home", "*.png"}},
        {"several files",
         [] { return MessageAsker::PickOpenFiles(nullptr, "选择多张图片", "/data", "Images (*.jpg)"); },
         &Seen::files, {"/a.jpg", "/b.jpg"}, {"选择多张图片", "/data", "Images (*.jpg)"}},
        {"a folder", [] { return QStringList{MessageAsker::PickFolder(nullptr, "选择文件夹", "/tmp")}; },
         &Seen::folder, {"/pictures"}, {"选择文件夹", "/tmp"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        seen = Seen();
        EXPECT_EQ(c.pick(), c.answer);
        EXPECT_EQ(seen.*c.asked, c.handed);
        // No other kind's picker was asked.
        const int asked = int(!seen.file.isEmpty()) + int(!seen.files.isEmpty()) + int(!seen.folder.isEmpty());
        EXPECT_EQ(asked, 1);
    }

    // Installing another file picker hands back the first and leaves the
    // other kinds' pickers in place.
    Seen later;
    const auto first = MessageAsker::SetFilePicker(FilePicker(later, "/two.png"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first("c", "f", "x"), "/one.png");
    EXPECT_EQ(MessageAsker::PickOpenFile(nullptr, "c2", "f2", "x2"), "/two.png");
    EXPECT_EQ(later.file, QStringList({"c2", "f2", "x2"}));
    seen = Seen();
    EXPECT_EQ(MessageAsker::PickFolder(nullptr, "c3", "f3"), "/pictures");
    EXPECT_EQ(seen.folder, QStringList({"c3", "f3"}));

    // Putting the earlier ones back hands over the ones installed here.
    EXPECT_EQ(MessageAsker::SetFilePicker(oldFile)("c", "f", "x"), "/two.png");
    EXPECT_EQ(MessageAsker::SetFilesPicker(oldFiles)("c", "f", "x"), QStringList({"/a.jpg", "/b.jpg"}));
    EXPECT_EQ(MessageAsker::SetFolderPicker(oldFolder)("c", "f"), "/pictures");
}

// Without a picker the desktop's dialog asks, as it was told: its caption,
// what it lets the user choose, how it lists the files (the model upload's
// several files by name only). Closed without a choice, it answers nothing.
TEST(MessageAskerPickers, WithoutAPickerTheDesktopsDialogAsksAsItWasTold)
{
    const auto oldFile = MessageAsker::SetFilePicker({});
    const auto oldFiles = MessageAsker::SetFilesPicker({});
    const auto oldFolder = MessageAsker::SetFolderPicker({});
    struct Case
    {
        const char *caption;
        std::function<QStringList()> pick;
        int mode;  // -1: folders only
        QFileDialog::ViewMode view;
    };
    const Case cases[] = {
        {"选择图片文件", [] { return QStringList{MessageAsker::PickOpenFile(nullptr, "选择图片文件", "/", "*.png")}; },
         int(QFileDialog::ExistingFile), QFileDialog::Detail},
        {"选择贴图文件", [] { return MessageAsker::PickOpenFiles(nullptr, "选择贴图文件", "/", "*.png"); },
         int(QFileDialog::ExistingFiles), QFileDialog::Detail},
        {"选择要上传的模型文件",
         [] {
             return MessageAsker::PickOpenFiles(nullptr, "选择要上传的模型文件", QString(), "SketchUp Files (*.skp)",
                                                MessageAsker::NameListing);
         },
         int(QFileDialog::ExistingFiles), QFileDialog::List},
        {"选择下载目录:", [] { return QStringList{MessageAsker::PickFolder(nullptr, "选择下载目录:", "/")}; },
         -1, QFileDialog::Detail},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        QString caption;
        int mode = -2;
        int view = -1;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QFileDialog *>(widget);
                if (!dialog || !dialog->isVisible())
                    continue;
                caption = dialog->windowTitle();
                mode = dialog->testOption(QFileDialog::ShowDirsOnly) ? -1 : int(dialog->fileMode());
                view = dialog->viewMode();
                static_cast<QDialog *>(dialog)->reject();
                return;
            }
        });
        look.start(5);
        const QStringList chosen = c.pick();
        look.stop();
        EXPECT_EQ(chosen.join(QString()), QString());
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(view, int(c.view));
    }
    MessageAsker::SetFilePicker(oldFile);
    MessageAsker::SetFilesPicker(oldFiles);
    MessageAsker::SetFolderPicker(oldFolder);
}
