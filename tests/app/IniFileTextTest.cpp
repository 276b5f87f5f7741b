// The settings writer's ini text is the text QSettings writes for the same
// keys and values, byte for byte, and QSettings reads every value back as
// it was: keys with and without a group, the General group's own name, keys
// and values that need escapes, quotes, Chinese text and characters past
// the basic plane.
#include "app/IniFileText.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>

namespace {

QByteArray QtWrites(const QString &path, const QMap<QString, QString> &values)
{
    {
        QSettings ini(path, QSettings::IniFormat);
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            ini.setValue(it.key(), it.value());
        ini.sync();
    }
    // Nothing to write makes no file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(IniFileText, IsWhatQSettingsWritesAndReadsBack)
{
    const struct
    {
        const char *what;
        QMap<QString, QString> values;
    } cases[] = {
        {"nothing", {}},
        {"a key without a group", {{"last_open_time", "2026-12-17 08:00:00"}}},
        {"groups, in order", {{"paths/dialog_default", "/home/a/pictures"}, {"a", "1"}, {"zz/b", "2"}, {"b/c", "3"}}},
        {"a key path below a root",
         {{"HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/VOQVR/install_path", "/opt/voq/VOQVR"},
          {"HKEY_CURRENT_USER/Software/VRFrandle/CachePath", "/srv/cache/"}}},
        {"the General group by name", {{"General/x", "1"}, {"top", "3"}}},
        {"keys that need escapes", {{"a b", "1"}, {"per%cent", "2"}, {QString::fromUtf8("中文键"), "3"}, {"x=y", "4"}}},
        {"quotes and separators",
         {{"comma", "a,b"}, {"semicolon", "a;b"}, {"equals", "a=b"}, {"quote", "say \"hi\""}, {"backslash", "C:\\dir\\"}}},
        {"blanks at the ends", {{"lead", " x"}, {"trail", "x "}, {"inner", "a b"}, {"empty", ""}}},
        {"control characters",
         {{"tab", "a\tb"}, {"lines", "a\nb\rc"}, {"bell", QString("a\ab\bc\fd\ve")}, {"low", QString("x\x01y\x1f")}}},
        {"a hex digit after an escape", {{"after", QString("\x01" "abc")}, {"nul", QString::fromUtf8("a\0b9", 4)}}},
        {"at signs", {{"at", "@home"}, {"atat", "@@x"}, {"mid", "a@b"}}},
        {"text past ASCII",
         {{"cn", QString::fromUtf8("下载场景库 1,2")}, {"latin", QString::fromUtf8("café")},
          {"emoji", QString::fromUtf8("a\xF0\x9F\x98\x80" "b")}, {"del", QString("a\x7f" "b")}}},
        {"the command line a second copy leaves", {{"LastExternalAgrs", "/opt/VOQVR|/external|frandle|1#A12"}}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int i = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString("case%1.ini").arg(i++));
        const QByteArray ours = IniFileText::Of(c.values);
        EXPECT_EQ(ours, QtWrites(path, c.values)) << ours.constData();

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ours);
        file.close();
        const QSettings read(path, QSettings::IniFormat);
        EXPECT_EQ(read.status(), QSettings::NoError);
        EXPECT_EQ(read.allKeys().size(), c.values.size());
        for (auto it = c.values.constBegin(); it != c.values.constEnd(); ++it)
            EXPECT_EQ(read.value(it.key()).toString(), it.value()) << it.key().toStdString();
    }
}

} // namespace
