// The registry as an ini file: values under their key paths, one section per
// root key, kept across instances; malformed key paths are refused.

#include "app/MMSCMibSingleton.h"
#include "app/SettingsWriteQueue.h"
#include "platform/Registry.h"
#include "support/HeldSettingsFile.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

TEST(Registry, ValuesLiveUnderTheirKeyPathsAcrossInstances)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/sub/registry.ini";
    {
        IniRegistry registry(file);
        ASSERT_TRUE(registry.SetValue(RegistryKeys::kVoqvrKey, RegistryKeys::kInstallPathValue, "/opt/voq/VOQVR"));
        ASSERT_TRUE(registry.SetValue("HKEY_CURRENT_USER\\Software\\Other", "install_path", "elsewhere"));
    }
    IniRegistry again(file);
    EXPECT_EQ(again.GetValue(RegistryKeys::kVoqvrKey, "install_path").toString(), "/opt/voq/VOQVR");
    EXPECT_EQ(again.GetValue("HKEY_CURRENT_USER\\Software\\Other", "install_path").toString(), "elsewhere");
    EXPECT_TRUE(again.Contains(RegistryKeys::kVoqvrKey, "install_path"));
    EXPECT_FALSE(again.Contains(RegistryKeys::kVoqvrKey, "ServerAddress"));
    EXPECT_EQ(again.GetValue(RegistryKeys::kVoqvrKey, "ServerAddress", "fallback").toString(), "fallback");

    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("[HKEY_LOCAL_MACHINE]")) << text.constData();

    EXPECT_TRUE(again.RemoveValue(RegistryKeys::kVoqvrKey, "install_path"));
    EXPECT_FALSE(again.Contains(RegistryKeys::kVoqvrKey, "install_path"));
    EXPECT_FALSE(again.RemoveValue(RegistryKeys::kVoqvrKey, "install_path"));
}

TEST(Registry, MalformedKeyPathsAreRefused)
{
    QTemporaryDir dir;
    IniRegistry registry(dir.path() + "/registry.ini");
    const struct
    {
        const char *key;
        const char *name;
    } bad[] = {
        {"SOFTWARE\\VOQVR", "v"},                          // no root
        {"HKEY_NOWHERE\\SOFTWARE", "v"},                   // unknown root
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\\\VOQVR", "v"},    // empty part
        {"HKEY_LOCAL_MACHINE\\SOFT/WARE", "v"},            // a slash would add a level
        {"HKEY_LOCAL_MACHINE\\SOFTWARE", ""},              // no value name
        {"HKEY_LOCAL_MACHINE\\SOFTWARE", "a/b"},
    };
    for (const auto &b : bad) {
        EXPECT_FALSE(registry.SetValue(b.key, b.name, "x")) << b.key << " " << b.name;
        EXPECT_FALSE(registry.Contains(b.key, b.name)) << b.key;
    }
}

TEST(Registry, FakeRefusesWritesWhenReadOnly)
{
    FakeRegistry fake;
    EXPECT_TRUE(fake.SetValue(RegistryKeys::kVoqvrKey, "install_path", "a"));
    fake.SetReadOnly(true);
    EXPECT_FALSE(fake.SetValue(RegistryKeys::kVoqvrKey, "install_path", "b"));
    EXPECT_EQ(fake.GetValue(RegistryKeys::kVoqvrKey, "install_path").toString(), "a");
}

// A value set returns at once, even while another writer holds the file: it is
// read back from then on, and in the file once the holder lets go. The file is
// written by the settings writer's thread, never by the caller's.
TEST(Registry, ASetValueReturnsAtOnceAndLandsWhenTheFileIsFree)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/VOQVR/registry.ini";
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/VOQVR"));
    IniRegistry registry(file);
    {
        HeldSettingsFile held(file);
        ASSERT_TRUE(held.IsHeld());
        ASSERT_TRUE(registry.SetValue(RegistryKeys::kVoqvrKey, RegistryKeys::kInstallPathValue, "/opt/voq/VOQVR"));
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_EQ(registry.GetValue(RegistryKeys::kVoqvrKey, "install_path").toString(), "/opt/voq/VOQVR");
        EXPECT_TRUE(registry.Contains(RegistryKeys::kVoqvrKey, "install_path"));
        EXPECT_FALSE(MMSCMibSingleton<SettingsWriteQueue>::instance()->Finish(0));
    }
    ASSERT_TRUE(MMSCMibSingleton<SettingsWriteQueue>::instance()->Finish(kOtherProcessBoundMs));
    EXPECT_EQ(QSettings(file, QSettings::IniFormat)
                  .value("HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/VOQVR/install_path")
                  .toString(),
              "/opt/voq/VOQVR");
    EXPECT_EQ(IniRegistry(file).GetValue(RegistryKeys::kVoqvrKey, "install_path").toString(), "/opt/voq/VOQVR");
}

// The file is read once; what another program writes later is read in by a
// refresh, whose answer comes queued, and a value set here meanwhile stays.
TEST(Registry, ValuesAreReadOnceAndAgainWhenRefreshed)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/VOQVR/registry.ini";
    const char *const toolKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\VRFrandle";
    const char *const installPath = "HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/VRFrandle/InstallPath";
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/VOQVR"));
    QSettings(file, QSettings::IniFormat).setValue(installPath, "/opt/old");
    IniRegistry registry(file);
    ASSERT_TRUE(registry.Load());
    EXPECT_EQ(registry.GetValue(toolKey, "InstallPath").toString(), "/opt/old");

    // Another program (the set-up) writes the file.
    {
        SettingsWriteQueue setup;
        ASSERT_TRUE(setup.Set(file, installPath, "/opt/new"));
        ASSERT_TRUE(setup.FinishFile(file, kOtherProcessBoundMs));
    }
    EXPECT_EQ(registry.GetValue(toolKey, "InstallPath").toString(), "/opt/old");
    ASSERT_TRUE(registry.SetValue(RegistryKeys::kVoqvrKey, RegistryKeys::kInstallPathValue, "/opt/voq/VOQVR"));
    bool refreshed = false;
    QObject context;
    registry.Refresh(&context, [&] { refreshed = true; });
    EXPECT_FALSE(refreshed);
    ASSERT_TRUE(WaitUntil([&] { return refreshed; }, kOtherProcessBoundMs));
    EXPECT_EQ(registry.GetValue(toolKey, "InstallPath").toString(), "/opt/new");
    EXPECT_EQ(registry.GetValue(RegistryKeys::kVoqvrKey, "install_path").toString(), "/opt/voq/VOQVR");
    ASSERT_TRUE(registry.Commit(kOtherProcessBoundMs));
    QSettings written(file, QSettings::IniFormat);
    EXPECT_EQ(written.value(installPath).toString(), "/opt/new");
    EXPECT_EQ(written.value("HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/VOQVR/install_path").toString(), "/opt/voq/VOQVR");

    // A refresh whose context is gone answers nothing.
    bool answeredGone = false;
    {
        QObject gone;
        registry.Refresh(&gone, [&] { answeredGone = true; });
    }
    ASSERT_TRUE(MMSCMibSingleton<SettingsWriteQueue>::instance()->Finish(kOtherProcessBoundMs));
    QCoreApplication::processEvents();
    EXPECT_FALSE(answeredGone);
}

// A value set is told in the file by Commit only once it is there: where the
// file or its folder cannot be written, Commit says it is not, and a later
// value of another file is not held up by it.
TEST(Registry, CommitSaysWhetherTheValuesAreInTheFile)
{
    QTemporaryDir dir;
    const struct
    {
        const char *label;
        QString file;
        QString inTheWay;  // a file, or a folder when it ends with "/"; empty: nothing
        bool written;
    } cases[] = {
        {"an ordinary folder", dir.path() + "/ok/registry.ini", QString(), true},
        {"its folder is a file", dir.path() + "/plain/VOQVR/registry.ini", dir.path() + "/plain/VOQVR", false},
        {"the file is a folder", dir.path() + "/folder/registry.ini", dir.path() + "/folder/registry.ini/", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.inTheWay.endsWith('/')) {
            ASSERT_TRUE(QDir().mkpath(c.inTheWay));
        } else if (!c.inTheWay.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(c.inTheWay).path()));
            QFile plain(c.inTheWay);
            ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        }
        IniRegistry registry(c.file);
        ASSERT_TRUE(registry.SetValue(RegistryKeys::kVoqvrKey, RegistryKeys::kInstallPathValue, "/opt/voq/VOQVR"));
        EXPECT_EQ(registry.Commit(kOtherProcessBoundMs), c.written);
        EXPECT_EQ(QSettings(c.file, QSettings::IniFormat)
                      .value("HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/VOQVR/install_path")
                      .toString(),
                  c.written ? "/opt/voq/VOQVR" : "");
        // Asked again, the answer stays: the value is not in the file.
        EXPECT_EQ(registry.Commit(kOtherProcessBoundMs), c.written);
    }
}
