#pragma once

#include "legacy/plugins/PluginInstallEnvironment.h"

#include <QString>
#include <QStringList>

#include <memory>

// The environment entries and the data folder the 3ds Max plug-in installer
// sees, set by the test.
class FakePluginEnvironment : public PluginInstallEnvironment
{
public:
    QStringList SystemEnvironment() const override { return entries; }
    QString DataLocation() const override { return data; }
    QStringList entries;
    QString data;

    // A fake with no entries and the data folder, installed for the installer.
    static std::shared_ptr<FakePluginEnvironment> Install(const QString &dataFolder)
    {
        auto fake = std::make_shared<FakePluginEnvironment>();
        fake->data = dataFolder;
        SetCurrent(fake);
        return fake;
    }
};

// A fake installed while it lives; the real environment comes back after.
class ScopedFakePluginEnvironment
{
public:
    explicit ScopedFakePluginEnvironment(const QString &dataFolder) : m_fake(FakePluginEnvironment::Install(dataFolder)) {}
    ~ScopedFakePluginEnvironment() { PluginInstallEnvironment::SetCurrent(nullptr); }
    ScopedFakePluginEnvironment(const ScopedFakePluginEnvironment &) = delete;
    ScopedFakePluginEnvironment &operator=(const ScopedFakePluginEnvironment &) = delete;
    FakePluginEnvironment *operator->() const { return m_fake.get(); }

private:
    std::shared_ptr<FakePluginEnvironment> m_fake;
};
