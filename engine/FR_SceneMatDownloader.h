#pragma once

#include "engine/StandardSceneMatDownloader.h"

// The materials of a scene made in the sibling tool: a list of {"id", "name"}
// whose addresses, categories and versions the sibling tool's server gives
// ("material/search/byId/"). Each file goes into the sibling tool's resource
// folder of its category (1 model, 2 material, 3 light) as "<id><extension>".
// Check and download modes as for the standard scene materials.
class FR_SceneMatDownloader : public StandardSceneMatDownloader
{
    Q_OBJECT
public:
    explicit FR_SceneMatDownloader(int workerCount);

    // Asks the server for every listed material at once, rebuilds the list
    // from its answers (MaterialEntry) and queues what is missing. A null or
    // empty list is complete without asking.
    bool SetMatList(const Json::Value &list, bool checkOnly) override;
    // Temporary folder: the model download folder; final folder: the sibling
    // tool's cache folder.
    void RefreshFolders() override;

    // Asks the sibling tool's server for the listed materials ("id" of each),
    // in one request; nothing for an empty list.
    static void FetchMaterials(const Json::Value &list);
    // A listed material as the server described it: {"id", "name" (the
    // list's), "downloadUrl" ("materialAddress"), "category", "versionNo"};
    // empty values for a material the server did not name.
    static Json::Value MaterialEntry(const Json::Value &element);
    // The resource folder of the entry's category followed by its id and extension.
    static QString TargetPath(const Json::Value &entry);
    // The log line of an entry whose address is not valid.
    static QString InvalidLine(const Json::Value &entry);

protected:
    QString FilePrefix() const override { return QString(); }
    QString LogTag() const override { return QStringLiteral("FrMat"); }
    // The target of the first listed entry with this address, its folder
    // created; "" when no entry has it.
    QString GetFinalPath(QString url) override;
    // The target of the listed entry of this id (else as GetFinalPath).
    QString FinalPathOf(int id, const QString &url) override;

private:
    Json::Value m_matList;  // the rebuilt list of the last SetMatList
};
