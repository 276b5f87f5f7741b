// The UE4 upload package: the reference search over an asset's head (markers,
// texture marks, names that lead out of the content root, assets that name
// each other), and the package on disk: the copied files, the description
// file compared byte for byte, the archive and the thumbnail beside it.
#include "legacy/upload/UE4UploadPackage.h"
#include "legacy/upload/UE4AssetFiles.h"
#include "support/DataDirTest.h"

#include "app/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <json/json.h>
#include <zip.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace ue4test;

namespace {

const qint64 kSeconds = 1700000000;

class UE4UploadPackageTest : public DataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataDirTest::SetUp());
        previous = UE4UploadPackage::SetClock([] { return kSeconds; });
        content = home.path() + "/Proj/Content";
    }
    void TearDown() override
    {
        UE4UploadPackage::SetClock(previous);
        DataDirTest::TearDown();
    }
    QString Put(const QString &relative, const AssetHead &head) { return MakeFile("Proj/Content" + relative, Asset(head)); }
    // key -> "m" or "t" (texture) for each entry; also checks the source.
    std::map<std::string, std::string> Scan(const QString &root, const QString &relative)
    {
        UE4UploadPackage::RefMap map;
        UE4UploadPackage::ScanAssetReferences(root, relative, map);
        std::map<std::string, std::string> out;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            EXPECT_EQ(it.value().source, root + it.key());
            out[it.key().toStdString()] = it.value().texture ? "t" : "m";
        }
        return out;
    }
    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString Package() const { return UserDataDir + "vr_tmp/1700000000/"; }

    UE4UploadPackage::Clock previous;
    QString content;
};

TEST_F(UE4UploadPackageTest, TheSearchFindsTheNamesBetweenItsMarkers)
{
    using Refs = std::map<std::string, std::string>;
    const struct
    {
        const char *name;
        AssetHead head;
        Refs expected;
    } rows[] = {
        {"two names", {{"/Materials/M_Wood", "/Meshes/Leg"}}, {{"/Materials/M_Wood", "m"}, {"/Meshes/Leg", "m"}}},
        {"no start marker", {{}}, {}},
        {"no end marker", {{"/Materials/M_Wood"}, NoTexture, 16, false}, {}},
        {"end before start", {{"/Materials/M_Wood"}, NoTexture, 16, true, true}, {}},
        {"start at position 0", {{"/Materials/M_Wood"}, NoTexture, 0}, {}},
        {"beyond the head", {{"/Materials/M_Wood"}, NoTexture, 10000}, {}},
        {"its own name is not a reference", {{"/Meshes/Chair", "/Materials/M_Wood"}}, {{"/Materials/M_Wood", "m"}}},
        {"a texture names itself", {{"/Meshes/Chair"}, TextureForm1}, {{"/Meshes/Chair", "t"}}},
        {"a texture's references carry its mark", {{"/Textures/T_Other"}, TextureForm2}, {{"/Textures/T_Other", "t"}}},
        {"out of the content root", {{"/../../secret", "/Materials/M_Wood", "/C:/x"}}, {{"/Materials/M_Wood", "m"}}},
    };
    for (const auto &row : rows) {
        const QString file = Put("/Meshes/Chair.uasset", row.head);
        EXPECT_EQ(Scan(content, "/Meshes/Chair.uasset"), row.expected) << row.name;
        QFile::remove(file);
    }
}

TEST_F(UE4UploadPackageTest, TheSearchFollowsNamedAssetsAndStopsAtACycle)
{
    // The material names its texture (both Texture2D forms) and a mesh that names the material back.
    Put("/Materials/M_Wood.uasset", {{"/Textures/T_Wood_D", "/Textures/T_Wood_N", "/Meshes/Chair"}});
    Put("/Textures/T_Wood_D.uasset", {{"/Textures/T_Wood_D"}, TextureForm1});
    Put("/Textures/T_Wood_N.uasset", {{"/Textures/T_Wood_N"}, TextureForm2});
    Put("/Meshes/Chair.uasset", {{"/Materials/M_Wood", "/Meshes/Leg"}});
    Put("/Meshes/Leg.uasset", {{"/Meshes/Chair"}});
    const std::map<std::string, std::string> expected = {
        {"/Materials/M_Wood", "m"}, {"/Meshes/Chair", "m"}, {"/Meshes/Leg", "m"},
        {"/Textures/T_Wood_D", "t"}, {"/Textures/T_Wood_N", "t"}};
    EXPECT_EQ(Scan(content, "/Materials/M_Wood.uasset"), expected);

    // Without "/Content/" the root is the first seven characters: the names
    // stand in the map, but their files are looked for in the wrong place.
    const QString outside = MakeFile("Loose/M_Wood.uasset", Asset({{"/Textures/T_Wood_D"}}));
    QString root, relative;
    UE4UploadPackage::SplitContentPath(outside, root, relative);
    EXPECT_EQ(root, outside.left(7));
    EXPECT_EQ(Scan(root, relative), (std::map<std::string, std::string>{{"/Textures/T_Wood_D", "m"}}));
}

// The "mat" and "tex" lists of the description for small asset graphs whose
// texture is reached more than once. Following the search step by step, each
// time an asset names the texture its entry is written with the naming
// asset's mark and the texture is searched again, where it names itself with
// the texture mark: the last word is always the texture's own. The search
// reads each asset once and must come to the same lists.
TEST_F(UE4UploadPackageTest, ATextureReachedAgainStaysInTheTexList)
{
    using Keys = std::vector<std::string>;
    const AssetHead grain{{"/Textures/T_Grain"}, TextureForm1};
    const struct
    {
        const char *name;
        std::vector<std::pair<QString, AssetHead>> assets;  // the first is searched
        Keys mat, tex;
    } rows[] = {
        {"two materials share a texture",
         {{"/Meshes/Chair", {{"/Materials/M_Wood", "/Materials/M_Oak"}}},
          {"/Materials/M_Wood", {{"/Textures/T_Grain"}}},
          {"/Materials/M_Oak", {{"/Textures/T_Grain"}}},
          {"/Textures/T_Grain", grain}},
         {"/Materials/M_Oak", "/Materials/M_Wood"},
         {"/Textures/T_Grain"}},
        {"a mesh names the texture, then its material names it",
         {{"/Meshes/Chair", {{"/Textures/T_Grain", "/Materials/M_Wood"}}},
          {"/Materials/M_Wood", {{"/Textures/T_Grain"}}},
          {"/Textures/T_Grain", grain}},
         {"/Materials/M_Wood"},
         {"/Textures/T_Grain"}},
        {"a texture reached first as a material's reference, then by the mesh",
         {{"/Meshes/Chair", {{"/Materials/M_Wood", "/Textures/T_Grain"}}},
          {"/Materials/M_Wood", {{"/Textures/T_Grain"}}},
          {"/Textures/T_Grain", grain}},
         {"/Materials/M_Wood"},
         {"/Textures/T_Grain"}},
        // M_Oak names M_Wood and the mesh, both on the way to it: entered
        // again they would never end, so they only stand in the map.
        {"a cycle back to a material and to the searched mesh",
         {{"/Meshes/Chair", {{"/Materials/M_Wood"}}},
          {"/Materials/M_Wood", {{"/Materials/M_Oak", "/Textures/T_Grain"}}},
          {"/Materials/M_Oak", {{"/Materials/M_Wood", "/Textures/T_Grain", "/Meshes/Chair"}}},
          {"/Textures/T_Grain", grain}},
         {"/Materials/M_Oak", "/Materials/M_Wood", "/Meshes/Chair"},
         {"/Textures/T_Grain"}},
        // A texture that cannot be opened keeps the mark of what named it.
        {"a missing texture named by two materials",
         {{"/Meshes/Chair", {{"/Materials/M_Wood", "/Materials/M_Oak"}}},
          {"/Materials/M_Wood", {{"/Textures/T_Grain"}}},
          {"/Materials/M_Oak", {{"/Textures/T_Grain"}}}},
         {"/Materials/M_Oak", "/Materials/M_Wood", "/Textures/T_Grain"},
         {}},
    };
    // The keys of one list in order, checking that "idx" counts from 1.
    auto keys = [](const Json::Value &list) {
        Keys out;
        for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i) {
            EXPECT_EQ(list[i]["idx"].asInt(), int(i) + 1);
            out.push_back(list[i]["file"].asString());
        }
        return out;
    };
    for (const auto &row : rows) {
        for (const auto &asset : row.assets)
            Put(asset.first + ".uasset", asset.second);
        UE4UploadPackage::RefMap refs;
        UE4UploadPackage::ScanAssetReferences(content, row.assets.front().first + ".uasset", refs);
        UE4UploadInputs in;
        in.mainFile = content + row.assets.front().first + ".uasset";
        const Json::Value package = UE4UploadPackage::Description(in, kSeconds, refs, Json::Value())[0];
        EXPECT_EQ(keys(package["mat"]), row.mat) << row.name;
        EXPECT_EQ(keys(package["tex"]), row.tex) << row.name;
        EXPECT_EQ(package["tex"].isNull(), row.tex.empty()) << row.name;
        QDir(content).removeRecursively();
    }
}

// Thirty levels of two assets, each naming both assets of the next level:
// 2^30 routes to the last level. Searched once an asset, the search ends
// after the 61 files; followed route by route it would run for hours.
TEST_F(UE4UploadPackageTest, TheSearchVisitsEachAssetOnceHoweverManyRoutesLeadToIt)
{
    const int levels = 30;
    auto name = [](int level, char side) { return QString("/Meshes/L%1%2").arg(level).arg(side); };
    auto next = [&](int level) { return QStringList{name(level + 1, 'a'), name(level + 1, 'b')}; };
    Put("/Meshes/Top.uasset", {next(0)});
    std::map<std::string, std::string> expected;
    for (int level = 1; level <= levels; ++level) {
        for (char side : {'a', 'b'}) {
            Put(name(level, side) + ".uasset", {level < levels ? next(level) : QStringList{}});
            expected[name(level, side).toStdString()] = "m";
        }
    }
    EXPECT_EQ(Scan(content, "/Meshes/Top.uasset"), expected);
}

TEST_F(UE4UploadPackageTest, PathsSplitAndNameObjectsAsThePackageWritesThem)
{
    QString root, relative;
    UE4UploadPackage::SplitContentPath("D:/Proj/Content/Meshes/ChairMesh.uasset", root, relative);
    EXPECT_EQ(root, "D:/Proj/Content");
    EXPECT_EQ(relative, "/Meshes/ChairMesh.uasset");
    const struct
    {
        QString file, object;
    } rows[] = {
        {"D:/Proj/Content/Doc/Info.uasset", "/Info.Info"},
        {"ChairMesh.uasset", "/ChairMesh.ChairMesh"},
        {"/a/b.c.d", "/b.b"},
        {"", ""},
        {"   ", "/   .   "},
    };
    for (const auto &row : rows)
        EXPECT_EQ(UE4UploadPackage::ObjectPath(row.file), row.object) << row.file.toStdString();
}

// A mesh package: the mesh names a material that names a texture; the
// editor holds one material (its own file names a texture) and one text that
// is not JSON; a combo file in a folder with a subfolder; a description file.
const char kPackageMeshDesc[] = R"([
   {
      "_mesh_dic" : "Chairs",
      "buy_url" : "http://shop.example/chair",
      "class_flag" : 0,
      "combo" : "combo.txt",
      "descript" : "/Info.Info",
      "id" : 1700000000,
      "mat" : [
         {
            "file" : "/Materials/M_Wood",
            "idx" : 1
         }
      ],
      "material" : {
         "mat_data" : [
            {
               "mat_icon" : "/MatIcon.MatIcon",
               "mat_id" : "a1",
               "mat_name" : "木头",
               "path_list" : [
                  {
                     "mat_path" : "/M_Leg.M_Leg"
                  }
               ]
            }
         ],
         "mat_layer_count" : 3
      },
      "mesh" : {
         "file" : "/ChairMesh.ChairMesh",
         "icon" : "/ChairIcon.ChairIcon",
         "id" : 2496275457,
         "name" : "mh_1700000000"
      },
      "name" : "_1700000000",
      "tex" : [
         {
            "file" : "/Textures/T_Leg",
            "idx" : 1
         },
         {
            "file" : "/Textures/T_Wood_D",
            "idx" : 2
         }
      ],
      "type" : 2,
      "ver" : "4.8.x"
   }
]
)";

// A material package: no texture named, no description, no link.
const char kMaterialDesc[] = R"([
   {
      "buy_url" : "",
      "class_flag" : 1,
      "descript" : "",
      "id" : 1700000000,
      "mat" : [
         {
            "file" : "/Materials/M_Base",
            "idx" : 1
         }
      ],
      "material" : {
         "file" : "/M_Wood.M_Wood",
         "icon" : "/WoodIcon.WoodIcon",
         "id" : 2496275457,
         "name" : "mh_1700000000"
      },
      "name" : "_1700000000",
      "tex" : null,
      "type" : 49,
      "ver" : "4.9.x"
   }
]
)";

QByteArray Gbk(const char *text)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(QString::fromUtf8(text));
}

QStringList ZipEntries(const QString &archive)
{
    QStringList names;
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names << QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
    zip_close(zip);
    names.sort();
    return names;
}

QStringList PackageFilesBelow(const QString &folder)
{
    QStringList names;
    QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.isDir()) {
            for (const QString &inner : PackageFilesBelow(info.filePath()))
                names << info.fileName() + "/" + inner;
        } else {
            names << info.fileName();
        }
    }
    names.sort();
    return names;
}

TEST_F(UE4UploadPackageTest, AMeshPackageHoldsEveryNamedAssetAndItsDescription)
{
    UE4UploadInputs in;
    in.mesh = true;
    in.dataDir = UserDataDir;
    in.mainFile = Put("/Chairs/ChairMesh.uasset", {{"/Materials/M_Wood"}});
    Put("/Materials/M_Wood.uasset", {{"/Textures/T_Wood_D"}});
    Put("/Textures/T_Wood_D.uasset", {{"/Textures/T_Wood_D"}, TextureForm1});
    in.iconFile = Put("/Icons/ChairIcon.uasset", {});
    in.descFile = Put("/Doc/Info.uasset", {});
    in.thumbFile = MakeFile("pics/cover.jpeg", "jpeg bytes");
    in.comboFile = MakeFile("combo/set/combo.txt", "combo");
    MakeFile("combo/set/sub/part.txt", "part");
    in.link = "http://shop.example/chair";
    in.version = "4.8.x";
    in.type = 2;
    in.hasMatEditor = true;
    in.layerCountText = "3";
    const QString matIcon = Put("/Icons/MatIcon.uasset", {});
    const QString leg = Put("/Materials/M_Leg.uasset", {{"/Textures/T_Leg"}});
    Put("/Textures/T_Leg.uasset", {{"/Textures/T_Leg"}, TextureForm2});
    in.mats.insert("b2", "{ this is not json");
    in.mats.insert("a1", QString("{\"mat_id\":\"a1\",\"mat_name\":\"木头\",\"mat_icon\":\"%1\",\"path_list\":[{\"mat_path\":\"%2\"}]}")
                             .arg(matIcon, leg));

    const UE4UploadResult result = UE4UploadPackage::Build(in);
    EXPECT_EQ(result.folder, Package());
    EXPECT_EQ(Read(Package() + "desc.txt"), Gbk(kPackageMeshDesc));
    EXPECT_EQ(PackageFilesBelow(Package()),
              (QStringList{"ChairIcon.uasset", "ChairMesh.uasset", "Info.uasset", "M_Leg.uasset", "M_Wood.uasset",
                           "MatIcon.uasset", "T_Leg.uasset", "T_Wood_D.uasset", "combo_files/combo.txt",
                           "combo_files/sub/part.txt", "desc.txt"}));
    EXPECT_EQ(Read(Package() + "T_Leg.uasset"), Asset({{"/Textures/T_Leg"}, TextureForm2}));
    EXPECT_EQ(result.archive, UserDataDir + "vr_tmp/1700000000.zip");
    EXPECT_TRUE(ZipEntries(result.archive).contains("1700000000/desc.txt"));
    EXPECT_TRUE(ZipEntries(result.archive).contains("1700000000/combo_files/sub/part.txt"));
    EXPECT_EQ(result.thumbnail, UserDataDir + "vr_tmp/1700000000.jpeg");
    EXPECT_EQ(Read(result.thumbnail), "jpeg bytes");
}

TEST_F(UE4UploadPackageTest, AComboFileBesideTheDataFolderCopiesNoFolder)
{
    UE4UploadInputs in;
    in.dataDir = UserDataDir;
    in.mainFile = Put("/Chairs/ChairMesh.uasset", {});
    in.iconFile = Put("/Icons/ChairIcon.uasset", {});
    in.thumbFile = MakeFile("cover.png", "png");
    in.comboFile = MakeFile("combo.txt", "in the home folder, which holds the package");
    in.descFile = "   ";
    in.version = "4.7.6";
    const UE4UploadResult result = UE4UploadPackage::Build(in);
    EXPECT_FALSE(QFileInfo::exists(Package() + "combo_files"));
    EXPECT_TRUE(LogText().contains("its combo files are not copied"));
    const QByteArray desc = Read(Package() + "desc.txt");
    EXPECT_TRUE(desc.contains("\"combo\" : \"combo.txt\",\n")) << desc.toStdString();
    EXPECT_TRUE(desc.contains("\"descript\" : \"/   .   \",\n")) << desc.toStdString();
    EXPECT_TRUE(desc.contains("\"material\" : {\n         \"mat_data\" : null,\n         \"mat_layer_count\" : 0\n"))
        << desc.toStdString();
    EXPECT_TRUE(desc.contains("\"mat\" : null,\n")) << desc.toStdString();
    EXPECT_EQ(Read(UserDataDir + "vr_tmp/1700000000.png"), "png");
}

TEST_F(UE4UploadPackageTest, AMaterialPackageKeepsTheFirstOfEqualNames)
{
    UE4UploadInputs in;
    in.mesh = false;
    in.dataDir = UserDataDir;
    in.mainFile = Put("/Materials/M_Wood.uasset", {{"/Materials/M_Base"}});
    Put("/Materials/M_Base.uasset", {});
    in.iconFile = Put("/Icons/WoodIcon.uasset", {});
    in.thumbFile = MakeFile("cover.bmp", "bmp");
    in.comboFile = MakeFile("combo/c.txt", "ignored by the material tool");
    in.version = "4.9.x";
    in.type = 49;
    UE4UploadPackage::Build(in);
    EXPECT_EQ(Read(Package() + "desc.txt"), Gbk(kMaterialDesc));
    EXPECT_FALSE(QFileInfo::exists(Package() + "combo_files"));

    // Equal base names in two folders: the first key's file is the one kept.
    const QString outer = Put("/Materials/M_Two.uasset", {{"/B/Wood", "/A/Wood"}});
    MakeFile("Proj/Content/A/Wood.uasset", "from A");
    MakeFile("Proj/Content/B/Wood.uasset", "from B");
    UE4UploadPackage::SetClock([] { return kSeconds + 1; });
    in.mainFile = outer;
    UE4UploadPackage::Build(in);
    EXPECT_EQ(Read(UserDataDir + "vr_tmp/1700000001/Wood.uasset"), "from A");
}

} // namespace
