/*
 * Answers a single GET route with an HTML page describing one model. The handler turns the query
 * text into a number, has the lookup copy the facts out of shared simulator state, and then
 * renders them. Only the lookup touches that state, and it does so under the simulator's lock;
 * rendering works on local copies after the lock is released. A rejected id and an id found
 * nowhere end in the same 404 reply.
 */
#include "platform-sim/CatalogueRoutes.h"
#include "platform-sim/CollectionState.h"
#include "platform-sim/ModelLibraryState.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimRoles.h"

#include <cstdlib>
#include <sstream>
#include <string>

// The model web site's detail page of one model, as the client's detail popup
// shows it beside the big picture:
//   GET <web>detail?id=N[&singleSide=true]
// With "singleSide=true" the page is one narrow column (the popup's 300 px
// view): the name, the number, the file formats on offer, the price and the
// uploader; without it the same facts in the site's wide layout. The model
// is looked up in the albums' models, the model library and the catalogue,
// in that order; an unknown or malformed id answers 404 with the site's
// "not found" page.
namespace sim {

namespace {

// Holds its own copies of the strings, so it stays valid once the lock is gone. The text is raw
// here; detailPage escapes it.
struct DetailFacts
{
    std::string name;
    std::string formats;  // "SKP / MAX / UE4", the files the model has
    std::string price;    // "免费" or "<n> 积分"
    std::string uploader;
};

// Keeps the fixed order SKP, MAX, UE4 and puts the separator only between names: skp and ue4
// without max give "SKP / UE4". With no file at all the result is a dash, never an empty string.
std::string joinFormats(bool skp, bool max, bool ue4)
{
    std::string out;
    for (const auto &f : {std::make_pair(skp, "SKP"), std::make_pair(max, "MAX"), std::make_pair(ue4, "UE4")}) {
        if (!f.first)
            continue;
        if (!out.empty())
            out += " / ";
        out += f.second;
    }
    return out.empty() ? "—" : out;
}

// An isFree of 0 means the model costs nothing, whatever its price; a price of zero or less also
// counts as free. Otherwise the fraction is cut off, not rounded: 12.9 shows as "12 积分".
std::string priceText(int isFree, double price)
{
    if (isFree == 0 || price <= 0)
        return "免费";
    std::ostringstream s;
    s << static_cast<long long>(price) << " 积分";
    return s.str();
}

// The first store that knows the id wins, so the order of the three lookups matters when an id
// occurs in several. On false, facts is left untouched.
bool findModel(PlatformSim &sim, int id, DetailFacts &facts)
{
    // Held until return, because the code below reads through references into the shared maps.
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const CollectionState &albums = sim.area<CollectionState>();
    const auto album = albums.models.find(id);
    if (album != albums.models.end()) {
        const SimModel &m = album->second;
        facts.name = m.name;
        facts.formats = joinFormats(!m.skpModel.empty(), !m.maxModel.empty(), !m.ue4Model.empty());
        facts.price = priceText(m.isFree, m.price);
        // A recorded name comes first, even for user 0. Without one, user 0 gets the official
        // label and user 42 becomes "用户 42".
        const auto creator = albums.creatorNames.find(m.userId);
        facts.uploader = creator != albums.creatorNames.end() ? creator->second
                         : m.userId == 0                     ? std::string("VOQ官方")
                                                             : "用户 " + std::to_string(m.userId);
        return true;
    }
    const ModelLibraryState &library = sim.area<ModelLibraryState>();
    const auto libraryModel = library.models.find(id);
    if (libraryModel != library.models.end()) {
        const SimLibraryModel &m = libraryModel->second;
        facts.name = m.name;
        facts.formats = joinFormats(!m.skpModel.empty(), !m.maxModel.empty(), !m.ue4Model.empty());
        facts.price = priceText(m.isFree, m.price);
        facts.uploader = m.ownerId == 0 ? std::string("VOQ官方") : "用户 " + std::to_string(m.ownerId);
        return true;
    }
    const CatalogueState &catalogue = sim.area<CatalogueState>();
    const auto catalogueModel = catalogue.models.find(id);
    if (catalogueModel != catalogue.models.end()) {
        const Json::Value &m = catalogueModel->second.json;
        facts.name = m.get("name", "").asString();
        // Absent members fall back to an empty string and count as no file. UE4 is never offered
        // for a catalogue model.
        facts.formats = joinFormats(!m.get("skpModel", "").asString().empty(), !m.get("maxModel", "").asString().empty(),
                                    false);
        // A missing isFree defaults to 0, which priceText reads as free even if a price is
        // present.
        facts.price = priceText(m.get("isFree", 0).asInt(), m.get("price", 0).asDouble());
        facts.uploader = "VOQ官方";
        return true;
    }
    return false;
}

// The narrow box is 268 px plus 16 px padding on both sides, which makes the 300 px of the popup.
// The dd margin equals the dt width, so the values line up beside the floated labels.
const char *const kStyle =
    "body { margin: 0; font-family: \"WenQuanYi Micro Hei\", sans-serif; color: #333; background: #fff; }\n"
    "h1 { font-size: 16px; margin: 0 0 10px; color: #14acd5; }\n"
    "dl { margin: 0; font-size: 13px; line-height: 24px; }\n"
    "dt { float: left; width: 64px; color: #999; } dd { margin: 0 0 0 64px; }\n"
    ".narrow { width: 268px; padding: 10px 16px; overflow: hidden; }\n"
    ".wide { width: 760px; padding: 24px 36px; }\n"
    ".wide dl { column-count: 2; }\n"
    ".note { margin-top: 14px; font-size: 12px; line-height: 20px; color: #777; }\n";

// Both layouts share the same markup; singleSide only switches the CSS class of the outer div.
std::string detailPage(int id, const DetailFacts &facts, bool singleSide)
{
    std::ostringstream page;
    page << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << escapeHtml(facts.name)
         << " - 模型详情</title>\n<style>\n" << kStyle << "</style></head>\n<body><div class=\""
         << (singleSide ? "narrow" : "wide") << "\" id=\"model-" << id << "\">\n<h1>" << escapeHtml(facts.name)
         << "</h1>\n<dl>\n<dt>编号</dt><dd>" << id << "</dd>\n<dt>格式</dt><dd id=\"formats\">"
         << escapeHtml(facts.formats) << "</dd>\n<dt>价格</dt><dd id=\"price\">" << escapeHtml(facts.price)
         << "</dd>\n<dt>上传者</dt><dd>" << escapeHtml(facts.uploader) << "</dd>\n</dl>\n"
         << "<p class=\"note\">下载后可直接拖入3D软件使用；同一模型不会重复扣除积分。</p>\n</div></body></html>\n";
    return page.str();
}

const char *const kNotFound = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>模型不存在</title>\n"
                              "<style>body { margin: 0; padding: 24px 16px; font-family: \"WenQuanYi Micro Hei\", "
                              "sans-serif; color: #999; font-size: 14px; }</style></head>\n"
                              "<body><p>该模型不存在或已下架。</p></body></html>\n";

// A decimal id above 0, nothing else.
int parseModelId(const std::string &text)
{
    // Nine digits at most keeps the value within 999999999, which fits a 32-bit int, so atoi
    // cannot overflow. Signs and spaces are refused; "007" gives 7, and "0" gives 0, which the
    // caller rejects like malformed text.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::atoi(text.c_str());
}

} // namespace

void installModelDetailRoutes(PlatformSim &sim)
{
    // The handler keeps a reference to sim, so sim must outlive the route.
    sim.route("GET", std::string(kWeb) + "detail", [&sim](const httplib::Request &req, httplib::Response &res) {
        const int id = parseModelId(req.has_param("id") ? req.get_param_value("id") : std::string());
        DetailFacts facts;
        if (id <= 0 || !findModel(sim, id, facts)) {
            res.status = 404;
            res.set_content(kNotFound, "text/html; charset=utf-8");
            return;
        }
        // Only the exact text "true" selects the narrow page; "1" or "True" gives the wide one.
        const bool singleSide = req.has_param("singleSide") && req.get_param_value("singleSide") == "true";
        res.set_content(detailPage(id, facts, singleSide), "text/html; charset=utf-8");
    });
}

} // namespace sim
