#include "legacy/download/UiDownloadItem_UE4.h"

#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisFileCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisSystemCommon.h"
#include "app/helpers/ThisZipCommon.h"
#include "app/helpers/UnpackFolders.h"
#include "data/net/ThisJsonCommon.h"
#include "data/transfers/paths/TransferPaths.h"
#include "platform/archives/ArchiveEntryGuard.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTextStream>
#include <QUdpSocket>

#include <json/json.h>

#include <sys/stat.h>
#include <thread>

namespace {

void Tray(const char *text)
{
    UiDriverManager::instance()->ShowCollectionTrayMessage(QString::fromUtf8(text));
}

// The archives being imported: a second click on the same package waits for
// the first import to end instead of working on the same folders.
QMutex g_runningMutex;
QSet<QString> g_running;

// The file name up to its first dot.
QString BaseName(const QString &file)
{
    return QFileInfo(file).fileName().section(QLatin1Char('.'), 0, 0);
}

// A description names a package's assets in a few kilobytes; a larger
// "desc.txt" is no description and is not read into memory.
const qint64 kMaxDescriptionBytes = 4 * 1024 * 1024;

const char kDataError[] = "模型数据错误,导入到虚拟空间失败,请核查";
const char kUnpackFailed[] = "模型包无法解压,导入到虚拟空间失败:%1";

// A text member of the description (GBK): missing gives "", another type false.
bool OptText(const Json::Value &object, const char *key, QString &out)
{
    std::string bytes;
    if (!ThisJsonCommon::OptBytes(object, key, bytes))
        return false;
    out = GbkToQString(bytes);
    return true;
}

// What the import takes from the description's entry. Every member it reads
// has its type checked before use: a description with a member of another
// type is refused as a whole, before anything is copied.
struct Ue4Description
{
    int type = 0;
    int classFlag = 0;
    QString mainFile;
    QString mainIcon;
    QStringList matAssets;    // "mat_icon" and "mat_path" of the material list, in order
    QString descript;
    QStringList contentFiles; // "file" of "mat" and then of "tex"
};

bool ReadObjects(const Json::Value &owner, const char *key, Json::Value &list)
{
    if (!ThisJsonCommon::OptArray(owner, key, list))
        return false;
    for (const Json::Value &element : list) {
        if (!element.isObject())
            return false;
    }
    return true;
}

bool ReadMaterialList(const Json::Value &entry, QStringList &assets)
{
    Json::Value material, matData;
    if (!ThisJsonCommon::OptObject(entry, "material", material) || !ReadObjects(material, "mat_data", matData))
        return false;
    for (const Json::Value &mat : matData) {
        QString icon;
        Json::Value paths;
        if (!OptText(mat, "mat_icon", icon) || !ReadObjects(mat, "path_list", paths))
            return false;
        if (!icon.isEmpty())
            assets << icon;
        for (const Json::Value &p : paths) {
            QString path;
            if (!OptText(p, "mat_path", path))
                return false;
            if (!path.isEmpty())
                assets << path;
        }
    }
    return true;
}

bool ReadDescription(const Json::Value &doc, Ue4Description &out)
{
    if (!doc.isArray() || doc.empty() || !doc[0].isObject())
        return false;
    const Json::Value &entry = doc[0];
    if (!ThisJsonCommon::OptInt(entry, "type", out.type) || !ThisJsonCommon::OptInt(entry, "class_flag", out.classFlag))
        return false;
    const Json::Value &main = ThisJsonCommon::Member(entry, out.classFlag == 1 ? "material" : "mesh");
    if (!main.isObject() || !OptText(main, "file", out.mainFile) || !OptText(main, "icon", out.mainIcon))
        return false;
    if (out.classFlag == 0 && !ReadMaterialList(entry, out.matAssets))
        return false;
    if (!OptText(entry, "descript", out.descript))
        return false;
    for (const char *key : {"mat", "tex"}) {
        Json::Value list;
        if (!ReadObjects(entry, key, list))
            return false;
        for (const Json::Value &element : list) {
            QString file;
            if (!OptText(element, "file", file))
                return false;
            out.contentFiles << file;
        }
    }
    return true;
}

// A package that cannot be unpacked ends the import with a tray message
// that says so and why: the user is not left at "please wait".
void UnpackFailed(const QString &archivePath, QString why)
{
    LogWarn(QString("UiDownloadItem_UE4::ImportIntoProject:%1 not unpacked: %2").arg(archivePath, why));
    // The reason names entries of the package: one line, and not endless.
    why = why.simplified();
    if (why.size() > 200)
        why = why.left(200) + QStringLiteral("…");
    UiDriverManager::instance()->ShowCollectionTrayMessage(QString::fromUtf8(kUnpackFailed).arg(why));
}

QString FindDescription(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QStringList{QStringLiteral("*.txt")}, QDir::Files | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink() && it.fileName() == QLatin1String("desc.txt"))
            found << it.filePath();
    }
    std::sort(found.begin(), found.end());
    return found.isEmpty() ? QString() : found.first();
}

} // namespace

UiDownloadItem_UE4::UiDownloadItem_UE4(QWidget *parent) : UiDownloadItem(parent, 3)
{
    m_btnImport = new My_button(2, this);
    m_btnImport->setImage(":/images/voq/mini/btn_user_logout.png");
    m_btnImport->setHintText(QString::fromUtf8("导入虚拟空间"));
    m_btnImport->move(5, height() - m_btnImport->height() - 5);
    m_btnImport->raise();
    connect(m_btnImport, &My_button::clicked, this, &UiDownloadItem_UE4::slot_btn_add_model_to_ue4_clicked);
}

void UiDownloadItem_UE4::AfterDeleteFile()
{
    m_btnImport->hide();
    RemoveImportFolders(LocalPath());
}

void UiDownloadItem_UE4::AfterChangeLoadStatus(bool loaded)
{
    UiDownloadItem::AfterChangeLoadStatus(loaded);
    if (m_btnImport)
        m_btnImport->setVisible(loaded);
}

void UiDownloadItem_UE4::slot_btn_add_model_to_ue4_clicked()
{
    StartImportThread(Item().Get_Id(), UiDriverManager::instance()->GetModelDownloadPathFromUrl(Item().Get_Ue4File()));
}

void UiDownloadItem_UE4::StartImportThread(int id, const QString &archivePath)
{
    {
        QMutexLocker guard(&g_runningMutex);
        if (g_running.contains(archivePath)) {
            Tray("正在导入到虚拟空间,请稍等。");
            return;
        }
        g_running.insert(archivePath);
    }
    std::thread([id, archivePath] {
        // Nothing a package holds may end the program: a failure is told
        // through the tray, which the hub shows on the GUI thread.
        if (!ThisSystemCommon::RunCaught("UiDownloadItem_UE4::ImportIntoProject", [&] { ImportIntoProject(id, archivePath); }))
            Tray(kDataError);
        QMutexLocker guard(&g_runningMutex);
        g_running.remove(archivePath);
    }).detach();
}

QString UiDownloadItem_UE4::ProjectSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/VOQ/VOQ_vr.ini";
}

QString UiDownloadItem_UE4::ReadContentPath(const QString &settingsFile)
{
    if (!QFileInfo(settingsFile).isFile())
        return QString();
    QString path = QSettings(settingsFile, QSettings::IniFormat).value("cont_path", QString()).toString();
    if (path.isEmpty()) {
        // A file the ini reader does not understand (a byte-order mark before
        // the key): its first line is the key, "=" and the value.
        QFile file(settingsFile);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&file);
            in.setCodec("UTF-8");
            const QString line = in.readLine();
            if (!line.isNull())
                path = line.mid(10);
        }
    }
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path.replace(QLatin1String("/Binaries/Win32/"), QLatin1String("/Content/"));
    return path.trimmed();
}

QByteArray UiDownloadItem_UE4::NoticeDatagram(const QString &descFile, int type, int classFlag)
{
    const QString text =
        QString("[{\"desc_file\":\"%1\",\"type\":%2},\"class_flag\":%3]").arg(descFile).arg(type).arg(classFlag);
    return GbkCodec()->fromUnicode(text);
}

QString UiDownloadItem_UE4::MakeImportFolder(const QString &archivePath)
{
    // Only beside an archive inside the download folder.
    if (UnpackFolderOf(archivePath).isEmpty())
        return QString();
    return UnpackFolders::MakeNew(archivePath, UnpackFolders::Import);
}

void UiDownloadItem_UE4::RemoveImportFolders(const QString &archivePath)
{
    if (!UnpackFolderOf(archivePath).isEmpty())
        UnpackFolders::RemoveAll(archivePath, UnpackFolders::Import);
}

void UiDownloadItem_UE4::ImportIntoProject(int id, const QString &archivePath)
{
    Tray("正在导入到虚拟空间,请稍等。");
    const QFileInfo archive(archivePath);
    if (archivePath.isEmpty() || !archive.isFile() || archive.suffix().toLower() != QLatin1String("zip"))
        return;

    // What an earlier import of this archive left (a refused package) goes;
    // then the package is unpacked into a folder made for this import alone,
    // beside the archive inside the download folder. Only that folder is
    // ever emptied or removed: a folder of the user's under the package's
    // name stays as it is.
    RemoveImportFolders(archivePath);
    const QString unpackFolder = MakeImportFolder(archivePath);
    if (unpackFolder.isEmpty()) {
        UnpackFailed(archivePath, QStringLiteral("下载文件夹里无法建立解压的文件夹"));
        return;
    }
    QString why;
    if (!ThisZipCommon().ZipExtract(archivePath.toStdWString().c_str(), (unpackFolder + "/").toStdWString().c_str(),
                                    &why)) {
        ThisFileCommon::RemoveDirRecursive(unpackFolder, false);
        UnpackFailed(archivePath, why);
        return;
    }

    const QString descPath = FindDescription(unpackFolder);
    if (descPath.isEmpty())
        return;
    const QString packageFolder = QFileInfo(descPath).absolutePath() + "/";
    QFile descFile(packageFolder + "desc.txt");
    if (!descFile.exists())
        return;
    if (!descFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Can't open the file!";
        return;
    }
    if (descFile.size() > kMaxDescriptionBytes) {
        LogWarn(QString("UiDownloadItem_UE4::ImportIntoProject:desc.txt of %1 bytes refused").arg(descFile.size()));
        Tray(kDataError);
        return;
    }
    const QByteArray descBytes = descFile.read(kMaxDescriptionBytes);
    descFile.close();
    qDebug() << GbkCodec()->toUnicode(descBytes);

    const QString contentPath = ReadContentPath(ProjectSettingsFile());
    if (contentPath.isEmpty()) {
        // Without the project's Content folder there is nowhere to import to:
        // nothing is written into the working folder.
        Tray("没有找到虚拟空间的项目设置(VOQ_vr.ini),导入到虚拟空间失败");
        return;
    }
    const QString content = contentPath.endsWith('/') ? contentPath : contentPath + "/";

    Json::Value doc;
    Ue4Description desc;
    if (!ThisJsonCommon::Parse(descBytes.toStdString(), &doc) || !ReadDescription(doc, desc)) {
        LogWarn(QString("UiDownloadItem_UE4::ImportIntoProject:the description of %1 is refused").arg(archivePath));
        Tray(kDataError);
        return;
    }
    const int type = desc.type;
    const int classFlag = desc.classFlag;
    Json::Value &entry = doc[0];
    entry["id"] = id;

    const QString relative = QString("%1/%2/%3/").arg(classFlag == 1 ? "voq_materials" : "voq_downloads").arg(type).arg(id);
    const QString destination = content + relative;

    entry[classFlag == 1 ? "material" : "mesh"]["id"] = id * 10 + 1;
    const QString mainBase = BaseName(desc.mainFile);
    const QString mainSource = packageFolder + mainBase + ".uasset";
    const QString mainTarget = destination + mainBase + ".uasset";
    if (QFileInfo(mainSource).isFile() && QFileInfo(mainTarget).isFile() &&
        ThisFileCommon::IsSameFile(mainSource, mainTarget)) {
        Tray("该模型已经在虚拟空间存在了，不再重复导入。");
        ThisFileCommon::RemoveDirRecursive(unpackFolder, false);
        return;
    }

    QMap<QString, QString> copies;  // source -> destination, walked in source order
    auto addAsset = [&](const QString &file) {
        const QString base = BaseName(file);
        if (base.isEmpty())
            return;  // no asset of that name (an empty "icon")
        copies.insert(packageFolder + base + ".uasset", destination + base + ".uasset");
    };
    copies.insert(mainSource, mainTarget);
    addAsset(desc.mainIcon);
    QDir().mkpath(destination);
    if (classFlag == 0) {
        for (const QString &asset : qAsConst(desc.matAssets))
            addAsset(asset);
        if (QFileInfo(packageFolder + "combo_files").isDir())
            ThisFileCommon::CopyDirRecursive(packageFolder + "combo_files", destination, false, true);
    }
    if (!desc.descript.isEmpty())
        addAsset(desc.descript);
    for (const QString &file : qAsConst(desc.contentFiles)) {
        // The whole "file" lies below Content: a ".." or drive segment
        // would leave it, and such an element is left out.
        QString below = file;
        while (below.startsWith(QLatin1Char('/')))
            below.remove(0, 1);  // "/Materials/M" is below Content, not the root
        const QString target = TransferPaths::JoinInside(contentPath, below + ".uasset");
        if (target.isEmpty()) {
            LogWarn(QString("UiDownloadItem_UE4::ImportIntoProject:refused asset path %1").arg(file));
            continue;
        }
        copies.insert(packageFolder + QFileInfo(file).fileName() + ".uasset", target);
    }
    {
        QFile tmp(packageFolder + "tmp_desc.txt");
        if (tmp.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // Its copy in the project keeps its mode: an ordinary one, as the
            // package's own files get.
            ::fchmod(tmp.handle(), ArchiveEntryGuard::OrdinaryMode(0666, false, ArchiveEntryGuard::UserUmask()));
            const std::string styled = ThisJsonCommon::StyledBytes(doc);
            tmp.write(styled.data(), qint64(styled.size()));
            tmp.close();
            copies.insert(tmp.fileName(), destination + "desc.txt");
        }
    }

    bool failed = false;
    for (auto it = copies.constBegin(); it != copies.constEnd(); ++it) {
        QDir().mkpath(QFileInfo(it.value()).absolutePath());
        const bool existed = QFileInfo::exists(it.value());
        if (existed || !QFile::copy(it.key(), it.value())) {
            qDebug() << "copy error:" << it.value();
            if (!existed)
                failed = true;
        }
    }
    ThisFileCommon::RemoveDirRecursive(unpackFolder, false);

    const QByteArray notice = NoticeDatagram(relative + "desc.txt", type, classFlag);
    QUdpSocket socket;
    socket.writeDatagram(notice, QHostAddress(QHostAddress::LocalHost), quint16(ServerConfig::Ue4ProjectPort()));
    qDebug() << "ue4_Caller::CallMainProcess()=" << GbkCodec()->toUnicode(notice);

    if (failed)
        Tray(kDataError);
    else
        UiDriverManager::instance()->ShowCollectionTrayMessage(QString::fromUtf8("成功导入到虚拟空间,类型%1").arg(type));
}
