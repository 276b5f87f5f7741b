#include "store/BaseStoreModel.h"

#include <QStringList>

#include <algorithm>

bool BaseStoreModel::EnsureFields()
{
    if (static_cast<int>(fieldNames.size()) != fieldCount)
        DescribeFields();
    return !fieldNames.empty();
}

int BaseStoreModel::UsableFieldCount() const
{
    return std::max(0, std::min(fieldCount, static_cast<int>(fieldNames.size())));
}

void BaseStoreModel::BuildInsertSql(QString &sql)
{
    if (!EnsureFields())
        return;
    QStringList names;
    QStringList marks;
    for (int i = 0; i < UsableFieldCount(); ++i) {
        names << fieldNames[i];
        marks << "?";
    }
    sql = "insert into " + tableName + " (" + names.join(",") + ") values (" + marks.join(",") + ")";
}

void BaseStoreModel::BuildUpdateSql(QString &sql)
{
    if (!EnsureFields())
        return;
    QStringList sets;
    for (int i = 1; i < UsableFieldCount(); ++i)
        sets << fieldNames[i] + "=?";
    sql = "update " + tableName + " set " + sets.join(",") + " where " + fieldNames[0] + "=?";
}

void BaseStoreModel::BuildSelectSql(QString &sql)
{
    QStringList names;
    for (int i = 0; i < UsableFieldCount(); ++i)
        names << fieldNames[i];
    sql = "select " + names.join(",") + " from " + tableName;
}
