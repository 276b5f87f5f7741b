// The material centre's data: the paged lists of its two pages, a material's
// detail, collecting and uncollecting, the brands of a category and the
// custom-number records of the brand pages.
#include "drivers/scenes/Voq_VR_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/FileLogger.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/UiHub.h"
#include "data/session/SessionSecrets.h"

#include <QDebug>

#include <set>

using namespace ThisJsonCommon;

namespace {

// Asks the REST host for material data and turns the replies into rows, detail texts or stored
// records. The two paged lists share one routine and differ in path, parameters and page size.
// List and detail replies are read completely into local values before the caller's output is
// written, so a refused reply leaves it untouched. Detail names come from the style, category,
// finish and brand tables, which the filter loads must have filled before. Collecting sends its
// change first and then pushes the updated card to the grids. Category brands and custom numbers
// are kept after the first request and answered from memory.
const int kCentrePageSize = 10;
// Neither page size is sent with the request. They only turn the server's row count into pages, so
// they must match the number of rows the server puts on a page.
const int kBrandPageSize = 12;

// A number member (millimetres); a missing or null one reads 0.
bool OptNumber(const Json::Value &object, const char *key, double &out)
{
    const Json::Value &value = Member(object, key);
    out = 0.0;
    if (value.isNull())
        return true;
    // A bool is refused by its own test, whatever isNumeric() says of it.
    if (!value.isNumeric() || value.isBool())
        return false;
    out = value.asDouble();
    return true;
}

// Metres in the shortest of fixed or exponent form, 6 significant digits.
QString Metres(double millimetres)
{
    // 1500 gives "1.5", 2000 gives "2" and 0 gives "0"; the size text of the detail relies on that
    // plain "0". Very small values turn to exponent form: 0.05 gives "5e-05".
    return QString::number(millimetres / 1000.0, 'g', 6);
}

} // namespace

int Voq_VR_DataDriver::MaterialPageCount(int count, int pageSize)
{
    // 21 rows at 10 a page give 2 + 1 = 3 pages, 20 give 2 and none give 0. The page size must not
    // be 0.
    return count / pageSize + (count % pageSize ? 1 : 0);
}

void Voq_VR_DataDriver::SetMaterialCenterParam(const QString &key, const QString &value)
{
    QMutexLocker guard(&materialCenterParamsMutex);
    materialCenterParams.insert(key, value);
}

void Voq_VR_DataDriver::SetBrandMaterialParam(const QString &key, const QString &value)
{
    QMutexLocker guard(&brandMaterialParamsMutex);
    brandMaterialParams.insert(key, value);
}

// Returns a copy, so a list request runs without the lock and pages can go on changing parameters
// meanwhile.
StringMap Voq_VR_DataDriver::MaterialCenterParams() const
{
    QMutexLocker guard(&materialCenterParamsMutex);
    return materialCenterParams;
}

StringMap Voq_VR_DataDriver::BrandMaterialParams() const
{
    QMutexLocker guard(&brandMaterialParamsMutex);
    return brandMaterialParams;
}

QString Voq_VR_DataDriver::BuildMaterialQuery(const StringMap &params)
{
    // Every value goes out percent-encoded: a typed "&", "#" or "%" would
    // otherwise cut or change the query; ids and words read the same either way.
    QStringList pairs;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        if (!it.value().isEmpty())
            pairs << QString("%1=%2").arg(it.key(), PercentEncode(it.value()));
    }
    // With no value to send, the result is a lone "?".
    return "?" + pairs.join('&');
}

bool Voq_VR_DataDriver::ApiGetMaterialCenterList(QMap<int, ListItemDataModel> *out, int *pageCount, int page)
{
    // The null operation name only leaves out the debug line with the query.
    return ApiGetMaterialList(nullptr, API_MATERIAL_PAGE, MaterialCenterParams(), kCentrePageSize, out, pageCount,
                              page);
}

bool Voq_VR_DataDriver::ApiGetS_MaterialCenterList(QMap<int, ListItemDataModel> *out, int *pageCount, int page)
{
    return ApiGetMaterialList("ApiGetS_MaterialCenterList", API_MATERIAL_PAGEB, BrandMaterialParams(), kBrandPageSize,
                              out, pageCount, page);
}

bool Voq_VR_DataDriver::ApiGetMaterialList(const char *operation, const std::string &path, const StringMap &params,
                                           int pageSize, QMap<int, ListItemDataModel> *out, int *pageCount, int page)
{
    StringMap query = params;
    // Replaces a "page" set among the parameters; with a page of 0 or less, that one is sent
    // unchanged.
    if (page > 0)
        query.insert("page", QString::number(page));
    bool isNumber = false;
    const int city = GetText("ApiGetSceneQueryParams", "CurrentCityId").toInt(&isNumber);
    // An empty, non-numeric or "0" city id adds no "city", so one set among the parameters would
    // still go out.
    if (isNumber && city > 0)
        query.insert("city", QString::number(city));
    const QString text = BuildMaterialQuery(query);
    if (operation)
        qDebug().noquote() << QString("%1=%2").arg(operation, text);

    Json::Value root;
    QString reply;
    if (!GetRestJson(path, text, false, &root, &reply) || !root.isObject())
        return false;
    int count = 0;
    Json::Value colls;
    Json::Value results;
    const auto refuse = [&] {
        LogWarn(QString("Voq_VR_DataDriver::ApiGetMaterialList:bad reply %1").arg(SessionSecrets::Masked(reply)));
        return false;
    };
    // A negative count is refused because it would produce a negative page count.
    if (!OptInt(root, "count", count) || count < 0 || !OptArray(root, "colls", colls)
        || !OptArray(root, "results", results))
        return refuse();
    // "colls" holds the collected ids apart from the rows. They are gathered first so that each
    // row below can be marked with one lookup.
    std::set<int> collected;
    for (Json::ArrayIndex i = 0; i < colls.size(); ++i) {
        if (!colls[i].isInt() || colls[i].isBool())
            return refuse();
        collected.insert(colls[i].asInt());
    }
    QMap<int, ListItemDataModel> rows;
    for (Json::ArrayIndex i = 0; i < results.size(); ++i) {
        // A copy, because the flag is added to it and must be in the JSON text that the row
        // carries.
        Json::Value material = results[i];
        int id = 0;
        QString name;
        if (!material.isObject() || !OptInt(material, "id", id) || !OptString(material, "mat_name", name))
            return refuse();
        material["isCollected"] = collected.count(id) > 0;
        // Keys start again at 1 on every page: they are positions within this reply, not within
        // the whole list.
        rows.insert(int(i) + 1, StyledRow(id, name, material));
    }
    if (out)
        *out = rows;
    if (pageCount)
        *pageCount = MaterialPageCount(count, pageSize);
    return true;
}

// The table is passed by reference but read only under the lock taken here, so callers need not
// lock it themselves. An id without an entry gives "unknown", not an empty text.
QString Voq_VR_DataDriver::MaterialIdName(const std::map<int, QString> &table, int id)
{
    QMutexLocker guard(&materialNamesMutex);
    const auto found = table.find(id);
    return found == table.end() ? QStringLiteral("unknown") : found->second;
}

// Works in two passes: first all needed members are read and type-checked, then the popup's texts
// are built from them. One member of a wrong type refuses the whole detail.
bool Voq_VR_DataDriver::ApiGetMaterialDetail(int materialId, QMap<QString, QString> *out)
{
    Json::Value root;
    QString reply;
    if (!GetRestJson(API_MATERIAL_DETAIL + std::to_string(materialId), QString(), false, &root, &reply))
        return false;
    const auto refuse = [&] {
        LogWarn(QString("Voq_VR_DataDriver::ApiGetMaterialDetail:bad reply %1").arg(SessionSecrets::Masked(reply)));
        return false;
    };
    if (!root.isObject())
        return refuse();

    QMap<QString, QString> texts;
    for (const char *key : {"mat_name", "mat_id", "file_url", "other_file", "price", "brand", "click_url", "spec_area"}) {
        QString value;
        if (!OptString(root, key, value))
            return refuse();
        texts.insert(key, value);
    }
    std::map<std::string, int> ints;
    for (const char *key : {"length", "width", "ctg", "attribute", "style", "spec_type", "official_brand"}) {
        int value = 0;
        if (!OptInt(root, key, value))
            return refuse();
        ints[key] = value;
    }
    std::map<std::string, double> sizes;
    for (const char *key : {"spec_length", "spec_width", "spec_height"}) {
        double value = 0.0;
        if (!OptNumber(root, key, value))
            return refuse();
        sizes[key] = value;
    }

    QMap<QString, QString> detail;
    detail.insert("mat_name", texts.value("mat_name"));
    // The server's "mat_id" is handed out under another key, "mat_number".
    detail.insert("mat_number", texts.value("mat_id"));
    for (const char *key : {"file_url", "other_file", "price", "brand", "click_url"})
        detail.insert(key, texts.value(key));
    detail.insert("length", QString::number(ints["length"]));
    detail.insert("width", QString::number(ints["width"]));
    detail.insert("style", MaterialIdName(materialStyleNames, ints["style"]));
    detail.insert("attribute", MaterialIdName(materialFinishNames, ints["attribute"]));
    detail.insert("ctg", MaterialIdName(materialCategoryNames, ints["ctg"]));
    const int specType = ints["spec_type"];
    detail.insert("spec_type", QString::number(specType));
    // Stays for any "spec_type" other than 1, 2 or 3; the "spec_..." size entries are then absent
    // from the detail.
    QString size = QStringLiteral("暂无");
    if (specType == 1) {
        detail.insert("spec_area", texts.value("spec_area"));
        size = QStringLiteral("%1(㎡/桶)").arg(texts.value("spec_area"));
    } else if (specType == 2 || specType == 3) {
        const QString length = Metres(sizes["spec_length"]);
        const QString width = Metres(sizes["spec_width"]);
        const QString height = Metres(sizes["spec_height"]);
        detail.insert("spec_length", length);
        detail.insert("spec_width", width);
        detail.insert("spec_height", height);
        // Lengths of 1200, 600 and 0 give "1.2*0.6(m)"; with a height of 9 the text is
        // "1.2*0.6*0.009(m)". The comparison is made on the formatted text, so a zero height drops
        // out.
        size = length + "*" + width + (height != "0" ? "*" + height : QString()) + "(m)";
    }
    detail.insert("mat_size", size);
    // The entry is added only when the brand's text was stored by the scene filter load and its
    // name can be read. Otherwise the key is missing from the detail, rather than empty.
    if (!Member(root, "official_brand").isNull()) {
        QString brandText;
        {
            QMutexLocker guard(&filterListsMutex);
            const auto found = brandJsonById.find(ints["official_brand"]);
            if (found != brandJsonById.end())
                brandText = found->second;
        }
        Json::Value brand;
        QString name;
        if (!brandText.isEmpty() && ParseObject(brandText, &brand) && OptString(brand, "name", name))
            detail.insert("official_brand", name);
    }
    if (out)
        *out = detail;
    return true;
}

// Uses the reply itself as the card, so it must be a JSON object; anything else returns false with
// no update and no notice.
bool Voq_VR_DataDriver::SetCollected(int materialId, bool collected, const Json::Value &reply)
{
    if (!reply.isObject())
        return false;
    Json::Value card = reply;
    // Written over the reply because the grids find the card to update by this id, and the flag
    // must show the state just requested.
    card["id"] = materialId;
    card["isCollected"] = collected;
    const QString text = QString::fromStdString(Styled(card));
    // Only one of the two grids exists; each updates the card of that id.
    Notify("PageMatCenterListView", text);
    Notify("PageMatCenterListViewForBrand", text);
    UiHub::Instance()->Slot_show_msg_notice_for_mat(
        collected ? QStringLiteral("收藏成功") : QStringLiteral("取消收藏成功"), true);
    return true;
}

bool Voq_VR_DataDriver::ApiCollectMaterial(int groupId, int materialId)
{
    Json::Value root;
    const QString path = QString::fromStdString(API_MATERIAL_COLL) + QString::number(materialId);
    // The && keeps the order: cards and the success notice change only after the server has
    // accepted the request.
    return SendRestForm(MethodPost, path, QString("gid=%1").arg(groupId), &root, nullptr)
           && SetCollected(materialId, true, root);
}

bool Voq_VR_DataDriver::ApiUncollectMaterial(int materialId)
{
    Json::Value root;
    const QString path = QString::fromStdString(API_MATERIAL_COLL) + QString::number(materialId);
    // Same address as collecting; the method alone makes it a removal, and no group is sent.
    return SendRestForm(MethodDelete, path, QString(), &root, nullptr) && SetCollected(materialId, false, root);
}

bool Voq_VR_DataDriver::ApiGetMaterialCategoryBrands(int categoryId, QList<int> *out)
{
    Json::Value root;
    // Category 5 gives the category path followed by "5/brand".
    const std::string path = API_MATERIAL_CTG + QString("%1/brand").arg(categoryId).toStdString();
    if (!GetRestJson(path, QString(), true, &root) || !root.isObject())
        return false;
    Json::Value brands;
    if (!OptArray(root, "brands", brands))
        return false;
    QList<int> ids;
    for (Json::ArrayIndex i = 0; i < brands.size(); ++i) {
        int id = 0;
        if (!brands[i].isObject() || !OptInt(brands[i], "official_brand", id))
            return false;
        ids << id;
    }
    if (out)
        *out = ids;
    return true;
}

bool Voq_VR_DataDriver::GetMaterialCategoryBrands(QList<TagItemDataModel> *out)
{
    if (!out)
        return false;
    // Cleared before anything is asked, so after a failed request the caller has an empty list and
    // not its earlier one.
    out->clear();
    // A missing or non-numeric "ctg" reads as category 0, which is looked up and requested like
    // any other.
    const int category = MaterialCenterParams().value("ctg", "0").toInt();
    {
        // Held for the lookup only, not during the request. Two threads may therefore both ask for
        // the same category, and the later answer replaces the earlier one.
        QMutexLocker guard(&brandTagsMutex);
        const auto found = brandTagsByCategory.find(category);
        if (found != brandTagsByCategory.end()) {
            *out = found->second;
            return true;
        }
    }
    // A failed request leaves the category without brands until logout.
    QList<int> ids;
    const bool answered = ApiGetMaterialCategoryBrands(category, &ids);
    QList<TagItemDataModel> tags;
    {
        QMutexLocker guard(&filterListsMutex);
        for (int id : ids) {
            const auto found = brandJsonById.find(id);
            // A brand without a stored text still gets a tag, with its id and an empty text, so
            // the tags keep the number and order of the ids.
            tags << TagItemDataModel(id, found == brandJsonById.end() ? QString() : found->second);
        }
    }
    {
        QMutexLocker guard(&brandTagsMutex);
        brandTagsByCategory[category] = tags;
    }
    *out = tags;
    // False is returned only by the call that made the failed request: the next one finds the
    // stored empty list and returns true.
    return answered;
}

bool Voq_VR_DataDriver::ApiGetBrandCustomNumber(int numberId)
{
    Json::Value root;
    if (!GetRestJson(API_BRAND_CUSTOM_NUMBER + std::to_string(numberId), QString(), false, &root)
        || !root.isObject())
        return false;
    // Kept under the requested number, not under an id from the reply; asking again replaces the
    // record.
    brandCustomNumbers[numberId] = root;
    return true;
}

bool Voq_VR_DataDriver::GetBrandCustomNumber(int numberId, Json::Value *out)
{
    if (brandCustomNumbers.find(numberId) == brandCustomNumbers.end()) {
        UiHub::ApiStartLoading();
        // The result is ignored because the lookup below decides. A failure stores nothing, so the
        // next call asks again. No return may come between opening and closing the loading mask,
        // or it would stay up.
        ApiGetBrandCustomNumber(numberId);
        UiHub::ApiCloseLoading();
    }
    const auto found = brandCustomNumbers.find(numberId);
    if (found == brandCustomNumbers.end())
        return false;
    if (out)
        *out = found->second;
    return true;
}
