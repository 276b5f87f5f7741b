// The SketchUp catalogue mirror (models, textures, filter lists, categories),
// its searches, and the downloaded models.
#include "store/LocalStoreDataDriver.h"

#include "app/FileLogger.h"
#include "data/records/CategoryDataModel.h"
#include "data/records/IdNameRecord.h"
#include "data/session/Login2_DataDriver.h"
#include "data/records/ShowItemDataModel.h"
#include "data/net/ThisJsonCommon.h"
#include "data/records/ItemQueryDataModel.h"
#include "store/LikePattern.h"

#include <QMutexLocker>
#include <QStringList>

#include <climits>

namespace {

using ThisJsonCommon::Member;

// A number member; a text that holds a decimal integer counts too. Anything
// else (missing, object, fraction text) reads as 0.
int NumberMember(const Json::Value &object, const char *key)
{
    const Json::Value &v = Member(object, key);
    if (v.isString()) {
        // The whole text has to be an integer once the blanks around it are gone: " 42 " gives 42,
        // while "4.5", "12px" and a number too large for an int give 0.
        bool ok = false;
        const int n = QString::fromUtf8(v.asCString()).trimmed().toInt(&ok);
        return ok ? n : 0;
    }
    return ThisJsonCommon::ToInt(v, 0);
}

// A text member; numbers and booleans as their text, anything else "".
QString TextMember(const Json::Value &object, const char *key)
{
    return ThisJsonCommon::ToText(Member(object, key));
}

// The values of a models row in the order of its insert.
QVariantList ModelValues(const Json::Value &m)
{
    // These values stay when goodsList is missing, empty or starts with something that is not an
    // object. With good_id 0 the row falls outside the "good_id > 0" condition of the HasGoods
    // filter. Of a longer list, only the first element is kept.
    int goodId = 0;
    QString goodName = QStringLiteral(" ");
    QString goodUrl = QStringLiteral(" ");
    const Json::Value &goods = Member(m, "goodsList");
    if (goods.isArray() && goods.size() > 0 && goods[0u].isObject()) {
        goodId = NumberMember(goods[0u], "id");
        goodName = TextMember(goods[0u], "name");
        goodUrl = TextMember(goods[0u], "url");
    }
    // The positions are a contract: ModelRowInsert binds these 15 values in this order, and
    // UpdateModel picks the id at 0 and thumb, max_model and skp_model at 7, 8 and 9. A new column
    // has to be added here, in both statements and, if it shifts those places, in UpdateModel.
    return {NumberMember(m, "id"),
            TextMember(m, "name"),
            NumberMember(m, "type"),
            NumberMember(m, "category"),
            TextMember(m, "roomtype_ids"),
            TextMember(m, "style_ids"),
            NumberMember(m, "color"),
            TextMember(m, "thumb"),
            TextMember(m, "max_model"),
            TextMember(m, "skp_model"),
            NumberMember(m, "third_model_category"),
            NumberMember(m, "is_del"),
            goodId,
            goodName,
            goodUrl};
}

// The 11 values in the column order of TextureRowInsert. UpdateTexture relies on the id being at 0
// and thumb at 8.
QVariantList TextureValues(const Json::Value &t)
{
    return {NumberMember(t, "id"),
            TextMember(t, "name"),
            NumberMember(t, "length"),
            NumberMember(t, "width"),
            NumberMember(t, "color"),
            NumberMember(t, "skin_category"),
            TextMember(t, "roomtype_ids"),
            TextMember(t, "style_ids"),
            TextMember(t, "thumb"),
            NumberMember(t, "third_model_category"),
            NumberMember(t, "is_del")};
}

// The conditions of a search, by column name; the where clause lists them in
// ascending order of the names, each followed by " and ".
class Conditions
{
public:
    // column + text, the values bound in order.
    void Add(const QString &column, const QString &expression, const QVariantList &values)
    {
        // The column is the map key, so a second condition on the same column replaces the first.
        // A search can hold at most one condition per column.
        m_entries.insert(column, qMakePair(expression, values));
    }
    void Equal(const QString &column, int value) { Add(column, column + QStringLiteral(" = ? "), {value}); }
    void HasGoods(const QString &column) { Add(column, column + QStringLiteral(" > 0 "), {}); }
    // The column's text contains the keyword, literally.
    void Contains(const QString &column, const QString &keyword)
    {
        // The escape clause makes the backslash the escape character of the pattern, so it has to
        // agree with the character ContainsLikePattern escapes with.
        Add(column, column + QStringLiteral(" like ? escape '\\' "),
            {ContainsLikePattern(keyword)});
    }
    // The column's list of ids ("3,5,12") holds the id as a whole id.
    void ListHoldsId(const QString &column, int id)
    {
        // Blanks are removed and a comma is put at both ends, so that the first and last id are
        // enclosed like the others. "3, 5,12" becomes ",3,5,12,"; id 5 matches with "%,5,%", but
        // id 2 does not match inside 12.
        Add(column, QStringLiteral("(',' || replace(%1,' ','') || ',') like ? ").arg(column),
            {QStringLiteral("%,%1,%").arg(id)});
    }
    // The column is one of the category and its descendants.
    void InIds(const QString &column, const ItemQueryDataModel &query)
    {
        // The category itself comes first, so the list has at least one id and "in ()" cannot
        // arise. Category 4 with descendants 7 and 9 gives "in (?,?,?)" with 4, 7, 9 bound.
        QVariantList ids{query.Get_CategoryId()};
        for (int id : query.Get_DescendantCategoryIds())
            ids << id;
        QStringList marks;
        for (int i = 0; i < ids.size(); ++i)
            marks << QStringLiteral("?");
        Add(column, column + QStringLiteral(" in (%1) ").arg(marks.join(QLatin1Char(','))), ids);
    }

    // Appends to values instead of replacing them. Texts and values are collected in the same
    // pass, which keeps each value at the place of its question mark; a caller's own values for
    // later question marks must be appended after this call.
    QString Clause(QVariantList &values) const
    {
        QStringList parts;
        for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it) {
            parts << it.value().first;
            values += it.value().second;
        }
        // The closing " and " means that whatever follows must begin with a condition. Without
        // entries the result is empty, and the text that follows then stands directly after
        // "where".
        return parts.isEmpty() ? QString() : parts.join(QStringLiteral(" and ")) + QStringLiteral(" and ");
    }

private:
    QMap<QString, QPair<QString, QVariantList>> m_entries;
};

// Table names cannot be bound as values, so they come from this fixed set. Kinds 1 to 5 are the
// ones SaveCategoryList accepts; 6 is used by SaveModelCategoryRel. Any other kind gives null,
// which ClearCategoryTable turns into a refusal.
const char *CategoryTable(int kind)
{
    switch (kind) {
    case 1: return "space";
    case 2: return "color";
    case 3: return "style";
    case 4: return "model_category";
    case 5: return "texture_category";
    case 6: return "model_category_rel";
    default: return nullptr;
    }
}

} // namespace

// ===== The catalogue's statements =====
//
// Every fixed statement of the catalogue works on one table: a read of some
// columns under a condition, an insert of some columns, an update of some
// columns under a condition, or a delete. Each is one row of this table; its
// text is built from the row once and the statement is kept prepared. Only
// the names written here reach the texts; every value is bound.

namespace {

// The values are indexes into the built texts and are passed as plain int to CatalogueRead and
// CatalogueWrite. The order here need not follow the order of the table's rows, because each text
// is filed under its row's id.
enum CatalogueStatementId {
    // MAX over an empty table still returns one row, holding NULL, which IntOfRow turns into 0.
    ModelsMaxId,
    TexturesMaxId,
    ModelsCount,
    TexturesCount,
    // Rows marked is_del are left out, and the highest ids come first, so a small limit picks the
    // newest ids.
    ModelIdsWithoutThumb,
    TextureIdsWithoutThumb,
    ModelThumbsToLoad,
    ModelThumbOf,
    TextureThumbOf,
    // Sets the mark that ModelRowUpdate puts back to 0 when the thumb address changes.
    ModelThumbLoaded,
    TextureThumbLoaded,
    ModelSkpPathOf,
    ModelSkpLoaded,
    // Binds the flag first and the id second, unlike ModelSkpLoaded, which has the 1 in its text
    // and binds only the id.
    ModelSkpLoadedFlag,
    ModelGoodUrlOf,
    // Reads the id just to find out whether a row exists; SaveCataloguePage uses it after a failed
    // insert.
    ModelIdOf,
    TextureIdOf,
    // The is_..._loaded columns are not among those written, so a new row gets the table's
    // defaults for them.
    ModelRowInsert,
    // Takes 18 values: the three addresses to compare, the 14 columns after the id, then the id.
    // If a stored thumb "a.png" meets a new "b.png", is_thumb_loaded becomes 0 while the other two
    // marks keep their value, provided their addresses are unchanged.
    ModelRowUpdate,
    TextureRowInsert,
    // Takes 12 values: the thumb to compare, the 10 columns after the id, then the id.
    TextureRowUpdate,
    SpaceRows,
    StyleRows,
    ColorRows,
    ModelCategoryRows,
    TextureCategoryRows,
    ModelCategoryRelRows,
    SpaceInsert,
    ColorInsert,
    StyleInsert,
    ModelCategoryInsert,
    TextureCategoryInsert,
    ModelCategoryRelInsert,
    // Looks for an id inside the comma list of category_ids; the value bound must be a pattern
    // with commas around the id, as GetChildCategoryIds builds it.
    ModelCategoriesHolding,
    TopCategoryIdsOf,
    ModelCategoriesUnder,
    ModelsWithThumb,
    LoadedModelDelete,
    LoadedModelInsert,
    LoadedModelRows,
    // Must stay last: it is the number of ids, used for the size of the text vector, the range
    // check and the row count assertion.
    StatementCount
};

struct CatalogueStatement
{
    enum Verb { Select, Insert, Update, Delete };
    // The place of the built text. An id has to occur in exactly one row, whatever the position of
    // that row.
    CatalogueStatementId id;
    Verb verb;
    // For an Insert the number of values is taken from the commas in this text, so it must be a
    // plain list of column names without a trailing comma.
    const char *table;
    // Select: the columns read; Insert: the columns written (one value each);
    // Update: the assignments.
    const char *columns;
    // Must be an empty text rather than null when there is no condition, since the builder reads
    // its first character; the same holds for the tail.
    const char *condition;  // after "where"; "" for every row
    const char *tail;       // order and limit of a read; "" for none
};

// A changed file address sends that file back to the downloaders: the
// assignments see the row as it was, so "thumb = ?" compares the stored
// address with the new one.
const CatalogueStatement kCatalogueStatements[] = {
    {ModelsMaxId, CatalogueStatement::Select, "models", "MAX(id)", "", ""},
    {TexturesMaxId, CatalogueStatement::Select, "textures", "MAX(id)", "", ""},
    {ModelsCount, CatalogueStatement::Select, "models", "count(id)", "", ""},
    {TexturesCount, CatalogueStatement::Select, "textures", "count(id)", "", ""},
    {ModelIdsWithoutThumb, CatalogueStatement::Select, "models", "id", "is_thumb_loaded=0 and is_del=0",
     "order by id desc limit ?"},
    {TextureIdsWithoutThumb, CatalogueStatement::Select, "textures", "id", "is_thumb_loaded=0 and is_del=0",
     "order by id desc limit ?"},
    {ModelThumbsToLoad, CatalogueStatement::Select, "models", "id,thumb", "is_thumb_loaded=0 and is_del=0", ""},
    {ModelThumbOf, CatalogueStatement::Select, "models", "thumb", "id=?", ""},
    {TextureThumbOf, CatalogueStatement::Select, "textures", "thumb", "id=?", ""},
    {ModelThumbLoaded, CatalogueStatement::Update, "models", "is_thumb_loaded=1", "id=?", ""},
    {TextureThumbLoaded, CatalogueStatement::Update, "textures", "is_thumb_loaded=1", "id=?", ""},
    {ModelSkpPathOf, CatalogueStatement::Select, "models", "skp_model", "id=?", ""},
    {ModelSkpLoaded, CatalogueStatement::Update, "models", "is_skp_model_loaded=1", "id=?", ""},
    {ModelSkpLoadedFlag, CatalogueStatement::Update, "models", "is_skp_model_loaded=?", "id=?", ""},
    {ModelGoodUrlOf, CatalogueStatement::Select, "models", "good_url", "id=?", ""},
    {ModelIdOf, CatalogueStatement::Select, "models", "id", "id=?", ""},
    {TextureIdOf, CatalogueStatement::Select, "textures", "id", "id=?", ""},
    {ModelRowInsert, CatalogueStatement::Insert, "models",
     "id,name,type,model_ctg_id,space_ids,style_ids,color_id,thumb,max_model,skp_model,third_model_category_id,"
     "is_del,good_id,good_name,good_url",
     "", ""},
    {ModelRowUpdate, CatalogueStatement::Update, "models",
     "is_thumb_loaded=case when thumb=? then is_thumb_loaded else 0 end,"
     "is_max_model_loaded=case when max_model=? then is_max_model_loaded else 0 end,"
     "is_skp_model_loaded=case when skp_model=? then is_skp_model_loaded else 0 end,"
     "name=?,type=?,model_ctg_id=?,space_ids=?,style_ids=?,color_id=?,thumb=?,max_model=?,skp_model=?,"
     "third_model_category_id=?,is_del=?,good_id=?,good_name=?,good_url=?",
     "id=?", ""},
    {TextureRowInsert, CatalogueStatement::Insert, "textures",
     "id,name,length,width,color_id,skin_ctg_id,space_ids,style_ids,thumb,third_model_category_id,is_del", "", ""},
    {TextureRowUpdate, CatalogueStatement::Update, "textures",
     "is_thumb_loaded=case when thumb=? then is_thumb_loaded else 0 end,"
     "name=?,length=?,width=?,color_id=?,skin_ctg_id=?,space_ids=?,style_ids=?,thumb=?,third_model_category_id=?,"
     "is_del=?",
     "id=?", ""},
    {SpaceRows, CatalogueStatement::Select, "space", "id,name", "", ""},
    {StyleRows, CatalogueStatement::Select, "style", "id,name", "", ""},
    {ColorRows, CatalogueStatement::Select, "color", "id,name", "", ""},
    {ModelCategoryRows, CatalogueStatement::Select, "model_category", "id,name,parent_id", "", ""},
    {TextureCategoryRows, CatalogueStatement::Select, "texture_category", "id,name,parent_id", "", ""},
    {ModelCategoryRelRows, CatalogueStatement::Select, "model_category_rel", "id,key,ids", "", ""},
    {SpaceInsert, CatalogueStatement::Insert, "space", "id,name", "", ""},
    {ColorInsert, CatalogueStatement::Insert, "color", "id,name", "", ""},
    {StyleInsert, CatalogueStatement::Insert, "style", "id,name", "", ""},
    {ModelCategoryInsert, CatalogueStatement::Insert, "model_category", "id,name,parent_id,category_ids", "", ""},
    {TextureCategoryInsert, CatalogueStatement::Insert, "texture_category", "id,name,parent_id", "", ""},
    {ModelCategoryRelInsert, CatalogueStatement::Insert, "model_category_rel", "key,ids", "", ""},
    {ModelCategoriesHolding, CatalogueStatement::Select, "model_category", "id",
     "(',' || replace(category_ids,' ','') || ',') like ?", ""},
    {TopCategoryIdsOf, CatalogueStatement::Select, "model_category_rel", "ids", "key=?", ""},
    {ModelCategoriesUnder, CatalogueStatement::Select, "model_category", "id", "parent_id=?", ""},
    {ModelsWithThumb, CatalogueStatement::Select, "models", "id,thumb", "is_thumb_loaded=1",
     "order by id desc limit 100"},
    {LoadedModelDelete, CatalogueStatement::Delete, "loaded_models", "", "id=?", ""},
    {LoadedModelInsert, CatalogueStatement::Insert, "loaded_models",
     "id,name,ctg_id,thumb,skp_model,cloud_model,max_model,price,status,type,sortIndex,is_del,isFree,isPublic,"
     "userId,userName,createUserId,createUserName,createDate,modifiedDate,content,has_goods,expand_json",
     "", ""},
    {LoadedModelRows, CatalogueStatement::Select, "loaded_models",
     "id,name,expand_json,ctg_id,thumb,max_model,skp_model,is_del,has_goods", "", ""},
};
// This checks the number of rows only. That each id has its own row is up to whoever edits the
// table.
static_assert(sizeof(kCatalogueStatements) / sizeof(kCatalogueStatements[0]) == StatementCount,
              "one row per statement");

QString BuildCatalogueStatement(const CatalogueStatement &s)
{
    const QString table = QLatin1String(s.table);
    const QString columns = QLatin1String(s.columns);
    QString text;
    switch (s.verb) {
    case CatalogueStatement::Select:
        // Both texts are filled in by one call of arg, so a percent sign within the columns would
        // not be taken for a placeholder.
        text = QStringLiteral("select %1 from %2").arg(columns, table);
        break;
    case CatalogueStatement::Insert: {
        QStringList marks;
        // Runs from the number of commas down to 0, which gives one mark more than there are
        // commas. "id,name" has one comma, so the result for space is "insert into space (id,name)
        // values (?,?)".
        for (int i = columns.count(QLatin1Char(',')); i >= 0; --i)
            marks << QStringLiteral("?");
        text = QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns, marks.join(QLatin1Char(',')));
        break;
    }
    case CatalogueStatement::Update:
        text = QStringLiteral("update %1 set %2").arg(table, columns);
        break;
    case CatalogueStatement::Delete:
        text = QStringLiteral("delete from %1").arg(table);
        break;
    }
    // Without a condition no where is written, and a read, update or delete then covers the whole
    // table.
    if (*s.condition)
        text += QStringLiteral(" where ") + QLatin1String(s.condition);
    if (*s.tail)
        text += QLatin1Char(' ') + QLatin1String(s.tail);
    return text;
}

// The texts, built once; null for a place outside the table.
const QString *CatalogueStatementText(int which)
{
    // A local static is initialised once even when several threads arrive together, and the vector
    // is not changed afterwards. The pointers handed out therefore stay valid until the program
    // ends.
    static const std::vector<QString> texts = [] {
        std::vector<QString> built(StatementCount);
        for (const CatalogueStatement &s : kCatalogueStatements)
            built[size_t(s.id)] = BuildCatalogueStatement(s);
        return built;
    }();
    // The check also turns down StatementCount itself, which is a valid enum value but has no
    // text.
    return which >= 0 && which < StatementCount ? &texts[size_t(which)] : nullptr;
}

} // namespace

// The values must match the question marks of the statement in number and order. An unknown
// statement number returns false before the store is touched.
bool LocalStoreDataDriver::CatalogueRead(int which, const QVariantList &values, StoreRows &rows)
{
    const QString *text = CatalogueStatementText(which);
    return text && SelectKeptRows(*text, values, rows);
}

// The result tells whether the statement ran, not whether a row matched. Where that matters,
// CatalogueUpdateOrInsert asks ExecKept for the number of changed rows.
bool LocalStoreDataDriver::CatalogueWrite(int which, const QVariantList &values)
{
    const QString *text = CatalogueStatementText(which);
    return text && ExecKept(*text, values);
}

bool LocalStoreDataDriver::CatalogueUpdateOrInsert(int which, const QVariantList &values,
                                                   const std::function<bool()> &insert)
{
    const QString *text = CatalogueStatementText(which);
    // Taken before the update and held until after the insert, because the insert depends on the
    // count the update gave. The insert callback therefore runs with the lock held.
    StoreLock lock(this);
    int changed = 0;
    if (!text || !ExecKept(*text, values, &changed))
        return false;
    // A count of 0 is read as "no row with this id yet", and only then is insert called. A failed
    // update has already returned and does not lead to an insert.
    return changed > 0 || insert();
}

// ===== Models and textures =====

bool LocalStoreDataDriver::InsertModel(const Json::Value &model)
{
    // An id that is already stored makes this fail on the key. "error" is then logged even though
    // SavePage may go on to count the element as stored.
    const bool ok = CatalogueWrite(ModelRowInsert, ModelValues(model));
    if (!ok)
        LogDebug(QStringLiteral("error"));
    return ok;
}

bool LocalStoreDataDriver::UpdateModel(const Json::Value &model)
{
    const QVariantList values = ModelValues(model);
    // The three file addresses to compare with, then every column but the id, then the id.
    QVariantList bound{values.at(7), values.at(8), values.at(9)};
    // mid(1) yields the 14 values from name to good_url, which makes 3 + 14 + 1 = 18, the number
    // ModelRowUpdate expects. The three addresses are bound twice: once to be compared with the
    // stored ones and once to be written.
    bound += values.mid(1);
    bound << values.at(0);
    // A model that is not stored yet is inserted from the same element, so a page of changes may
    // also bring new models.
    return CatalogueUpdateOrInsert(ModelRowUpdate, bound, [&] { return InsertModel(model); });
}

bool LocalStoreDataDriver::InsertTexture(const Json::Value &texture)
{
    const bool ok = CatalogueWrite(TextureRowInsert, TextureValues(texture));
    if (!ok)
        LogDebug(QStringLiteral("error"));
    return ok;
}

bool LocalStoreDataDriver::UpdateTexture(const Json::Value &texture)
{
    const QVariantList values = TextureValues(texture);
    // Position 8 is thumb, the one file address of a texture whose change clears a loaded mark. It
    // is bound ahead of the assignments because the comparison is the first one in
    // TextureRowUpdate.
    QVariantList bound{values.at(8)};
    bound += values.mid(1);
    bound << values.at(0);
    return CatalogueUpdateOrInsert(TextureRowUpdate, bound, [&] { return InsertTexture(texture); });
}

namespace {

// The columns of a model that a search result shows: up to 30,000 rows are
// read, so nothing more than these.
const char kModelColumns[] =
    "id,name,type,model_ctg_id,space_ids,style_ids,color_id,thumb,skp_model,is_skp_model_loaded,good_id";

// The elements of a page, each with a positive id, handed to store in order.
template <class Store, class Exists>
bool SavePage(const Json::Value &page, int &largestId, bool update, const Store &store, const Exists &exists,
              const char *what)
{
    // Anything but an array is refused with largestId untouched, so the caller can ask for the
    // same page again.
    if (!page.isArray()) {
        MMSCMibSingleton<FileLogger>::instance()->Log(QStringLiteral("%1: not a list, refused").arg(what), 2);
        return false;
    }
    int newLargest = largestId;
    // INT_MAX stands for "nothing failed". Later this holds the smallest failed id, which need not
    // be the first one met, since the page may come in any order.
    int firstFailed = INT_MAX;
    for (Json::ArrayIndex i = 0; i < page.size(); ++i) {
        const Json::Value &element = page[i];
        // An element that is not an object gets id 0 and takes the same way out as one whose id is
        // missing, zero or negative.
        const int id = element.isObject() ? NumberMember(element, "id") : 0;
        if (id <= 0) {
            MMSCMibSingleton<FileLogger>::instance()->Log(QStringLiteral("%1: element without id refused").arg(what),
                                                          2);
            // A refused element does not count as failed: the page can still return true, and the
            // largest id can move past it.
            continue;
        }
        // Raised before the outcome of the store is known; the correction after the loop takes it
        // back if this or a smaller id failed.
        newLargest = qMax(newLargest, id);
        // With update set, store itself falls back to an insert, so a false result is final. Only
        // a plain insert gets the second look through exists.
        bool stored = store(element);
        // Inserting a known id fails on the key: the element is stored all the same.
        if (!stored && !update)
            stored = exists(id);
        if (!stored)
            firstFailed = qMin(firstFailed, id);
    }
    // Keeps the largest id just below the smallest failure, so that the failed element is not
    // passed over. Starting at 100 with a page of 101, 103 and 105 where 103 fails, 105 is cut to
    // 102. If id 50 fails instead, the cut gives 49 and the outer qMax keeps 100, so the value
    // does not go backwards.
    if (firstFailed != INT_MAX)
        newLargest = qMax(largestId, qMin(newLargest, firstFailed - 1));
    largestId = newLargest;
    return firstFailed == INT_MAX;
}

} // namespace

bool LocalStoreDataDriver::SaveCataloguePage(const Json::Value &page, int &largestId, bool update, int idOf,
                                             const char *what, const std::function<bool(const Json::Value &)> &store)
{
    if (!IsStoreOpen())
        return false;
    // The work is done on a copy, so the caller's value changes only after the commit has
    // succeeded.
    int largest = largestId;
    bool ok = false;
    {
        // One transaction for the whole page; the block ends it before largestId is handed back.
        StoreTransaction transaction(this);
        // idOf must read the same table that store writes to, otherwise a failed insert would be
        // judged by another table's ids.
        const auto exists = [this, idOf](int id) {
            StoreRows rows;
            return CatalogueRead(idOf, {id}, rows) && !rows.empty();
        };
        // A false result does not stop the commit. The elements that went in are kept, and the
        // largest id stays below the first gap.
        ok = SavePage(page, largest, update, store, exists, what);
        if (!transaction.Commit())
            return false;  // nothing of the page is stored: the largest id stays
    }
    largestId = largest;
    return ok;
}

bool LocalStoreDataDriver::SaveModels(const Json::Value &models, int &largestId, bool update)
{
    const auto store = [this, update](const Json::Value &e) { return update ? UpdateModel(e) : InsertModel(e); };
    // The store function, the id lookup and the name for the log belong together; SaveTextures
    // passes the matching set for textures.
    return SaveCataloguePage(models, largestId, update, ModelIdOf, "SaveModels", store);
}

bool LocalStoreDataDriver::SaveTextures(const Json::Value &textures, int &largestId, bool update)
{
    const auto store = [this, update](const Json::Value &e) { return update ? UpdateTexture(e) : InsertTexture(e); };
    return SaveCataloguePage(textures, largestId, update, TextureIdOf, "SaveTextures", store);
}

namespace {

// The first column of the last row read, when there is one; always true, so
// that a read can end in "SelectRows(...) && TextOfRow(...)".
bool TextOfRow(const std::vector<QVector<QVariant>> &rows, QString &out)
{
    // With no rows, out keeps the caller's value and the result is still true. Getters built on
    // this report success for an unknown id, so the caller should set a recognisable value
    // beforehand.
    for (const auto &row : rows)
        out = row.value(0).toString();
    return true;
}

bool IntOfRow(const std::vector<QVector<QVariant>> &rows, int &out)
{
    for (const auto &row : rows)
        out = row.value(0).toInt();
    return true;
}

// The first column of every row, in order; always true.
bool IdsOfRows(const std::vector<QVector<QVariant>> &rows, std::list<int> &ids)
{
    // Appends to the list without clearing it; ids the caller already had stay in front.
    for (const auto &row : rows)
        ids.push_back(row.value(0).toInt());
    return true;
}

} // namespace

bool LocalStoreDataDriver::GetModelsMaxId(int &maxId)
{
    StoreRows rows;
    // For an empty table maxId becomes 0, not left alone, since the aggregate returns a row in
    // that case too.
    return CatalogueRead(ModelsMaxId, {}, rows) && IntOfRow(rows, maxId);
}

bool LocalStoreDataDriver::GetTexturesMaxId(int &maxId)
{
    StoreRows rows;
    return CatalogueRead(TexturesMaxId, {}, rows) && IntOfRow(rows, maxId);
}

bool LocalStoreDataDriver::GetModelsCount(int &count)
{
    StoreRows rows;
    return CatalogueRead(ModelsCount, {}, rows) && IntOfRow(rows, count);
}

bool LocalStoreDataDriver::GetTexturesCount(int &count)
{
    StoreRows rows;
    return CatalogueRead(TexturesCount, {}, rows) && IntOfRow(rows, count);
}

// Gives at most limit ids, the highest first, of models that are not marked deleted and whose
// thumb has not been marked as loaded.
bool LocalStoreDataDriver::GetModelIdsWithoutThumb(std::list<int> &ids, int limit)
{
    StoreRows rows;
    return CatalogueRead(ModelIdsWithoutThumb, {limit}, rows) && IdsOfRows(rows, ids);
}

bool LocalStoreDataDriver::GetTextureIdsWithoutThumb(std::list<int> &ids, int limit)
{
    StoreRows rows;
    return CatalogueRead(TextureIdsWithoutThumb, {limit}, rows) && IdsOfRows(rows, ids);
}

// Has no limit, unlike GetModelIdsWithoutThumb. Entries are added to the caller's map, and an id
// already in it gets the stored address.
bool LocalStoreDataDriver::GetModelThumbsToLoad(QMap<int, QString> &thumbs)
{
    StoreRows rows;
    if (!CatalogueRead(ModelThumbsToLoad, {}, rows))
        return false;
    for (const StoreRow &row : rows)
        thumbs.insert(row.value(0).toInt(), row.value(1).toString());
    return true;
}

// True means that the read worked. For an id without a row, thumb is left as the caller passed it.
bool LocalStoreDataDriver::GetModelThumb(int id, QString &thumb)
{
    StoreRows rows;
    return CatalogueRead(ModelThumbOf, {id}, rows) && TextOfRow(rows, thumb);
}

bool LocalStoreDataDriver::GetTextureThumb(int id, QString &thumb)
{
    StoreRows rows;
    return CatalogueRead(TextureThumbOf, {id}, rows) && TextOfRow(rows, thumb);
}

// Takes the row out of the thumb lists still to be loaded and makes it eligible for
// GetModelsWithThumb.
bool LocalStoreDataDriver::SetModelThumbLoaded(int id)
{
    return CatalogueWrite(ModelThumbLoaded, {id});
}

bool LocalStoreDataDriver::SetTextureThumbLoaded(int id)
{
    return CatalogueWrite(TextureThumbLoaded, {id});
}

bool LocalStoreDataDriver::GetModelSkpPath(int id, QString &path)
{
    StoreRows rows;
    return CatalogueRead(ModelSkpPathOf, {id}, rows) && TextOfRow(rows, path);
}

bool LocalStoreDataDriver::SetModelSkpLoaded(int id)
{
    return CatalogueWrite(ModelSkpLoaded, {id});
}

// Can also clear the mark, which SetModelSkpLoaded cannot; the next search then shows the model as
// not loaded.
bool LocalStoreDataDriver::SetModelSkpLoadedFlag(int id, bool loaded)
{
    return CatalogueWrite(ModelSkpLoadedFlag, {loaded ? 1 : 0, id});
}

bool LocalStoreDataDriver::GetModelGoodUrl(int id, QString &url)
{
    StoreRows rows;
    return CatalogueRead(ModelGoodUrlOf, {id}, rows) && TextOfRow(rows, url);
}

void LocalStoreDataDriver::LastCatalogUpdateTime(int kind, QString &time, bool read)
{
    // Kind 1 selects the models' time; any other value selects the textures' time.
    const std::string member = kind == 1 ? "last_update_model" : "last_update_texture";
    // Covers both the check for a first element and the SoftInfoText call that relies on it.
    StoreLock lock(this);
    if (read) {
        // Without a first element the caller's time stays as it was.
        Json::Value stored;
        ReadSoftInfo(0, stored);
        if (!stored.isArray() || stored.size() == 0)
            return;
    }
    // The check above applies to reading only. For a write, the call is made whether or not a
    // first element is there.
    SoftInfoText(0, member, time, read);
}

// ===== Filter lists and categories =====

bool LocalStoreDataDriver::InsertSpace(const Json::Value &element)
{
    return CatalogueWrite(SpaceInsert,
                     {NumberMember(element, "id"), TextMember(element, "name")});
}

bool LocalStoreDataDriver::InsertColor(const Json::Value &element)
{
    return CatalogueWrite(ColorInsert,
                     {NumberMember(element, "id"), TextMember(element, "name")});
}

bool LocalStoreDataDriver::InsertStyle(const Json::Value &element)
{
    return CatalogueWrite(StyleInsert,
                     {NumberMember(element, "id"), TextMember(element, "name")});
}

bool LocalStoreDataDriver::InsertModelCategory(const Json::Value &element)
{
    // The element's "parent" goes into the parent_id column. category_ids is stored as the text of
    // a comma list, which is the form GetChildCategoryIds searches.
    return CatalogueWrite(ModelCategoryInsert,
                     {NumberMember(element, "id"), TextMember(element, "name"), NumberMember(element, "parent"),
                      TextMember(element, "category_ids")});
}

bool LocalStoreDataDriver::InsertTextureCategory(const Json::Value &element)
{
    // The texture categories have no category_ids column, so they are linked by parent_id alone.
    return CatalogueWrite(TextureCategoryInsert,
                     {NumberMember(element, "id"), TextMember(element, "name"), NumberMember(element, "parent")});
}

bool LocalStoreDataDriver::ClearCategoryTable(int kind)
{
    const char *table = CategoryTable(kind);
    if (!table)
        return false;
    // The name is written into the text because a table cannot be bound; it comes from
    // CategoryTable and not from the caller. The text is not a row of the statement table, so it
    // goes through ExecBound.
    return ExecBound(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

bool LocalStoreDataDriver::SaveCategoryList(const Json::Value &list, int kind)
{
    if (kind < 1 || kind > 5)
        return true;  // no list of that kind: nothing to replace
    if (!IsStoreOpen())
        return false;
    if (!list.isArray()) {
        // A malformed reply must not empty the stored list.
        MMSCMibSingleton<FileLogger>::instance()->Log(QStringLiteral("SaveCategoryList: not a list, refused"), 2);
        return false;
    }
    StoreTransaction transaction(this);
    // The old rows are removed in the same transaction that brings in the new ones. An empty array
    // passes the check above and leaves the table empty.
    bool ok = ClearCategoryTable(kind);
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value &element = list[i];
        if (!element.isObject()) {
            // The list is reported as failed, but the remaining elements are still stored.
            ok = false;
            continue;
        }
        bool inserted = false;
        switch (kind) {
        case 1: inserted = InsertSpace(element); break;
        case 2: inserted = InsertColor(element); break;
        case 3: inserted = InsertStyle(element); break;
        case 4: inserted = InsertModelCategory(element); break;
        case 5: inserted = InsertTextureCategory(element); break;
        default: break;
        }
        ok = ok && inserted;
    }
    // Commit stands first so that it runs even when ok is false. The elements that could be stored
    // then replace the old list, and the caller learns from the false result that some are
    // missing.
    return transaction.Commit() && ok;
}

bool LocalStoreDataDriver::SaveModelCategories(const QMap<int, CategoryDataModel> &categories)
{
    if (!IsStoreOpen())
        return false;
    StoreTransaction transaction(this);
    // Kind 4 is model_category, the same table SaveCategoryList fills for that kind; whichever of
    // the two runs last determines its contents.
    bool ok = ClearCategoryTable(4);
    for (auto it = categories.constBegin(); it != categories.constEnd(); ++it) {
        // category_ids gets a single blank. The search removes blanks and adds commas, leaving
        // ",,", which matches no "%,5,%". After this save GetChildCategoryIds finds nothing, and
        // the tree is known from parent_id only.
        const bool inserted =
            CatalogueWrite(ModelCategoryInsert,
                      {it.value().Get_Id(), it.value().Get_Name(), it.value().Get_ParentId(), QStringLiteral(" ")});
        ok = ok && inserted;
    }
    return transaction.Commit() && ok;
}

bool LocalStoreDataDriver::SaveModelCategoryRel(const Json::Value &relations)
{
    // Returns before the table is cleared, so a reply of the wrong shape leaves the stored
    // relations in place.
    if (!relations.isObject())
        return false;
    StoreTransaction transaction(this);
    ClearCategoryTable(6);
    bool last = false;
    for (const std::string &name : relations.getMemberNames()) {
        // The member's name becomes the key and its value the ids. The value should be a text such
        // as "3,5": a number is stored as its digits, while an array or object would be stored as
        // an empty text.
        last = CatalogueWrite(ModelCategoryRelInsert,
                         {QString::fromStdString(name), ThisJsonCommon::ToText(relations[name])});
    }
    return transaction.Commit() && last;
}

namespace {

// Always true, like IntOfRow.
template <class Record>
bool PutIdName(const std::vector<QVector<QVariant>> &rows, QMap<int, Record> &out)
{
    // Fits any record with Set_Id, Get_Id and Set_Name. Entries are added to the map as it is, and
    // of two rows with the same id the later one remains.
    for (const auto &row : rows) {
        Record record;
        record.Set_Id(row.value(0).toInt());
        record.Set_Name(row.value(1).toString());
        out.insert(record.Get_Id(), record);
    }
    return true;
}

} // namespace

bool LocalStoreDataDriver::GetSpaces(QMap<int, IdNameRecord> &spaces)
{
    StoreRows rows;
    return CatalogueRead(SpaceRows, {}, rows) && PutIdName(rows, spaces);
}

bool LocalStoreDataDriver::GetStyles(QMap<int, IdNameRecord> &styles)
{
    StoreRows rows;
    return CatalogueRead(StyleRows, {}, rows) && PutIdName(rows, styles);
}

bool LocalStoreDataDriver::GetColors(QMap<int, IdNameRecord> &colors)
{
    StoreRows rows;
    return CatalogueRead(ColorRows, {}, rows) && PutIdName(rows, colors);
}

namespace {

// Expects id, name and parent_id in this order, as ModelCategoryRows and TextureCategoryRows both
// read them.
bool PutCategories(const std::vector<QVector<QVariant>> &rows, QMap<int, CategoryDataModel> &out)
{
    for (const auto &row : rows) {
        CategoryDataModel category;
        category.Set_Id(row.value(0).toInt());
        category.Set_Name(row.value(1).toString());
        category.Set_ParentId(row.value(2).toInt());
        out.insert(category.Get_Id(), category);
    }
    return true;
}

} // namespace

bool LocalStoreDataDriver::GetModelCategories(QMap<int, CategoryDataModel> &categories)
{
    StoreRows rows;
    return CatalogueRead(ModelCategoryRows, {}, rows) && PutCategories(rows, categories);
}

bool LocalStoreDataDriver::GetTextureCategories(QMap<int, CategoryDataModel> &categories)
{
    StoreRows rows;
    return CatalogueRead(TextureCategoryRows, {}, rows) && PutCategories(rows, categories);
}

bool LocalStoreDataDriver::GetModelCategoryRels(QMap<QString, QSet<int>> &relations)
{
    StoreRows rows;
    if (!CatalogueRead(ModelCategoryRelRows, {}, rows))
        return false;
    for (const StoreRow &row : rows) {
        QSet<int> ids;
        // Column 1 is the key and column 2 the ids; the row's own id in column 0 is not used.
        // "3,5,5" gives the set {3, 5}, and an empty text gives {0} rather than an empty set,
        // because split returns one empty piece.
        const QStringList pieces = row.value(2).toString().split(QLatin1Char(','));
        for (const QString &piece : pieces)
            ids.insert(piece.toInt());  // an empty or non-numeric piece gives 0
        relations.insert(row.value(1).toString(), ids);
    }
    return true;
}

bool LocalStoreDataDriver::GetChildCategoryIds(int categoryId, std::list<int> &ids)
{
    StoreRows rows;
    // Finds the categories whose category_ids list holds this id. The commas in the pattern pair
    // with those the condition puts around the list: for 5, "%,5,%" matches "3, 5,12" but not
    // "15,50".
    const QString holding = QStringLiteral("%,%1,%").arg(categoryId);
    return CatalogueRead(ModelCategoriesHolding, {holding}, rows) && IdsOfRows(rows, ids);
}

QString LocalStoreDataDriver::GetTopCategoryName(int topCategoryId)
{
    // The mutex guards topCategoryNames. The name is returned by value, so the caller can use it
    // after the lock is gone; an unknown id gives an empty name.
    QMutexLocker guard(&mutex);
    return topCategoryNames.value(topCategoryId, QString());
}

QString LocalStoreDataDriver::GetTopCategoryIdList(int topCategoryId)
{
    // Fetched before the store lock is taken. GetTopCategoryName has released its mutex by then,
    // so the two locks are not held at once here.
    const QString name = GetTopCategoryName(topCategoryId);
    // Held across the first read and the reads per id, so that the list and the children are taken
    // under one lock.
    StoreLock lock(this, StoreLock::Reading);
    StoreRows rows;
    QString idsText;
    if (CatalogueRead(TopCategoryIdsOf, {name}, rows))
        TextOfRow(rows, idsText);
    if (idsText.isEmpty())
        return idsText;
    // Collects the direct children only, each followed by a comma, so that the top ids can be put
    // straight after them. For "4,9", where 4 has the children 11 and 12 and 9 has none, the
    // result is "11,12,4,9".
    QString children;
    const QStringList pieces = idsText.split(QLatin1Char(','));
    for (const QString &piece : pieces) {
        StoreRows childRows;
        // A read that fails costs only the children of that one id; the id itself is still in the
        // result through idsText.
        if (!CatalogueRead(ModelCategoriesUnder, {piece.toInt()}, childRows))
            continue;
        for (const StoreRow &row : childRows)
            children += row.value(0).toString() + QLatin1Char(',');
    }
    return children + idsText;
}

// ===== Searches =====

namespace {

// One condition of a search, applied when the query's value is above 0 (for
// Contains: when the query has a keyword).
struct SearchFilter
{
    // EqualLessOne is for a column whose own values start at 0. As 0 in the query means "no
    // filter", the query carries the value plus one: 1 asks for type 0, 2 for type 1.
    enum Test { Equal, EqualLessOne, HasGoods, InCategory, ListHolds, Contains };
    Test test;
    // Also the key under which Conditions keeps the entry, so a column may appear only once in a
    // filter list.
    const char *column;
    // The getter that supplies the value; null for Contains, which takes the keyword instead.
    // SearchText must not call it for that test.
    int (ItemQueryDataModel::*value)() const;
};

using Q = ItemQueryDataModel;

// The order of the rows has no effect on the text, since Conditions sorts by column. A
// LoadedFilter of 0 means no condition, so it does not select the models that are not loaded.
const SearchFilter kModelFilters[] = {
    {SearchFilter::InCategory, "model_ctg_id", &Q::Get_CategoryId},
    {SearchFilter::Equal, "third_model_category_id", &Q::Get_ThirdCategoryId},
    {SearchFilter::ListHolds, "space_ids", &Q::Get_SpaceId},
    {SearchFilter::ListHolds, "style_ids", &Q::Get_StyleId},
    {SearchFilter::Equal, "color_id", &Q::Get_ColorId},
    {SearchFilter::EqualLessOne, "type", &Q::Get_TypeFilter},
    {SearchFilter::Equal, "is_skp_model_loaded", &Q::Get_LoadedFilter},
    {SearchFilter::HasGoods, "good_id", &Q::Get_GoodsFilter},
    {SearchFilter::Contains, "name", nullptr},
};
const SearchFilter kTextureFilters[] = {
    {SearchFilter::InCategory, "skin_ctg_id", &Q::Get_CategoryId},
    {SearchFilter::ListHolds, "space_ids", &Q::Get_SpaceId},
    {SearchFilter::ListHolds, "style_ids", &Q::Get_StyleId},
    {SearchFilter::Equal, "color_id", &Q::Get_ColorId},
    {SearchFilter::Contains, "name", nullptr},
};
// Category, keyword and the other filters of the query are ignored in this search.
const SearchFilter kMyModelFilters[] = {
    {SearchFilter::Equal, "is_skp_model_loaded", &Q::Get_LoadedFilter},
};
const SearchFilter kLoadedModelFilters[] = {
    {SearchFilter::InCategory, "ctg_id", &Q::Get_CategoryId},
    {SearchFilter::Contains, "name", nullptr},
};

// A search's read: its columns and table, its filters, and what follows the
// filters' conditions (the fixed conditions, order and limit).
struct CatalogueSearch
{
    const char *columns;
    const char *table;
    // Points into one of the constant filter arrays above, which outlive every search; nothing is
    // copied.
    const SearchFilter *filters;
    size_t filterCount;
    // Has to start with a condition, because it follows either "where " or an " and ".
    const char *rest;
};

template <size_t N>
CatalogueSearch Search(const char *columns, const char *table, const SearchFilter (&filters)[N], const char *rest)
{
    // N is deduced from the array, so the count cannot drift from the filter list when rows are
    // added.
    return {columns, table, filters, N, rest};
}

// "select DISTINCT <columns> from <table> where <conditions in column order,
// each followed by " and "><rest>", the conditions' values bound in order.
QString SearchText(const CatalogueSearch &search, const ItemQueryDataModel &query, QVariantList &values)
{
    // A texture query with only color 3 becomes "... from textures where color_id = ?  and is_del
    // = 0 order by id desc limit 30000", with 3 as the single value.
    Conditions conditions;
    for (size_t i = 0; i < search.filterCount; ++i) {
        const SearchFilter &f = search.filters[i];
        const QString column = QLatin1String(f.column);
        // Handled before the getter is used, because the value pointer of a Contains row is null.
        if (f.test == SearchFilter::Contains) {
            if (!query.Get_Keyword().isEmpty())
                conditions.Contains(column, query.Get_Keyword());
            continue;
        }
        const int value = (query.*f.value)();
        // Zero and negative values mean that the query does not ask for this filter.
        if (value <= 0)
            continue;
        switch (f.test) {
        case SearchFilter::Equal: conditions.Equal(column, value); break;
        case SearchFilter::EqualLessOne: conditions.Equal(column, value - 1); break;
        case SearchFilter::HasGoods: conditions.HasGoods(column); break;
        case SearchFilter::InCategory: conditions.InIds(column, query); break;
        case SearchFilter::ListHolds: conditions.ListHoldsId(column, value); break;
        // Cannot be reached, as Contains has been dealt with above; it is listed so that the
        // switch names every test.
        case SearchFilter::Contains: break;
        }
    }
    const QString head = QStringLiteral("select DISTINCT %1 from %2 where ")
                             .arg(QLatin1String(search.columns), QLatin1String(search.table));
    // Clause fills values here, as part of building the text. Values for question marks in the
    // rest must be appended by the caller afterwards.
    return head + conditions.Clause(values) + QLatin1String(search.rest);
}

// Each row as an item of the kind with the id of its first column, the rest
// filled in by fill, under 0, 1, 2, ...; always true.
template <class Fill>
bool PutShowItems(const std::vector<QVector<QVariant>> &found, int kind, QMap<int, ShowItemDataModel> &rows,
                  const Fill &fill)
{
    // The keys are the row numbers, so walking the map gives the order of the query's "order by";
    // ids as keys would lose it. The map is not cleared, so a caller reusing one with more entries
    // than rows found keeps the surplus.
    int key = 0;
    for (const auto &row : found) {
        ShowItemDataModel item;
        item.Set_Kind(kind);
        item.Set_Id(row.value(0).toInt());
        fill(row, item);
        rows.insert(key++, item);
    }
    return true;
}

} // namespace

bool LocalStoreDataDriver::SearchCatalog(const ItemQueryDataModel &query, QMap<int, ShowItemDataModel> &rows)
{
    // A file's "loaded" mark may have been handed off (PostJob).
    WaitForPostedJobs();
    const int kind = query.Get_Kind();
    const bool textures = kind == ItemQueryDataModel::KindTextures;
    // The model search is the starting point for any kind that is neither KindMyModels nor
    // KindTextures.
    CatalogueSearch search =
        Search(kModelColumns, "models", kModelFilters, "is_del = 0 order by id desc limit 30000");
    // Limited to ids below 10000 and to the ten highest of them.
    if (kind == ItemQueryDataModel::KindMyModels)
        search = Search(kModelColumns, "models", kMyModelFilters, " id<10000 and is_del = 0 order by id desc limit 10");
    else if (textures)
        search = Search("id,name,skin_ctg_id,space_ids,style_ids,color_id,thumb", "textures", kTextureFilters,
                        "is_del = 0 order by id desc limit 30000");
    QVariantList values;
    const QString sql = SearchText(search, query, values);
    StoreRows found;
    // The positions follow the column lists chosen above, which differ between textures and
    // models. Changing a list means changing the numbers here as well.
    const auto fill = [textures](const StoreRow &row, ShowItemDataModel &item) {
        item.Set_Name(row.value(1).toString());
        if (textures) {
            item.Set_CategoryId(row.value(2).toInt());
            item.Set_SpaceIds(row.value(3).toString());
            item.Set_StyleIds(row.value(4).toString());
            item.Set_ColorId(row.value(5).toInt());
            item.Set_Thumb(row.value(6).toString());
            return;
        }
        item.Set_Type(row.value(2).toInt());
        item.Set_CategoryId(row.value(3).toInt());
        item.Set_SpaceIds(row.value(4).toString());
        item.Set_StyleIds(row.value(5).toString());
        item.Set_ColorId(row.value(6).toInt());
        item.Set_Thumb(row.value(7).toString());
        item.Set_SkpFile(row.value(8).toString());
        // Positions 9 and 10 are is_skp_model_loaded and good_id, the last two entries of
        // kModelColumns.
        item.Set_SkpLoaded(row.value(9).toInt());
        item.Set_Goods(row.value(10).toInt());
    };
    // The text depends on which filters are set, so it goes through SelectRows and not through the
    // fixed statements. If the read fails, rows is left untouched.
    return SelectRows(sql, values, found) && PutShowItems(found, kind, rows, fill);
}

bool LocalStoreDataDriver::SearchLoadedModels(const ItemQueryDataModel &query, QMap<int, ShowItemDataModel> &rows)
{
    const int kind = query.Get_Kind();
    // loaded_models is searched for models only, so a texture query is refused before anything is
    // read.
    if (kind == ItemQueryDataModel::KindTextures)
        return false;
    QVariantList values;
    Login2_DataDriver *session = MMSCMibSingleton<Login2_DataDriver>::instance();
    // For the user's own models the rows are chosen by account name; otherwise by user id, where
    // rows of users from 1 upwards are shown along with those of the current user. The brackets
    // around the "or" keep it from undoing the conditions joined by "and" before it.
    const bool mine = kind == ItemQueryDataModel::KindMyModels;
    const char *rest = mine ? " userName = ? and is_del = 0 order by sortIndex desc limit 30000"
                            : " (userId >= 1 or userId = ?) and is_del = 0 order by sortIndex desc limit 30000";
    const QString sql = SearchText(
        Search("id,name,ctg_id,thumb,skp_model,has_goods,expand_json", "loaded_models", kLoadedModelFilters, rest),
        query, values);
    // Must come after SearchText: the question mark for the user is in the rest, behind those of
    // the filters, and the values are bound in that order. Both branches are wrapped in QVariant
    // to give the expression one type.
    values << (mine ? QVariant(session->GetAccount()) : QVariant(session->GetUserId()));
    StoreRows found;
    const auto fill = [](const StoreRow &row, ShowItemDataModel &item) {
        item.Set_Name(row.value(1).toString());
        item.Set_CategoryId(row.value(2).toInt());
        item.Set_Thumb(row.value(3).toString());
        item.Set_SkpFile(row.value(4).toString());
        item.Set_Goods(row.value(5).toInt());
        // The large thumb has no column of its own; SaveLoadedModel puts it into expand_json under
        // "thumb_big". Without the entry the value is empty.
        StringMap expand;
        QString stored = row.value(6).toString();
        JsonTextToMap(expand, stored);
        item.Set_BigThumb(expand.value(QStringLiteral("thumb_big")));
        // Follows from the row being in this table, not from the "skp" entry that GetLoadedModels
        // looks at.
        item.Set_SkpLoaded(1);
    };
    return SelectRows(sql, values, found) && PutShowItems(found, kind, rows, fill);
}

bool LocalStoreDataDriver::GetModelsWithThumb(QMap<int, ShowItemDataModel> &rows)
{
    StoreRows found;
    // Gives up to 100 items, the highest ids first, with kind 0. Only the id and the thumb are
    // filled in; the other fields keep their defaults.
    return CatalogueRead(ModelsWithThumb, {}, found) &&
           PutShowItems(found, 0, rows, [](const StoreRow &row, ShowItemDataModel &item) {
               item.Set_Thumb(row.value(1).toString());
           });
}

// ===== Downloaded models =====

bool LocalStoreDataDriver::DeleteLoadedModel(int id)
{
    // Deleting an id that has no row is not an error in SQL, so this can be called without
    // checking first.
    const bool ok = CatalogueWrite(LoadedModelDelete, {id});
    if (!ok)
        LogDebug(QStringLiteral("error"));
    return ok;
}

bool LocalStoreDataDriver::SaveLoadedModel(const ItemDataModel &item)
{
    // The old row goes only together with the new one coming in.
    StoreTransaction transaction(this);
    const bool deleted = DeleteLoadedModel(item.Get_Id());
    // With no file left there is nothing to insert, and removing the old row is the whole change.
    if (item.HasNoLoadedFile())
        return transaction.Commit() && deleted;
    // The marks are written only when set, and GetLoadedModels reads a missing one as empty.
    // Get_Thumb goes here while Get_Thumb200 goes into the thumb column; the reading side puts
    // them back the same way round.
    StringMap expand;
    expand.insert(QStringLiteral("thumb_big"), item.Get_Thumb());
    if (item.Get_SkpLoaded())
        expand.insert(QStringLiteral("skp"), QStringLiteral("1"));
    if (item.Get_MaxLoaded())
        expand.insert(QStringLiteral("max"), QStringLiteral("1"));
    if (item.Get_Ue4Loaded())
        expand.insert(QStringLiteral("ue4"), QStringLiteral("1"));
    QString expandText;
    MapToJsonText(expand, expandText);
    // The price as the store keeps it: six significant digits.
    const double price = QString::number(item.GetPrice(), 'g', 6).toDouble();
    // The 23 values follow the column order of LoadedModelInsert. Through the rounding, a price of
    // 1234.567 is stored as 1234.57 and 1234567 as 1234570.
    const bool ok = CatalogueWrite(LoadedModelInsert,
        {item.Get_Id(), item.Get_Name(), item.Get_CategoryId(), item.Get_Thumb200(), item.Get_SkpModel(),
         item.Get_CloudModel(), item.Get_MaxModel(), price, item.Get_Status(), item.Get_Type(), item.Get_SortIndex(),
         item.Get_IsDeleted(), item.Get_IsFree(), item.Get_IsPublic(), item.Get_UserId(), item.Get_UserName(),
         item.Get_CreateUserId(), item.Get_CreateUserName(), item.Get_CreateDate(), item.Get_ModifiedDate(),
         item.Get_Content(), item.Get_HasGoods(), expandText});
    if (!ok) {
        LogDebug(QStringLiteral("error"));
        // Takes back the delete as well, so the model's former row is there again after a failed
        // insert.
        transaction.Rollback();
        return false;
    }
    return transaction.Commit();
}

bool LocalStoreDataDriver::GetLoadedModels(QMap<int, ItemDataModel> &items)
{
    StoreRows found;
    // The statement has no condition, so rows with is_del set are returned too.
    if (!CatalogueRead(LoadedModelRows, {}, found))
        return false;
    for (const StoreRow &row : found) {
        ItemDataModel item;
        item.Set_Kind(1);
        item.Set_Id(row.value(0).toInt());
        item.Set_Name(row.value(1).toString());
        StringMap expand;
        QString stored = row.value(2).toString();
        JsonTextToMap(expand, stored);
        const QString skp = expand.value(QStringLiteral("skp"));
        const QString max = expand.value(QStringLiteral("max"));
        const QString ue4 = expand.value(QStringLiteral("ue4"));
        // An explicit "1" counts; so does a row that has neither max nor ue4 marked, which is then
        // taken to hold the skp file. An empty expand_json gives true, only max "1" or only ue4
        // "1" gives false, and skp "1" together with max "1" gives true.
        item.Set_SkpLoaded(skp == QLatin1String("1")
                           || (max != QLatin1String("1") && (ue4.isEmpty() || ue4 == QLatin1String("0"))));
        item.Set_Ue4Loaded(ue4 == QLatin1String("1"));
        item.Set_MaxLoaded(max == QLatin1String("1"));
        // The large thumb comes from expand_json, and the thumb column fills Thumb200 below,
        // mirroring SaveLoadedModel.
        item.Set_Thumb(expand.value(QStringLiteral("thumb_big")));
        item.Set_CategoryId(row.value(3).toInt());
        item.Set_Thumb200(row.value(4).toString());
        item.Set_MaxModel(row.value(5).toString());
        item.Set_SkpModel(row.value(6).toString());
        // Keyed by id, unlike the search results, so the map is in ascending id order and an entry
        // the caller already had under that id is replaced.
        items.insert(item.Get_Id(), item);
    }
    return true;
}
