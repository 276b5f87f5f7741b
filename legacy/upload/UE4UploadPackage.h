#pragma once

#include <QMap>
#include <QSet>
#include <QString>

#include <functional>

namespace Json {
class Value;
}

// What a UE4 upload tool hands to the package builder: the form's values as
// they stand when the upload starts (read on the GUI thread).
struct UE4UploadInputs
{
    bool mesh = true;         // the mesh tool; false: the material tool
    QString dataDir;          // the user data folder, ending with "/"
    QString mainFile;         // the mesh or material ".uasset"
    QString iconFile;
    QString descFile;         // optional, as typed (not simplified)
    QString link;             // white space simplified
    QString thumbFile;
    QString comboFile;        // mesh only, as typed
    QString version;
    int type = 0;             // space (mesh) or category (material)
    bool hasMatEditor = false;
    QString layerCountText;
    QMap<QString, QString> mats;  // material id -> material JSON text
};

// What the builder left on disk.
struct UE4UploadResult
{
    qint64 seconds = 0;
    QString folder;     // ends with "/"
    QString archive;
    QString thumbnail;
};

// The UE4 upload package: a folder "vr_tmp/<seconds>/" in the user data folder
// with the chosen assets, every asset they name under /Game/, and "desc.txt",
// zipped beside the folder with the thumbnail next to the archive. The same
// for both upload tools; blocking file work, so it runs off the GUI thread.
class UE4UploadPackage
{
public:
    struct RefEntry
    {
        QString source;  // content root + key, without extension
        bool texture = false;
    };
    using RefMap = QMap<QString, RefEntry>;

    // The clock that names a package (Unix seconds); an empty one restores
    // the system clock. Returns the clock it replaces.
    using Clock = std::function<qint64()>;
    static Clock SetClock(Clock clock);
    static qint64 Seconds();

    // The head of root + relative (its first 10000 bytes) searched for the
    // assets it names; each lands in map under its key below the root and is
    // searched in turn. Each asset is searched once, however many assets
    // name it (assets that name each other, or many routes to one asset);
    // a texture whose head names itself lands in the map as a texture
    // whichever asset reached it first or last. A key that would lead out of
    // the content root is skipped.
    static void ScanAssetReferences(const QString &root, const QString &relative, RefMap &map);

    // The content root (up to and including "/Content") and the rest of a path.
    static void SplitContentPath(const QString &path, QString &root, QString &relative);
    // "/" + B + "." + B for a file of base name B; "" when B is empty.
    static QString ObjectPath(const QString &file);
    // The file name up to its first dot.
    static QString BaseName(const QString &path);

    // The package object written as "desc.txt" (a one-element array).
    static Json::Value Description(const UE4UploadInputs &in, qint64 seconds, const RefMap &refs,
                                   const Json::Value &matData);

    // Builds the whole package on disk; every step goes on after a failed one.
    static UE4UploadResult Build(const UE4UploadInputs &in);

private:
    struct ScanState
    {
        QSet<QString> searched;  // keys entered, each once
        QSet<QString> textures;  // keys whose own head marked and named them as a texture
    };
    // The key of a relative path: without its extension.
    static QString KeyOf(const QString &relative);
    static void Scan(const QString &root, const QString &relative, RefMap &map, ScanState &state);
};
