#pragma once

#include "app/AppPaths.h"
#include "support/QStringPrinter.h"
#include "support/TempHome.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <atomic>
#include <ostream>
#include <vector>

// A temporary HOME with its user data folder set as the program sets it, and
// a second, independent connection to the store's file "u" through which tests
// look at what really reached the database.
class StoreInspector
{
public:
    StoreInspector()
    {
        UserDataDir = DefaultUserDataDir();
        MakePrivateDir(UserDataDir);
    }

    ~StoreInspector()
    {
        if (!m_name.isEmpty()) {
            m_db.close();
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
        }
    }

    QString DataDir() const { return UserDataDir; }
    QString StoreFile() const { return UserDataDir + "u"; }

    // Every row of a read, the columns by position; values are bound.
    std::vector<QVariantList> Rows(const QString &sql, const QVariantList &values = QVariantList())
    {
        std::vector<QVariantList> rows;
        QSqlQuery query(Db());
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            return rows;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            rows.push_back(row);
        }
        return rows;
    }

    // The single value of a one-row, one-column read; an invalid QVariant
    // when there is no row.
    QVariant Value(const QString &sql, const QVariantList &values = QVariantList())
    {
        const std::vector<QVariantList> rows = Rows(sql, values);
        return rows.empty() || rows.front().isEmpty() ? QVariant() : rows.front().front();
    }

    bool Exec(const QString &sql)
    {
        QSqlQuery query(Db());
        return query.exec(sql);
    }

private:
    QSqlDatabase &Db()
    {
        if (m_name.isEmpty()) {
            static std::atomic<int> counter{0};
            m_name = QString("inspect-%1").arg(++counter);
            m_db = QSqlDatabase::addDatabase("QSQLITE", m_name);
            m_db.setDatabaseName(StoreFile());
            m_db.open();
        }
        return m_db;
    }

    TempHome m_home;
    QString m_name;
    QSqlDatabase m_db;
};
