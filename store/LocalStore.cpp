#include "store/LocalStore.h"

#include "app/AppPaths.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>
#include <QSqlError>

#include <iostream>

namespace {

const char kCreateUserSettingTable[] =
    "create table kv_user_setting(key varchar(50), value varchar(400),PRIMARY KEY (key))";

// A null QString would reach SQLite as NULL; the store keeps texts, so an
// empty text stays an empty text.
QVariant BindableValue(const QVariant &value)
{
    if (value.type() == QVariant::String && value.toString().isNull())
        return QVariant(QString::fromLatin1(""));
    return value;
}

// The database holds the remembered login: create it readable by the user
// alone before SQLite opens it (its journal files take the same mode).
void CreatePrivateFile(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.close();
    MakePrivateFile(path);
}

} // namespace

LocalStore::LocalStore(QObject *parent)
    : QObject(parent)
{
    isOpen = Open();
    if (!isOpen)
        qDebug() << "db connect failed";
}

LocalStore::~LocalStore() = default;

bool LocalStore::Open()
{
    QMutexLocker lock(&mutex);
    filePath = UserDataDir + "u";
    qDebug() << "db path:" << filePath;

    const bool existed = QFile::exists(filePath);
    if (!existed)
        CreatePrivateFile(filePath);
    else
        MakePrivateFile(filePath);

    database = QSqlDatabase::addDatabase("QSQLITE");
    database.setDatabaseName(filePath);
    if (!database.open()) {
        qDebug() << "sqlite open failed~~~~~~~~~~~~~~~~~~~~~~~~";
        return false;
    }
    if (!existed) {
        QSqlQuery query(database);
        query.exec(QString::fromLatin1(kCreateUserSettingTable));
    }
    return true;
}

void LocalStore::ReportFailure(const QSqlQuery &query)
{
    std::cout << "LocalStore::ExeSql,_err:" << query.lastError().text().toUtf8().constData() << std::endl;
}

bool LocalStore::ExeSql(const QString &sql)
{
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    QSqlQuery query = NewQuery();
    return ExeSql(sql, query);
}

bool LocalStore::ExeSql(const QString &sql, QSqlQuery &query)
{
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    const bool ok = query.exec(sql);
    if (!ok)
        ReportFailure(query);
    return ok;
}

bool LocalStore::ExePrepared(const QString &sql, const std::vector<StoreFieldValue> &values)
{
    QMutexLocker lock(&mutex);
    QSqlQuery query = NewQuery();
    return SelectPrepared(query, sql, values);
}

bool LocalStore::SelectPrepared(QSqlQuery &query, const QString &sql, const std::vector<StoreFieldValue> &values)
{
    QMutexLocker lock(&mutex);
    query.prepare(sql);
    for (const StoreFieldValue &value : values) {
        if (value.kind == StoreFieldValue::Text)
            query.addBindValue(BindableValue(value.text));
        else if (value.kind == StoreFieldValue::Integer)
            query.addBindValue(value.text.toLongLong());
    }
    return query.exec();
}

bool LocalStore::ExeBound(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    if (!query.prepare(sql)) {
        ReportFailure(query);
        return false;
    }
    for (const QVariant &value : values)
        query.addBindValue(BindableValue(value));
    const bool ok = query.exec();
    if (!ok)
        ReportFailure(query);
    return ok;
}

bool LocalStore::ExeBoundAgain(QSqlQuery &query, const QVariantList &values)
{
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, BindableValue(values.at(i)));
    const bool ok = query.exec();
    if (!ok)
        ReportFailure(query);
    return ok;
}

bool LocalStore::Transaction()
{
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    const bool ok = database.transaction();
    if (ok)
        inTransaction = true;
    return ok;
}

bool LocalStore::Commit()
{
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    const bool ok = database.commit();
    if (ok)
        inTransaction = false;
    return ok;
}

bool LocalStore::Rollback()
{
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    const bool ok = database.rollback();
    if (ok)
        inTransaction = false;
    return ok;
}

QSqlQuery LocalStore::NewQuery() const
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    return query;
}
