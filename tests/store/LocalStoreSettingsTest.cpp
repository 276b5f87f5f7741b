/*
 * Checks the part of the local store that keeps user settings, saved logins, soft_info rows of
 * JSON, and the conversions between JSON text and its stored form. Most tests write through a
 * driver and then look at the result twice: through the driver's own read, and through plain SQL
 * on a StoreInspector, so a write and a read that are wrong in the same way still show up. One
 * shared list of difficult texts is sent through settings, logins, JSON members and maps. The JSON
 * text tests call static functions of the driver and open no store.
 */
#include "app/helpers/ThisStringCommon.h"
#include "store/LocalStoreDataDriver.h"
#include "tests/store/StoreInspector.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <functional>
#include <string>

namespace {

// Texts that break statements built by pasting values, or that a careless
// conversion changes.
struct Awkward {
    // Label for failure traces and also a map key in the JSON map test, so two entries with the
    // same name would leave one text untested there.
    const char *name;
    QString text;
};

// Every text here must be expressible in GBK, because text members of soft_info pass through that
// encoding and are expected back unchanged.
std::vector<Awkward> AwkwardTexts()
{
    // The "markers" entry would change if it ever became the pattern of QString::arg, and "very
    // long" has 5001 characters, well past the 1024 bytes that the password hash takes in.
    return {
        {"single quote", "it's"},
        {"markers", "%1 and %2, %3%"},
        {"statement", "x'); delete from kv_user_setting; --"},
        {"double quotes and backslashes", "say \"hi\" \\\" \\ end\\"},
        {"chinese", QString::fromUtf8("模型下载目录：张三的设计")},
        {"empty", ""},
        {"tabs and lines", "a\tb\nc\r\n"},
        {"very long", QString(5000, 'x') + QString::fromUtf8("尾")},
    };
}

// Reaches the driver's protected members.
class SettingsDriver : public LocalStoreDataDriver
{
public:
    using LocalStoreDataDriver::ExecBound;
};

// Gives the psw column's expected content: the lower-case hex MD5 of the first 1024 GBK bytes. For
// "pw " followed by 5000 x, the hash covers "pw " and 1021 x, so the rest of the password makes no
// difference.
QString Md5OfGbk(const QString &text)
{
    // The cut counts bytes, not characters, so it can split a two-byte GBK character; converting
    // after the cut would give another hash.
    const std::string bytes = QStringToGbk(text).substr(0, 1024);
    return QCryptographicHash::hash(QByteArray(bytes.data(), int(bytes.size())), QCryptographicHash::Md5).toHex();
}

// The stored JSON text form: jsoncpp's styled text with every double quote
// written as backslash + double quote.
QString StoredForm(const Json::Value &value)
{
    // Backslashes are not doubled, only quotes gain one: {"a" : 1} becomes {\"a\" : 1}. The
    // newline that StyledWriter puts at the end stays and is part of the comparison.
    QString text = QString::fromStdString(Json::StyledWriter().write(value));
    return text.replace("\"", "\\\"");
}

} // namespace

TEST(LocalStoreSettings, AwkwardKeysAndValuesRoundTrip)
{
    StoreInspector db;
    SettingsDriver driver;
    StringMap saved;
    // The key carries the first 40 characters of the text, so keys are as awkward as values; the
    // name in front keeps the key meaningful when the text is empty.
    for (const Awkward &a : AwkwardTexts())
        saved.insert(QString("key ") + a.name + " " + a.text.left(40), a.text);
    ASSERT_TRUE(driver.SaveUserSettings(saved));

    // The stale entry must be gone after the load: LoadUserSettings replaces the map's content
    // instead of merging into it.
    StringMap loaded{{"stale", "entry"}};
    ASSERT_TRUE(driver.LoadUserSettings(loaded));
    EXPECT_EQ(loaded, saved);
    for (auto it = saved.constBegin(); it != saved.constEnd(); ++it) {
        const QVariant stored = db.Value("select value from kv_user_setting where key = ?", {it.key()});
        // A NULL column would also turn into an empty string and pass the next check, so the
        // "empty" text needs this one to prove that it was stored as text.
        EXPECT_FALSE(stored.isNull()) << it.key().toStdString();
        EXPECT_EQ(stored.toString(), it.value()) << it.key().toStdString();
    }
}

TEST(LocalStoreSettings, SavingAnExistingKeyUpdatesIt)
{
    StoreInspector db;
    SettingsDriver driver;
    // Saving an empty map counts as success.
    EXPECT_TRUE(driver.SaveUserSettings({}));
    ASSERT_TRUE(driver.SaveUserSettings({{"isAutoLogin", "0"}, {"s_lasteml", "a@b.c"}}));
    // Passing one key must leave the other row alone; the count of 2 below shows an update in
    // place, not a second isAutoLogin row.
    EXPECT_TRUE(driver.SaveUserSettings({{"isAutoLogin", "1"}}));
    EXPECT_EQ(db.Value("select count(*) from kv_user_setting").toInt(), 2);
    EXPECT_EQ(db.Value("select value from kv_user_setting where key = 'isAutoLogin'").toString(), "1");
    EXPECT_EQ(db.Value("select value from kv_user_setting where key = 's_lasteml'").toString(), "a@b.c");
}

TEST(LocalStoreLogins, AwkwardAccountsAreSavedAndFound)
{
    StoreInspector db;
    SettingsDriver driver;
    // Email, password and nick all carry the text, so each column and both lookups meet it.
    for (const Awkward &a : AwkwardTexts()) {
        SCOPED_TRACE(a.name);
        const QString email = "user " + a.text;
        const QString password = "pw " + a.text;
        const QString nick = a.text;
        ASSERT_TRUE(driver.SaveLocalLogin(email, password, nick));
        EXPECT_EQ(db.Value("select psw from local_login where email = ?", {email}).toString(), Md5OfGbk(password));

        // The start value differs from every nick, so the case with the empty nick passes only if
        // the driver really assigns the result.
        QString found = "before";
        EXPECT_TRUE(driver.GetLocalNickByEmail(email, found));
        EXPECT_EQ(found, nick);
        found = "before";
        EXPECT_TRUE(driver.CheckLocalLogin(email, password, found));
        EXPECT_EQ(found, nick);
    }
    int count = -1;
    EXPECT_TRUE(driver.GetLocalLoginCount(count));
    // The eight emails differ, so eight rows are expected; the -1 shows whether the count was
    // assigned.
    EXPECT_EQ(count, int(AwkwardTexts().size()));
}

TEST(LocalStoreLogins, SavingAgainUpdatesAndWrongPasswordFindsNothing)
{
    StoreInspector db;
    SettingsDriver driver;
    ASSERT_TRUE(driver.SaveLocalLogin("a@b.c", "first", "Nick"));
    ASSERT_TRUE(driver.SaveLocalLogin("a@b.c", "second", "New Nick"));
    // The email identifies the login: a second save replaces nick and hash in the same row.
    EXPECT_EQ(db.Value("select count(*) from local_login").toInt(), 1);
    EXPECT_EQ(db.Value("select nick from local_login").toString(), "New Nick");
    EXPECT_EQ(db.Value("select psw from local_login").toString(), Md5OfGbk("second"));
    EXPECT_EQ(db.Value("select count(*) from local_login where psw = ?", {QString("second")}).toInt(), 0)
        << "the password itself is never stored";

    QString nick = "unchanged";
    // The first password stopped working when the second was saved. A lookup that finds nothing
    // returns false and leaves the caller's nick as it was.
    EXPECT_FALSE(driver.CheckLocalLogin("a@b.c", "first", nick));
    EXPECT_EQ(nick, "unchanged");
    // Pasted into a statement, this text would make the condition true for any row; as a bound
    // value it is just a password or email that matches nothing.
    EXPECT_FALSE(driver.CheckLocalLogin("a@b.c", "' or '1'='1", nick));
    EXPECT_FALSE(driver.GetLocalNickByEmail("' or '1'='1", nick));
    EXPECT_EQ(nick, "unchanged");
}

TEST(LocalStoreSoftInfo, EachAccessorKeepsItsMemberInItsRow)
{
    StoreInspector db;
    SettingsDriver driver;
    struct IntCase {
        // The flag picks the direction: true reads the member into the int, false writes the int
        // to the store.
        std::function<void(int &, bool)> accessor;
        int row;
        const char *member;
    };
    const std::vector<IntCase> ints = {
        {[&](int &v, bool r) { driver.LastPushMsgId(v, r); }, 1, "last_push_msg_id"},
        {[&](int &v, bool r) { driver.LastLoginSourceType(v, r); }, 4, "last_login_source_type"},
        {[&](int &v, bool r) { driver.ThumbFuncOnOffStatus(v, r); }, 5, "thumb_func_on_off_status"},
        {[&](int &v, bool r) { driver.ActiveDesktopOnOffStatus(v, r); }, 5, "active_desktop_on_off_status"},
        {[&](int &v, bool r) { driver.ModelType(v, r); }, 7, "model_type"},
    };
    // The cases write 101 to 105, all different, so an accessor that touched another one's member
    // would read back the wrong number.
    int value = 100;
    for (const IntCase &c : ints) {
        SCOPED_TRACE(c.member);
        // The accessor takes a non-const reference even when writing, so it gets a copy and value
        // stays fit for comparison.
        int written = ++value;
        c.accessor(written, false);
        int read = -1;
        c.accessor(read, true);
        EXPECT_EQ(read, value);
        Json::Value stored;
        ASSERT_TRUE(driver.ReadSoftInfo(c.row, stored));
        ASSERT_TRUE(stored.isArray());
        // The index is written 0u because a plain 0 could also be taken as a null member name by
        // jsoncpp's overloads.
        EXPECT_EQ(stored[0u][c.member].asInt(), value);
    }
    // Row 5 holds both switches.
    Json::Value expected(Json::arrayValue);
    expected[0u]["thumb_func_on_off_status"] = 103;
    expected[0u]["active_desktop_on_off_status"] = 104;
    // Writing the second switch had to keep the first. jsoncpp orders members by name, so the text
    // does not depend on which was written first.
    EXPECT_EQ(db.Value("select json_str from soft_info where id = 5").toString(), StoredForm(expected));
    // Five accessors use rows 1, 4, 5, 5 and 7, which makes four rows.
    EXPECT_EQ(db.Value("select count(*) from soft_info").toInt(), 4);
}

TEST(LocalStoreSoftInfo, AwkwardTextMembersRoundTripInTheStoredForm)
{
    StoreInspector db;
    SettingsDriver driver;
    for (const Awkward &a : AwkwardTexts()) {
        SCOPED_TRACE(a.name);
        QString written = a.text;
        driver.ModelFileDownloadDirPath(written, false);
        QString read = "before";
        driver.ModelFileDownloadDirPath(read, true);
        EXPECT_EQ(read, a.text);

        // The added mark makes this value differ from what read already holds, so a read that
        // assigned nothing would fail.
        written = a.text + "!";
        driver.LastTimeLoadHotNews(written, false);
        driver.LastTimeLoadHotNews(read, true);
        EXPECT_EQ(read, a.text + "!");
    }
    // Every double quote of the stored text is escaped.
    const QString stored = db.Value("select json_str from soft_info where id = 3").toString();
    // Without this, an empty text would let the loop below pass with nothing checked.
    EXPECT_FALSE(stored.isEmpty());
    for (int i = 0; i < stored.size(); ++i) {
        if (stored[i] == '"') {
            EXPECT_TRUE(i > 0 && stored[i - 1] == '\\') << i;
        }
    }
    // Text members are the text's local 8-bit form: what GBK cannot hold is lost.
    QString outside = QString::fromUtf8("a\xF0\x9F\x98\x80z");
    driver.ModelFileDownloadDirPath(outside, false);
    QString read;
    driver.ModelFileDownloadDirPath(read, true);
    // The character outside GBK takes two UTF-16 units in the QString, yet comes back as a single
    // question mark.
    EXPECT_EQ(read, "a?z");
}

TEST(LocalStoreSoftInfo, SameValueIsWrittenOnceAndMissingRowsReadZero)
{
    StoreInspector db;
    SettingsDriver driver;
    ASSERT_TRUE(db.Exec("create table writes(n integer)"));
    // Both triggers add a row to writes, so its count tells how many statements changed soft_info.
    // SQLite fires an update trigger even if the new value equals the old one, so a needless
    // update would be counted.
    ASSERT_TRUE(db.Exec("create trigger w_ins after insert on soft_info begin insert into writes values (1); end"));
    ASSERT_TRUE(db.Exec("create trigger w_upd after update on soft_info begin insert into writes values (1); end"));

    int missing = 77;
    // With no row to read, the int becomes 0 and the text empty; the caller's start values do not
    // survive.
    driver.ModelType(missing, true);
    EXPECT_EQ(missing, 0);
    QString text = "x";
    driver.LastTimeLoadHotNews(text, true);
    EXPECT_EQ(text, "");
    EXPECT_EQ(db.Value("select count(*) from soft_info").toInt(), 0) << "a read creates no row";

    int on = 1;
    driver.ThumbFuncOnOffStatus(on, false);
    driver.ThumbFuncOnOffStatus(on, false);
    EXPECT_EQ(db.Value("select count(*) from writes").toInt(), 1);
    Json::Value same(Json::arrayValue);
    same[0u]["thumb_func_on_off_status"] = 1;
    // Writing a whole row that equals the stored one reports success but sends no write, just as
    // the accessor did above.
    EXPECT_TRUE(driver.WriteSoftInfo(5, same));
    EXPECT_EQ(db.Value("select count(*) from writes").toInt(), 1);
}

TEST(LocalStoreSoftInfo, UnreadableRowReadsEmptyAndIsReplacedOnWrite)
{
    StoreInspector db;
    SettingsDriver driver;
    // ExecBound puts raw text into the row, which the accessors could not produce.
    ASSERT_TRUE(driver.ExecBound("insert into soft_info (id,json_str) values (?,?)",
                                 {3, QString("not json {")}));
    ASSERT_TRUE(driver.ExecBound("insert into soft_info (id,json_str) values (?,?)",
                                 {7, QString("[ 5, \\\"text\\\" ]")}));
    Json::Value untouched("keep");
    // The row exists, so the read succeeds although its text does not parse; the caller's value is
    // then left untouched.
    EXPECT_TRUE(driver.ReadSoftInfo(3, untouched));
    EXPECT_EQ(untouched.asString(), "keep");

    QString path = "before";
    driver.ModelFileDownloadDirPath(path, true);
    EXPECT_EQ(path, "");
    path = "/home/u/models";
    driver.ModelFileDownloadDirPath(path, false);
    Json::Value expected(Json::arrayValue);
    expected[0u]["model_file_download_dir_path"] = "/home/u/models";
    EXPECT_EQ(db.Value("select json_str from soft_info where id = 3").toString(), StoredForm(expected));

    // Element 0 that is no object reads 0 and is replaced; the rest stays.
    int type = 9;
    driver.ModelType(type, true);
    EXPECT_EQ(type, 0);
    type = 2;
    driver.ModelType(type, false);
    Json::Value row7;
    ASSERT_TRUE(driver.ReadSoftInfo(7, row7));
    // The row began as [5, "text"]: the 5 gave way to an object holding model_type, and element 1
    // was carried over.
    EXPECT_EQ(row7[0u]["model_type"].asInt(), 2);
    EXPECT_EQ(row7[1u].asString(), "text");
}

TEST(LocalStoreJsonText, EscapeAndUnescapeAreExactInverses)
{
    // The fourth case shows why the inverse is exact: a quote that already follows a backslash
    // gains another one, and undoing removes just that one. A backslash with no quote after it
    // stays as it is.
    const std::vector<std::pair<std::string, QString>> cases = {
        {"{\"a\" : 1}", "{\\\"a\\\" : 1}"},
        {"no quotes", "no quotes"},
        {"\"", "\\\""},
        {"already \\\" escaped", "already \\\\\" escaped"},
        {"ends with backslash \\", "ends with backslash \\"},
        {"", ""},
        {QStringToGbk(QString::fromUtf8("\"中文\"")), QString::fromUtf8("\\\"中文\\\"")},
    };
    for (const auto &c : cases) {
        const QString escaped = LocalStoreDataDriver::EscapeJsonText(c.first);
        EXPECT_EQ(escaped, c.second) << c.first;
        // Unescaping changes its argument and also returns the text as GBK bytes, so both results
        // are checked.
        QString stored = escaped;
        EXPECT_EQ(LocalStoreDataDriver::UnescapeJsonText(stored), c.first);
        EXPECT_EQ(stored, GbkToQString(c.first)) << "unescaped in place";
    }
}

// Stored texts that escaping never makes read as every reader of the store
// reads them: each backslash + double quote pair, left to right, one quote.
TEST(LocalStoreJsonText, UnescapeTurnsEachPairLeftToRight)
{
    // The first text is two backslashes and a quote. Its last two characters become a quote,
    // leaving a backslash and a quote, which is not turned again because the scan never goes back
    // over its own output.
    const QString texts[] = {"\\\\\"", "\\\\\\\\\"", "\\\"\\\"", "\\", "\"\\", "a\\\"b\\\"", "\\\\", QString(),
                             QString::fromUtf8("\\\"中\\\"")};
    for (const QString &text : texts) {
        QString expected = text;
        expected.replace(QLatin1String("\\\""), QLatin1String("\""));
        QString stored = text;
        EXPECT_EQ(LocalStoreDataDriver::UnescapeJsonText(stored), QStringToGbk(expected)) << text.toStdString();
        EXPECT_EQ(stored, expected) << text.toStdString();
    }
}

TEST(LocalStoreJsonText, StyledTextIsJsoncppStyledFormAndKeepsLocalBytes)
{
    // The members cover the layouts that the styled form treats differently: empty, short and long
    // arrays, nested objects, and an array of objects.
    Json::Value object;
    object["n"] = 1;
    object["t"] = "x\"y\\z";
    object["empty"] = Json::Value(Json::arrayValue);
    object["short"].append(1);
    object["short"].append("two");
    object["nested"]["deeper"]["value"] = 0.5;
    for (int i = 0; i < 30; ++i)
        object["long"].append(i);
    object["objects"].append(object["nested"]);
    Json::Value array(Json::arrayValue);
    array.append(object);
    array.append(Json::Value());

    const std::vector<Json::Value> documents = {object, array, Json::Value(), Json::Value(Json::objectValue), Json::Value(3)};
    for (const Json::Value &doc : documents)
        EXPECT_EQ(LocalStoreDataDriver::StyledJsonText(doc), Json::StyledWriter().write(doc));

    // These GBK bytes are not valid UTF-8, so writing and parsing must pass them through without
    // re-encoding; the backslash must also survive JSON escaping.
    Json::Value gbk;
    const std::string chinese = QStringToGbk(QString::fromUtf8("模型\\路径"));
    gbk["p"] = chinese;
    Json::Value back;
    ASSERT_TRUE(LocalStoreDataDriver::ParseJsonText(LocalStoreDataDriver::StyledJsonText(gbk), back));
    EXPECT_EQ(back["p"].asString(), chinese);
}

TEST(LocalStoreJsonText, MapsRoundTripAndBrokenTextsAddNothing)
{
    // An empty map gives an empty text, not a JSON null or empty object, and overwrites what the
    // string held.
    EXPECT_EQ([] { QString t = "x"; LocalStoreDataDriver::MapToJsonText({}, t); return t; }(), "");

    StringMap map;
    for (const Awkward &a : AwkwardTexts())
        map.insert(a.name, a.text);
    QString stored;
    LocalStoreDataDriver::MapToJsonText(map, stored);
    // Unlike LoadUserSettings, JsonTextToMap adds to the map it is given, so the other entry must
    // still be there.
    StringMap back{{"other", "kept"}};
    LocalStoreDataDriver::JsonTextToMap(back, stored);
    StringMap expected = map;
    expected.insert("other", "kept");
    EXPECT_EQ(back, expected);

    // Covers no text, a cut-off object, no JSON at all, a root that is not an object, and nesting
    // so deep that parsing has to give up without an exception reaching the test.
    const std::vector<QString> broken = {"", "{", "not json", "[1,2]", QString(100000, '[')};
    for (const QString &text : broken) {
        StringMap untouched{{"k", "v"}};
        QString copy = text;
        LocalStoreDataDriver::JsonTextToMap(untouched, copy);
        EXPECT_EQ(untouched, StringMap({{"k", "v"}})) << text.left(20).toStdString();
    }
}

TEST(LocalStoreTables, ClearTableEmptiesOnlyTablesOfTheSchema)
{
    StoreInspector db;
    SettingsDriver driver;
    ASSERT_TRUE(driver.SaveLocalLogin("a", "b", "c"));
    ASSERT_TRUE(driver.SaveUserSettings({{"k", "v"}}));
    EXPECT_FALSE(driver.ClearTable("local_login'; drop table kv_user_setting; --"));
    // SQLite does have this table, so being refused shows that the name is checked against the
    // store's own tables and not merely for existence.
    EXPECT_FALSE(driver.ClearTable("sqlite_master"));
    EXPECT_EQ(db.Value("select count(*) from local_login").toInt(), 1);
    EXPECT_TRUE(driver.ClearTable("local_login"));
    EXPECT_EQ(db.Value("select count(*) from local_login").toInt(), 0);
    EXPECT_EQ(db.Value("select count(*) from kv_user_setting").toInt(), 1);
}
