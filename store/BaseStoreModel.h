#pragma once

#include <QString>

#include <vector>

// Describes one table (its name and columns, the key column first) and writes
// the texts of its prepared insert, update and select statements.
class BaseStoreModel
{
public:
    BaseStoreModel() = default;
    virtual ~BaseStoreModel() = default;

    // Sets tableName, fieldCount and fieldNames. Describes nothing here.
    virtual void DescribeFields() {}

    // "insert into T (a,b) values (?,?)"; leaves sql as it was when the model
    // describes no column.
    void BuildInsertSql(QString &sql);
    // "update T set b=? where a=?": the values of the other columns, then the key.
    void BuildUpdateSql(QString &sql);
    // "select a,b from T".
    void BuildSelectSql(QString &sql);

    QString tableName;
    int fieldCount = 0;
    std::vector<QString> fieldNames;

private:
    // Describes the fields again when the list no longer matches the count;
    // false when there is no column to write.
    bool EnsureFields();
    int UsableFieldCount() const;
};
