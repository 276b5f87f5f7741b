/*
 * Keeps three kinds of small local data in the store: key and value settings, local logins, and
 * numbered soft_info rows of JSON text. Settings and logins are written as an insert and an update
 * that stand in for each other, inside one transaction. A soft_info value passes through three
 * layers: a named accessor picks a row and member, SoftInfoInt or SoftInfoText finds that member
 * in element 0 of the row's array, and ReadSoftInfo and WriteSoftInfo move the whole array to and
 * from the table. In the accessors one reference parameter serves both ways, with the read flag
 * choosing the direction.
 */
#include "store/LocalStoreDataDriver.h"

#include "app/helpers/ThisStringCommon.h"
#include "store/BaseStoreModel.h"

#include <QSqlQuery>

namespace {

// Rows of soft_info and the members they hold.
enum SoftInfoRow {
    // These numbers are the ids stored in the table, so renumbering one would make existing rows
    // read as a different setting.
    PushMessageRow = 1,
    HotNewsRow = 2,
    ModelDownloadDirRow = 3,
    LoginSourceRow = 4,
    // Two switches share this row as separate members of one element, so writing one has to carry
    // the other along.
    HelperSwitchRow = 5,
    ModelTypeRow = 7,
};

} // namespace

// ----- kv_user_setting -----

bool LocalStoreDataDriver::SaveUserSettings(const StringMap &settings)
{
    if (settings.isEmpty())
        return true;
    QString insertSql;
    QString updateSql;
    userSettingModel->BuildInsertSql(insertSql);
    userSettingModel->BuildUpdateSql(updateSql);

    // One transaction for the whole save: no other thread's statement comes
    // in between, and the store is written once, not once per key.
    StoreTransaction transaction(this);
    bool ok = false;
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it) {
        ok = store->ExePrepared(insertSql, {StoreFieldValue(it.key()), StoreFieldValue(it.value())});
        // The two statements bind in opposite order: key then value for the insert, value then key
        // for the update.
        if (!ok)
            ok = store->ExePrepared(updateSql, {StoreFieldValue(it.value()), StoreFieldValue(it.key())});
    }
    return ok;
}

bool LocalStoreDataDriver::LoadUserSettings(StringMap &out)
{
    // Cleared before the query, so a failed select leaves an empty map and not the caller's old
    // entries.
    out.clear();
    QString selectSql;
    userSettingModel->BuildSelectSql(selectSql);

    // Rows are stepped through after the select returns, so the lock has to cover the loop too.
    // Being declared before the query, it is also released after the query is destroyed.
    StoreLock lock(this);
    QSqlQuery query = store->NewQuery();
    if (!store->SelectPrepared(query, selectSql, {}))
        return false;
    while (query.next())
        out.insert(query.value(0).toString(), query.value(1).toString());
    return true;
}

// ----- local_login -----

bool LocalStoreDataDriver::SaveLocalLogin(const QString &email, const QString &password, const QString &nick)
{
    const QString psw = ThisStringCommon::Md5HexOfText(password);
    StoreTransaction transaction(this);
    int changed = 0;
    // The count of changed rows tells whether the email already has a login; with 0 changed, the
    // insert below adds it.
    ExecBound("update local_login set psw = ?,nick = ? where email = ?", {psw, nick, email}, &changed);
    if (changed >= 1)
        return true;
    return ExecBound("insert into local_login (email,psw,nick) values (?,?,?)", {email, psw, nick});
}

bool LocalStoreDataDriver::CheckLocalLogin(const QString &email, const QString &password, QString &nick)
{
    // Has to be the same digest that SaveLocalLogin stores, since the comparison is made in the
    // SQL.
    const QString psw = ThisStringCommon::Md5HexOfText(password);
    StoreRows rows;
    SelectRows("select nick from local_login where psw = ? and email = ?", {psw, email}, rows);
    // With no matching row the loop doesn't run and nick keeps what the caller passed in; with
    // several, the last one read wins.
    for (const StoreRow &row : rows)
        nick = row.value(0).toString();
    return !rows.empty();
}

bool LocalStoreDataDriver::GetLocalNickByEmail(const QString &email, QString &nick)
{
    StoreRows rows;
    SelectRows("select nick from local_login where  email = ?", {email}, rows);
    for (const StoreRow &row : rows)
        nick = row.value(0).toString();
    return !rows.empty();
}

bool LocalStoreDataDriver::GetLocalNicks(QMap<QString, QString> &nicks)
{
    StoreRows rows;
    if (!SelectRows("select email,nick from local_login", {}, rows))
        return false;
    // The map isn't cleared first: entries already in it stay, unless a row has the same email and
    // replaces them.
    for (const StoreRow &row : rows)
        nicks.insert(row.value(0).toString(), row.value(1).toString());
    return true;
}

bool LocalStoreDataDriver::GetLocalLoginCount(int &count)
{
    StoreRows rows;
    const bool ok = SelectRows("select count(email) from local_login", {}, rows);
    if (!rows.empty())
        count = rows.front().value(0).toInt();
    return ok;
}

// ----- soft_info -----

bool LocalStoreDataDriver::WriteSoftInfo(int row, const Json::Value &value)
{
    const QString text = EscapeJsonText(StyledJsonText(value));

    // SoftInfoInt and SoftInfoText already hold this lock when they call here, so it must let the
    // same thread take it again.
    StoreLock lock(this);
    StoreRows rows;
    SelectRows("select json_str from soft_info where id = ?", {row}, rows);
    // Compares the escaped text, the form the table holds; an unchanged value costs a read and no
    // write.
    if (!rows.empty() && rows.front().value(0).toString() == text)
        return true;
    if (!rows.empty())
        return ExecBound("update soft_info set json_str=? where id = ?", {text, row});
    return ExecBound("insert into soft_info (id,json_str) values(?,?)", {row, text});
}

bool LocalStoreDataDriver::ReadSoftInfo(int row, Json::Value &out)
{
    StoreRows rows;
    SelectRows("select json_str from soft_info where  id = ?", {row}, rows);
    if (rows.empty())
        return false;
    QString stored = rows.front().value(0).toString();
    Json::Value parsed;
    // A row whose text doesn't parse still returns true and leaves out untouched. The callers here
    // pass a fresh null value, so they go on as if the row held nothing.
    if (ParseJsonText(UnescapeJsonText(stored), parsed))
        out = parsed;
    return true;
}

namespace {

// Element 0 of a soft_info array, when the stored value has one that can hold
// members; a null value otherwise.
Json::Value FirstElement(const Json::Value &stored)
{
    // The index is written 0u because a plain 0 could also be taken as a null member name.
    if (stored.isArray() && stored.size() > 0 && stored[0u].isObject())
        return stored[0u];
    return Json::Value();
}

// The array with element 0 replaced (or added) by element.
Json::Value WithFirstElement(const Json::Value &stored, const Json::Value &element)
{
    // Elements after the first are kept: [a,b] with element c becomes [c,b]. A stored value that
    // isn't an array is dropped for a new one, giving [c].
    Json::Value array = stored.isArray() ? stored : Json::Value(Json::arrayValue);
    if (array.empty())
        array.append(element);
    else
        array[0u] = element;
    return array;
}

int MemberAsInt(const Json::Value &element, const std::string &member)
{
    if (!element.isObject() || !element.isMember(member))
        return 0;
    const Json::Value &value = element[member];
    if (value.isInt())
        return value.asInt();
    if (value.isBool())
        return value.asBool() ? 1 : 0;
    // A fraction is cut, so 3.7 gives 3. The convertible check keeps out numbers beyond the int
    // range, for which asInt would raise an error: 5000000000 ends up as 0, as does a string such
    // as "5".
    if (value.isNumeric() && value.isConvertibleTo(Json::intValue))
        return value.asInt();
    return 0;
}

std::string MemberAsText(const Json::Value &element, const std::string &member)
{
    // The object check comes first because isMember may only be asked of an object or a null
    // value.
    if (!element.isObject() || !element.isMember(member))
        return std::string();
    const Json::Value &value = element[member];
    return value.isString() ? value.asString() : std::string();
}

} // namespace

void LocalStoreDataDriver::SoftInfoInt(int row, const std::string &member, int &value, bool read)
{
    // A read-modify-write of one row: keep other threads out until it is written.
    StoreLock lock(this);
    Json::Value stored;
    ReadSoftInfo(row, stored);
    Json::Value element = FirstElement(stored);
    if (read) {
        // A missing row, element or member overwrites the caller's value with 0, so 0 can't be
        // told apart from "never saved".
        value = MemberAsInt(element, member);
        return;
    }
    if (!element.isObject())
        element = Json::Value(Json::objectValue);
    // Changes only this member. With [{"thumb_func_on_off_status":1}] stored, writing 0 to
    // active_desktop_on_off_status gives one element holding both, the first still 1.
    element[member] = value;
    WriteSoftInfo(row, WithFirstElement(stored, element));
}

void LocalStoreDataDriver::SoftInfoText(int row, const std::string &member, QString &value, bool read)
{
    // Held from the read to the write, as in SoftInfoInt, so that a change to the same row in
    // between isn't overwritten with older members.
    StoreLock lock(this);
    Json::Value stored;
    ReadSoftInfo(row, stored);
    Json::Value element = FirstElement(stored);
    if (read) {
        value = GbkToQString(MemberAsText(element, member));
        return;
    }
    if (!element.isObject())
        element = Json::Value(Json::objectValue);
    // The JSON holds GBK bytes, not UTF-8. The read branch converts back from GBK, so the two
    // conversions must be changed together.
    element[member] = QStringToGbk(value);
    WriteSoftInfo(row, WithFirstElement(stored, element));
}

void LocalStoreDataDriver::LastPushMsgId(int &value, bool read)
{
    SoftInfoInt(PushMessageRow, "last_push_msg_id", value, read);
}

void LocalStoreDataDriver::LastTimeLoadHotNews(QString &value, bool read)
{
    SoftInfoText(HotNewsRow, "last_time_load_hot_news", value, read);
}

void LocalStoreDataDriver::ModelFileDownloadDirPath(QString &value, bool read)
{
    SoftInfoText(ModelDownloadDirRow, "model_file_download_dir_path", value, read);
}

void LocalStoreDataDriver::LastLoginSourceType(int &value, bool read)
{
    SoftInfoInt(LoginSourceRow, "last_login_source_type", value, read);
}

void LocalStoreDataDriver::ThumbFuncOnOffStatus(int &value, bool read)
{
    SoftInfoInt(HelperSwitchRow, "thumb_func_on_off_status", value, read);
}

void LocalStoreDataDriver::ActiveDesktopOnOffStatus(int &value, bool read)
{
    SoftInfoInt(HelperSwitchRow, "active_desktop_on_off_status", value, read);
}

void LocalStoreDataDriver::ModelType(int &value, bool read)
{
    SoftInfoInt(ModelTypeRow, "model_type", value, read);
}

// ----- helpers -----

bool LocalStoreDataDriver::ClearTable(const QString &table)
{
    // A table name cannot be bound: only names of the schema are accepted.
    if (!TableStatements().contains(table))
        return false;
    // The kept counts follow their lists; emptying them alone would make them wrong.
    if (table == QLatin1String("list_row_count"))
        return false;
    WaitForPostedJobs();
    // Only the rows go; the table itself stays, so later statements on it need no create first.
    return store->ExeSql("DELETE FROM '" + table + "';");
}
