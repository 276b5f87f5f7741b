#pragma once

// A store of downloaded scenes as a heavy user's would be, built straight into
// the database file, and the sqlite3 shell timed on a script.

#include "bench/support/BenchPairs.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bench {

// The user whose scenes the benchmarks read.
constexpr int kBenchUser = 1;

// A scene record as the platform sends it (about 500 bytes), of player type
// 1 or 2 in turn.
inline QString SceneJson(int id)
{
    return QStringLiteral("{\"id\":%1,\"name\":\"scene %1\",\"ue4Type\":%2,\"ue4Version\":\"4.24\","
                          "\"ue4Uri\":\"/static/scenes/scene_%1.voqvr\",\"styles\":[{\"id\":%3},{\"id\":%4}],"
                          "\"pic\":\"http://static.example/upload/2020/%1.jpg\",\"price\":0,\"isFree\":1,"
                          "\"description\":\"%5\"}")
        .arg(id)
        .arg(1 + id % 2)
        .arg(id % 5)
        .arg(id % 11)
        .arg(QString(300, QLatin1Char('d')));
}

// The stored form: every double quote written as backslash + double quote.
inline QString StoredJson(const QString &json)
{
    QString stored = json;
    stored.replace(QLatin1String("\""), QLatin1String("\\\""));
    return stored;
}

// rows scenes 1..rows in cache_scenes, each downloaded by kBenchUser in that
// order, written in one transaction on a connection of its own.
inline bool FillScenes(const QString &dbPath, int rows)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-fill"));
        db.setDatabaseName(dbPath);
        if (db.open() && db.transaction()) {
            QSqlQuery scene(db);
            QSqlQuery loaded(db);
            ok = scene.prepare(QStringLiteral("insert into cache_scenes (id,name,ctg_id,style_ids,ue4Version,expand_json) "
                                              "values (?,?,?,?,?,?)"))
                 && loaded.prepare(QStringLiteral("insert into loaded_scenes (scene_id,status,uid) values (?,?,?)"));
            for (int i = 1; ok && i <= rows; ++i) {
                scene.addBindValue(i);
                scene.addBindValue(QStringLiteral("scene %1").arg(i));
                scene.addBindValue(i % 7);
                scene.addBindValue(QStringLiteral("_%1_%2_").arg(i % 5).arg(i % 11));
                scene.addBindValue(QStringLiteral("4.24"));
                scene.addBindValue(StoredJson(SceneJson(i)));
                loaded.addBindValue(i);
                loaded.addBindValue(1);
                loaded.addBindValue(kBenchUser);
                ok = scene.exec() && loaded.exec();
            }
            if (!ok)
                std::fprintf(stderr, "fill: %s\n", scene.lastError().text().toLocal8Bit().constData());
            ok = db.commit() && ok;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
    return ok;
}

// Seconds the sqlite3 shell takes for a script on a database, as a whole
// process; negative when it failed. Output goes to the captured pipe.
inline double ShellSeconds(const QString &dbPath, const QString &script, std::string *output = nullptr)
{
    const QString scriptPath = dbPath + QStringLiteral(".bench.sql");
    QFile file(scriptPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    file.write(script.toUtf8());
    file.close();
    const ChildResult r = RunChild({"sqlite3", "-batch", "-init", "/dev/null", dbPath.toStdString(),
                                    ".read " + scriptPath.toStdString()});
    QFile::remove(scriptPath);
    if (!r.ok)
        return -1;
    if (output)
        *output = r.allOutput;
    return r.seconds;
}

// Seconds of one run of a statement by the shell, from the shell's own timer
// (".timer on"): one untimed run first (the file in the page cache, as ours
// is), then k runs on one input line, which the shell times as one; its real
// time over k. Negative when it failed.
inline double ShellStatementSeconds(const QString &dbPath, const QString &statement, int k)
{
    // Rows are formatted as usual but not carried to another process; the
    // timer's line still goes to standard output.
    QString script = QStringLiteral(".output /dev/null\n") + statement + QStringLiteral(";\n.timer on\n");
    for (int i = 0; i < k; ++i)
        script += statement + QStringLiteral("; ");
    script += QStringLiteral("\n");
    std::string output;
    if (ShellSeconds(dbPath, script, &output) < 0)
        return -1;
    const std::string line = LastLineStarting(output, "Run Time: real ");
    if (line.empty())
        return -1;
    const double seconds = std::atof(line.c_str() + std::strlen("Run Time: real "));
    return std::max(seconds, 1e-6) / k;
}

// Copies a file (the pristine store) to a new path, replacing it.
inline bool CopyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace bench
