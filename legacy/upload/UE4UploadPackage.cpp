/*
 * Collects a UE4 asset with everything it refers to, describes the set as JSON and zips it. Build
 * drives the work: it scans the main file and the editor's materials into one RefMap, copies the
 * files into a folder named by the clock, writes the description from the same map and compresses
 * the folder last. The scan works on the hex text of each file's head and follows the names found
 * there recursively. Keys in the map are paths below the content root, with a leading slash and no
 * extension.
 */
#include "legacy/upload/UE4UploadPackage.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisFileCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisZipCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/transfers/paths/TransferPaths.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QTextCodec>

#include <json/json.h>

#include <set>

namespace {

const char kStartMarker[] = "0000002f47616d652f";  // 00 00 00 "/Game/"
const char kEndMarker[] = "00140000002f";          // 00 14 00 00 00 "/"
// Counted in bytes; as hex text the searched head has up to 20000 digits.
const int kHeadBytes = 10000;

QMutex g_clockLock;
UE4UploadPackage::Clock g_clock;

// The GBK text from the hex digits at `from` up to the first zero byte (or the end).
QString NameAt(const QByteArray &hex, int from)
{
    QByteArray digits;
    // Steps by whole bytes, so `from` must lie on a byte boundary; a single digit left at the end
    // is ignored.
    for (int i = from; i + 1 < hex.size(); i += 2) {
        const QByteArray pair = hex.mid(i, 2);
        if (pair == "00")
            break;
        digits += pair;
    }
    return GbkCodec()->toUnicode(QByteArray::fromHex(digits));
}

QString FileName(const QString &path)
{
    // Without a slash lastIndexOf gives -1, so the whole path is returned.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

void CopyInto(const QString &source, const QString &folder)
{
    if (source.isEmpty())
        return;
    // The folder must end with a slash. QFile::copy does not overwrite, so the first file copied
    // under a name stays.
    QFile::copy(source, folder + FileName(source));
}

Json::Value RefArray(const UE4UploadPackage::RefMap &refs, bool textures)
{
    // Stays JSON null, not an empty array, when no entry is of the wanted kind.
    Json::Value list(Json::nullValue);
    int n = 0;
    for (auto it = refs.constBegin(); it != refs.constEnd(); ++it) {
        if (it.value().texture != textures)
            continue;
        Json::Value item;
        item["file"] = QStringToGbk(it.key());
        // Numbers start at 1 in each list: with A a texture and B and C not, the material list has
        // B as 1 and C as 2, the texture list has A as 1.
        item["idx"] = ++n;
        list.append(item);
    }
    return list;
}

QString GbkString(const Json::Value &value)
{
    return value.isString() ? GbkCodec()->toUnicode(QByteArray::fromStdString(value.asString())) : QString();
}

// The mesh package's material layers: the editor's materials with their files as
// object paths; their files go to `extra`, their references into `refs`.
Json::Value MaterialData(const QMap<QString, QString> &mats, std::set<QString> &extra,
                         UE4UploadPackage::RefMap &refs)
{
    Json::Value data(Json::nullValue);
    for (const QString &text : mats) {
        Json::Value mat;
        // A text that does not parse to an object is left out; the other materials still go in.
        if (!ThisJsonCommon::Parse(QStringToGbk(text), &mat) || !mat.isObject())
            continue;
        // The real path is read and put into `extra` before the field is overwritten with the
        // object path, from which the file could no longer be found.
        const QString icon = GbkString(mat["mat_icon"]);
        if (!icon.isEmpty())
            extra.insert(icon);
        mat["mat_icon"] = QStringToGbk(UE4UploadPackage::ObjectPath(icon));
        Json::Value &paths = mat["path_list"];
        if (paths.isArray()) {
            // Iterates by reference, so the new mat_path lands in the material appended below.
            for (Json::Value &element : paths) {
                if (!element.isObject())
                    continue;
                const QString path = GbkString(element["mat_path"]);
                if (!path.isEmpty())
                    extra.insert(path);
                QString root, relative;
                UE4UploadPackage::SplitContentPath(path, root, relative);
                UE4UploadPackage::ScanAssetReferences(root, relative, refs);
                element["mat_path"] = QStringToGbk(UE4UploadPackage::ObjectPath(path));
            }
        }
        data.append(mat);
    }
    return data;
}

} // namespace

UE4UploadPackage::Clock UE4UploadPackage::SetClock(Clock clock)
{
    QMutexLocker guard(&g_clockLock);
    Clock previous = g_clock;
    g_clock = std::move(clock);
    return previous;
}

qint64 UE4UploadPackage::Seconds()
{
    // The clock runs under this non-recursive lock, so a clock function must not call Seconds or
    // SetClock itself.
    QMutexLocker guard(&g_clockLock);
    return g_clock ? g_clock() : QDateTime::currentSecsSinceEpoch();
}

void UE4UploadPackage::SplitContentPath(const QString &path, QString &root, QString &relative)
{
    // The path must contain "/Content/". "D:/P/Content/A/B.uasset" gives the root "D:/P/Content"
    // and the rest "/A/B.uasset"; the slash stays with the rest, as in the keys of the map.
    const int i = path.indexOf(QLatin1String("/Content/"));
    root = path.left(i + 8);
    relative = path.mid(i + 8);
}

QString UE4UploadPackage::BaseName(const QString &path)
{
    const QString name = FileName(path);
    // Cuts at the first dot, unlike KeyOf: "rock.v2.uasset" becomes "rock".
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString UE4UploadPackage::ObjectPath(const QString &file)
{
    // "D:/P/Content/A/rock.uasset" becomes "/rock.rock"; the folders are dropped.
    const QString base = BaseName(file);
    return base.isEmpty() ? QString() : QLatin1Char('/') + base + QLatin1Char('.') + base;
}

QString UE4UploadPackage::KeyOf(const QString &relative)
{
    const int dot = relative.lastIndexOf(QLatin1Char('.'));
    // A dot counts only after the last slash: "/A/rock.uasset" becomes "/A/rock", while "/A.b/C"
    // stays as it is.
    return dot > relative.lastIndexOf(QLatin1Char('/')) ? relative.left(dot) : relative;
}

void UE4UploadPackage::ScanAssetReferences(const QString &root, const QString &relative, RefMap &map)
{
    // An asset reached again, by a cycle or by another route, is not searched
    // again: searching it once keeps a graph of shared assets linear.
    ScanState state;
    // The starting asset is marked first, so an asset that names it back does not start its search
    // again.
    state.searched.insert(KeyOf(relative));
    Scan(root, relative, map, state);
}

// Reads one asset's head, records the names between the two markers and calls itself for each
// asset not yet searched. The map and state are shared by the whole recursion; a file that cannot
// be opened ends only its own branch.
void UE4UploadPackage::Scan(const QString &root, const QString &relative, RefMap &map, ScanState &state)
{
    QFile file(root + relative);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "open error";
        return;
    }
    const QByteArray hex = file.read(kHeadBytes).toHex();
    file.close();

    // Either of two byte patterns in the head makes the asset a texture.
    const bool texture = hex.contains("546578747572653244000100000000") || hex.contains("546578747572653244001b000000");
    const int s = hex.indexOf(kStartMarker);
    const int e = hex.indexOf(kEndMarker);
    // Both markers are needed, the start before the end; otherwise this asset adds no references.
    if (s <= 0 || e <= 0 || s >= e)
        return;
    // The 12 digits of the end marker are kept, so its leading zero byte closes a name that stands
    // right before it.
    const QByteArray g = hex.mid(s, e + 12 - s);
    const QString ownBase = BaseName(relative);
    const QString ownKey = KeyOf(relative);

    for (int v = g.indexOf(kStartMarker); v >= 0; v = g.indexOf(kStartMarker, v + 1)) {
        // Skips the marker's three zero bytes, six digits, so that the name begins with "/Game/".
        const QString name = NameAt(g, v + 6);
        // Drops "/Game": "/Game/A/T" gives the key "/A/T", which has the same form as KeyOf's
        // result and can be appended to the root.
        const QString key = name.mid(5);
        // A name read from a file must not lead out of the project's content.
        if (key.size() < 2 || TransferPaths::JoinInside(root, key.mid(1)).isEmpty()) {
            LogInfo(QString("UE4UploadPackage: skipped the reference %1 of %2").arg(name, relative));
            continue;
        }
        // An asset's own name is no reference to follow; only the texture branch below records it.
        if (BaseName(name) != ownBase) {
            // A texture that named itself when it was searched stays a
            // texture, whoever names it afterwards; it is not searched again
            // to set its mark back.
            map.insert(key, RefEntry{root + key, texture || state.textures.contains(key)});
            // The entry is inserted before the descent. If material M names the texture /A/T, the
            // entry is first false; the search of T then finds its own name and replaces the entry
            // with true. The other order would lose that mark.
            if (!state.searched.contains(key)) {
                // Marked before the call, so two assets that name each other do not recurse
                // without end.
                state.searched.insert(key);
                Scan(root, key + QLatin1String(".uasset"), map, state);
            }
        }
        // Names found in a texture's head are recorded as textures, its own included.
        if (texture) {
            map.insert(key, RefEntry{root + key, true});
            // Compares the full key, as another folder may hold an asset of the same base name.
            // The note in state keeps the mark when a later asset names this texture.
            if (key == ownKey)
                state.textures.insert(key);
        }
    }
}

Json::Value UE4UploadPackage::Description(const UE4UploadInputs &in, qint64 seconds, const RefMap &refs,
                                          const Json::Value &matData)
{
    const QString s = QString::number(seconds);
    Json::Value item;
    // Multiplied in 64 bits, then cut to the low 32: 50000000 seconds give 5000000001, stored as
    // 705032705.
    item["id"] = Json::UInt(quint32(quint64(seconds) * 100u + 1u));
    item["name"] = QStringToGbk(QLatin1String("mh_") + s);
    item["file"] = QStringToGbk(ObjectPath(in.mainFile));
    item["icon"] = QStringToGbk(ObjectPath(in.iconFile));

    Json::Value package;
    package["class_flag"] = in.mesh ? 0 : 1;
    package["id"] = Json::UInt(quint32(seconds));
    package["name"] = QStringToGbk(QLatin1Char('_') + s);
    package["type"] = in.type;
    package["ver"] = QStringToGbk(in.version);
    package["descript"] = QStringToGbk(ObjectPath(in.descFile));
    package["buy_url"] = QStringToGbk(in.link);
    if (in.mesh) {
        package["combo"] = QStringToGbk(FileName(in.comboFile));
        // The name of the folder that holds the main file: ".../Rock/rock.uasset" gives "Rock".
        const QString folder = in.mainFile.left(in.mainFile.lastIndexOf(QLatin1Char('/')));
        package["_mesh_dic"] = QStringToGbk(FileName(folder));
        package["mesh"] = item;
        Json::Value layers;
        bool ok = false;
        // Without the material editor, or with a text that is not an integer, ok stays or becomes
        // false and the count is written as 0.
        const int count = in.hasMatEditor ? in.layerCountText.toInt(&ok) : 0;
        layers["mat_layer_count"] = ok ? count : 0;
        layers["mat_data"] = matData.size() > 0 ? matData : Json::Value(Json::nullValue);
        package["material"] = layers;
    } else {
        package["material"] = item;
    }
    package["mat"] = RefArray(refs, false);
    package["tex"] = RefArray(refs, true);
    Json::Value top(Json::arrayValue);
    top.append(package);
    return top;
}

UE4UploadResult UE4UploadPackage::Build(const UE4UploadInputs &in)
{
    // The references of the main file and of the editor's materials.
    RefMap refs;
    // Scanning comes first because the copying and the description below both depend on the
    // finished map.
    QString root, relative;
    SplitContentPath(in.mainFile, root, relative);
    ScanAssetReferences(root, relative, refs);
    std::set<QString> extra;
    Json::Value matData(Json::nullValue);
    if (in.mesh && in.hasMatEditor)
        matData = MaterialData(in.mats, extra, refs);

    // The package folder, named after the seconds.
    UE4UploadResult result;
    // Read once and reused for the folder, the archive and the description, so the three carry the
    // same number.
    result.seconds = Seconds();
    result.folder = in.dataDir + QLatin1String("vr_tmp/") + QString::number(result.seconds) + QLatin1Char('/');
    QDir().mkpath(result.folder);
    // The folder without its final slash: ".../vr_tmp/123/" leads to ".../vr_tmp/123.zip", beside
    // the folder and not in it.
    const QString stem = result.folder.left(result.folder.size() - 1);
    result.archive = stem + QLatin1String(".zip");

    // The chosen files and the combo folder.
    CopyInto(in.mainFile, result.folder);
    CopyInto(in.iconFile, result.folder);
    CopyInto(in.descFile, result.folder);
    // The combo path is as typed, so it is checked to be an existing file before its whole folder
    // is copied.
    if (in.mesh && !in.comboFile.isEmpty() && QFileInfo(in.comboFile).isFile()) {
        const QString comboDir = QFileInfo(in.comboFile).absolutePath();
        // A combo file in a folder that holds the package would copy the
        // package into itself without end.
        if (ThisFileCommon::IsSameOrInside(comboDir, result.folder))
            LogWarn(QString("UE4UploadPackage: the folder %1 holds the package; its combo files are not copied")
                        .arg(comboDir));
        else
            ThisFileCommon::CopyDirRecursive(comboDir, result.folder + QLatin1String("combo_files"), true, false);
    }

    // The materials' files and every referenced asset.
    for (const QString &path : extra)
        CopyInto(path, result.folder);
    // An asset that names the main file back puts it into the map as well; the copy made above
    // then stays, as QFile::copy does not overwrite.
    for (auto it = refs.constBegin(); it != refs.constEnd(); ++it)
        QFile::copy(it.value().source + QLatin1String(".uasset"),
                    result.folder + BaseName(it.key()) + QLatin1String(".uasset"));

    // The description file.
    QFile desc(result.folder + QLatin1String("desc.txt"));
    // Must be written and closed before the compression below for the archive to hold it.
    if (desc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        desc.write(QByteArray::fromStdString(ThisJsonCommon::StyledBytes(Description(in, result.seconds, refs, matData))));
        desc.close();
    } else {
        qDebug() << "create desc.txt error";
        LogWarn(QStringLiteral("UE4UploadPackage: create desc.txt error"));
    }

    // The archive with the folder as its top entry, the thumbnail beside it.
    ThisZipCommon().ZipCompress(stem.toStdWString().c_str(), result.archive.toStdWString().c_str(), true);
    if (!in.thumbFile.isEmpty()) {
        // Takes the thumbnail's last suffix: "pic.a.png" becomes "123.png" beside "123.zip". The
        // path is set whether or not the copy succeeds, and stays empty when no thumbnail was
        // chosen.
        result.thumbnail = stem + QLatin1Char('.') + in.thumbFile.mid(in.thumbFile.lastIndexOf(QLatin1Char('.')) + 1);
        QFile::copy(in.thumbFile, result.thumbnail);
    }
    return result;
}
