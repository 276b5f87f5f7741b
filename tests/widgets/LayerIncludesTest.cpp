// The layers that stand below another never include it. The engine (platform/,
// app/, data/, store/, drivers/, engine/, formats/) stands below the window
// layer: none of its files includes a window folder; it reaches the UI hub
// through its face UiHub and gets what the windows make for it (the hidden
// web view) through faces of its own. The widget kit and the list framework
// stand below the rest of the window layer: no file of widgets/ includes
// shell/. The data layer stands below the content drivers: no file of data/
// includes drivers/; what it needs of them is handed in from above.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// The files under root/folder that include a header of root/layer.
QStringList FilesIncluding(const QString &root, const QString &folder, const QString &layer, int &read)
{
    const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[\"<]%1/").arg(layer),
                                     QRegularExpression::MultilineOption);
    QStringList offenders;
    QDirIterator it(root + QLatin1Char('/') + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) {
            offenders << file.fileName() + QStringLiteral(" (unreadable)");
            continue;
        }
        ++read;
        if (include.match(QString::fromUtf8(file.readAll())).hasMatch())
            offenders << file.fileName().mid(root.size() + 1);
    }
    return offenders;
}

// Every file of folder in the source tree, read, and none including layer.
void ExpectNoFileIncludes(const QString &folder, const QString &layer)
{
    int read = 0;
    const QStringList offenders = FilesIncluding(QStringLiteral(VOQ_SOURCE_ROOT), folder, layer, read);
    ASSERT_GT(read, 0) << "the sources are read from " << VOQ_SOURCE_ROOT;
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

TEST(LayerIncludes, NoFileOfTheEngineIncludesTheWindowLayer)
{
    const char *engine[] = {"platform", "app", "data", "store", "drivers", "engine", "formats"};
    const char *windows[] = {"widgets", "shell", "login", "library", "usercenter", "legacy", "webengine"};
    for (const char *folder : engine) {
        for (const char *layer : windows) {
            SCOPED_TRACE(std::string(folder) + " -> " + layer);
            ExpectNoFileIncludes(folder, layer);
        }
    }
}

TEST(LayerIncludes, NoFileOfTheWidgetKitIncludesTheWindowLayer)
{
    ExpectNoFileIncludes("widgets", "shell");
}

TEST(LayerIncludes, NoFileOfTheDataLayerIncludesTheDrivers)
{
    ExpectNoFileIncludes("data", "drivers");
}

// Every file or folder dialog of the program opens through MessageAsker, the
// one place where Qt's dialog is kept from writing its own state on the GUI
// thread: no other source of the program names the dialog's class.
TEST(LayerIncludes, EveryFileDialogOpensThroughTheOnePlace)
{
    const QString root = QStringLiteral(VOQ_SOURCE_ROOT);
    const char *folders[] = {"platform", "app", "data", "store", "drivers", "engine", "formats", "widgets",
                             "shell", "login", "library", "usercenter", "legacy", "webengine", "updater"};
    const QRegularExpression named(QStringLiteral("\\bQFileDialog\\b"));
    int read = 0;
    QStringList offenders;
    for (const char *folder : folders) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            const QString relative = file.fileName().mid(root.size() + 1);
            if (!file.open(QIODevice::ReadOnly)) {
                offenders << relative + QStringLiteral(" (unreadable)");
                continue;
            }
            ++read;
            if (relative != QLatin1String("app/helpers/MessageAsker.cpp")
                && named.match(QString::fromUtf8(file.readAll())).hasMatch())
                offenders << relative;
        }
    }
    ASSERT_GT(read, 0) << "the sources are read from " << VOQ_SOURCE_ROOT;
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// The scan itself: an include of the layer is found, in any subfolder; an
// include of another layer's file of that name or a commented-out include is
// not.
TEST(LayerIncludes, TheScanFindsAnIncludeOfTheLayerOnly)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto write = [&](const QString &path, const QByteArray &text) {
        QDir(root.path()).mkpath(QFileInfo(root.filePath(path)).path());
        QFile file(root.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("kit/a/Uses.cpp", "#include \"kit/a/Uses.h\"\n\n  #  include \"shell/Hub.h\"\n");
    write("kit/Other.h", "#include \"data/shell/Hub.h\"\n// #include \"shell/Hub.h\"\n");
    write("kit/Notes.txt", "#include \"shell/Hub.h\"\n");
    int read = 0;
    EXPECT_EQ(FilesIncluding(root.path(), "kit", "shell", read), QStringList({"kit/a/Uses.cpp"}));
    EXPECT_EQ(read, 2) << "headers and sources only";
}

} // namespace
