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

// Where a source of the program has one of Qt's picture readers read a
// file: a reader (QImageReader) anywhere but in the one decode
// (ThisImageCommon.cpp), and there over anything but a buffer; a movie made
// anywhere but over kept bytes (KeptPictures.cpp); a pixmap, image or icon
// made from a file name (a string, a constant, a path or a file); a
// picture's load of one. Each offence as "<file>:<line>: <text>". Line
// comments are not read.
QStringList PictureFileReads(const QString &root, const QStringList &folders, int &read)
{
    const QString name = QStringLiteral(R"((?:"[^"]*"|QStringLiteral\s*\([^)]*\)|QString::from\w+\s*\([^)]*\))"
                                        R"(|QLatin1String\s*\([^)]*\)|\w*(?:[Pp]ath|[Ff]ile)\w*))");
    const struct
    {
        QRegularExpression pattern;
        QString allowedIn;
    } rules[] = {
        {QRegularExpression(QStringLiteral(R"(\bQImageReader\b)")), QStringLiteral("app/helpers/ThisImageCommon.cpp")},
        // There, only over a buffer.
        {QRegularExpression(QStringLiteral(R"(\bQImageReader\s+\w+\s*[({](?!\s*&?\w*[Bb]uffer\b))")), QString()},
        {QRegularExpression(QStringLiteral(R"(\bnew\s+QMovie\b|\bQMovie\s*[({])")),
         QStringLiteral("app/helpers/KeptPictures.cpp")},
        {QRegularExpression(
             QStringLiteral(R"(\bQ(?:Pixmap|Image|Icon)\b\s*(?:\w+\s*)?[({]\s*(?:%1\s*[),}]|k[A-Z]\w*\s*[)}]))").arg(name)),
         // There, an icon of a name that names nothing, for Qt's look for
         // its icon engines at start-up.
         QStringLiteral("app/startup/StartupWarmUp.cpp")},
        {QRegularExpression(QStringLiteral(R"(\.load\s*\(\s*%1\s*[,)])").arg(name)), QString()},
        {QRegularExpression(QStringLiteral(R"(\b\w*(?:[Mm]ovie|[Rr]eader)\w*\s*(?:->|\.)\s*setFileName\b)")),
         QString()},
    };
    const QRegularExpression lineComment(QStringLiteral(R"(//.*$)"));
    QStringList offences;
    for (const QString &folder : folders) {
        QDirIterator it(root + QLatin1Char('/') + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            const QString relative = file.fileName().mid(root.size() + 1);
            if (!file.open(QIODevice::ReadOnly)) {
                offences << relative + QStringLiteral(" (unreadable)");
                continue;
            }
            ++read;
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                const QString code = QString(lines.at(i)).remove(lineComment);
                for (const auto &rule : rules) {
                    if (relative != rule.allowedIn && rule.pattern.match(code).hasMatch()) {
                        offences << QStringLiteral("%1:%2: %3").arg(relative).arg(i + 1).arg(code.trimmed());
                        break;
                    }
                }
            }
        }
    }
    return offences;
}

// Qt's picture readers share one process-wide lock while they look at their
// device: no reader of the program reads a file (a worker would hold the lock
// across the disk's time, and the GUI thread wait for it). A picture's bytes
// are read into memory first, and the program's own pictures are kept.
TEST(LayerIncludes, NoPictureReaderOfTheProgramReadsAFile)
{
    const QStringList folders = {"platform", "app",   "data",    "store",      "drivers", "engine",   "formats",
                                 "widgets",  "shell", "login",   "library",    "usercenter", "legacy", "webengine",
                                 "updater"};
    int read = 0;
    const QStringList offences = PictureFileReads(QStringLiteral(VOQ_SOURCE_ROOT), folders, read);
    ASSERT_GT(read, 0) << "the sources are read from " << VOQ_SOURCE_ROOT;
    EXPECT_TRUE(offences.isEmpty()) << offences.join(QLatin1Char('\n')).toStdString();
}

// The picture scan itself: a reader or a movie outside their one place, a
// picture made from or loaded from a file name are found; a picture made
// from a size, from another picture or from bytes, and a comment, are not.
TEST(LayerIncludes, ThePictureScanFindsAReadOfAFileOnly)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto write = [&](const QString &path, const QByteArray &text) {
        QDir(root.path()).mkpath(QFileInfo(root.filePath(path)).path());
        QFile file(root.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("app/helpers/ThisImageCommon.cpp", "QImageReader reader(&buffer, format);\nQImageReader reader(&file);\n");
    write("app/helpers/KeptPictures.cpp", "auto *movie = new QMovie(buffer, format, parent);\n");
    write("kit/Offends.cpp",
          "QImageReader reader(path);\n"                          // 1
          "m_movie = new QMovie(\":/a.gif\", QByteArray(), this);\n" // 2
          "const QPixmap background(\":/images/bg.png\");\n"       // 3
          "label->setPixmap(QPixmap(QStringLiteral(\":x.png\")));\n" // 4
          "QPixmap circle(kBadgeCircle);\n"                       // 5
          "const QPixmap picture(path);\n"                        // 6
          "setWindowIcon(QIcon(\":/images/app.ico\"));\n"          // 7
          "image.load(fileName);\n"                               // 8
          "QImage picture(m_thumbFile, \"PNG\");\n"                // 9
          "m_movie->setFileName(next);\n");                      // 10
    write("kit/Fine.cpp",
          "QImage tiled(whole, QImage::Format_ARGB32_Premultiplied);\n"
          "QImage t(kTileSide, kTileSide, QImage::Format_ARGB32);\n"
          "m_large->setIcon(QIcon(m_largePicture));\n"
          "const QPixmap p = QPixmap::fromImage(image);\n"
          "QMovie *movie = KeptPictures::Movie(path, this);\n"
          "// QImageReader reader(path); as the old code did\n"
          "const int most = g_most.load();\n");
    int read = 0;
    QStringList found = PictureFileReads(root.path(), {"app", "kit"}, read);
    for (QString &offence : found)
        offence = offence.section(QLatin1Char(':'), 0, 1);
    QStringList expected = {"app/helpers/ThisImageCommon.cpp:2"};
    for (int line = 1; line <= 10; ++line)
        expected << QStringLiteral("kit/Offends.cpp:%1").arg(line);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(read, 4);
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
