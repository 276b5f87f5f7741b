/*
 * Answers the account requests of the simulated platform out of the accounts, SMS codes and
 * captchas kept in the shared SessionState. installAccountRoutes binds the paths; most go through
 * formRoute, which refuses other content types and holds the simulator's lock while a handler
 * runs, so those handlers use the state without locking. Avatar upload and captcha issue have
 * routes of their own and take the lock themselves. A handler answers the first check that fails
 * and changes the account only after the last one. Some calls build on earlier ones: a send
 * request stores a code that a later request uses up, and registration needs a captcha cookie,
 * then an SMS code.
 */
#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimRoles.h"

#include <cstdio>
#include <regex>
#include <string>

// The account operations of the account service: name, password and mobile
// number on the legacy API host, password recovery by SMS code on the login
// host, registration with the picture captcha and its cookie, the points
// balance and paying for a scene. Replies use the envelope of each host:
// "code"/"success" with "errMsg" and "data".
namespace sim {

namespace {

// Ends in a slash, so routes append bare names to it. It is also the path of the captcha cookie,
// which keeps that cookie on requests below it.
const std::string kCaptchaBase = std::string(kMaker) + "/nbrl/";    // picture-captcha base
// The answer to a captcha cookie the server does not know (never issued, or used up).
const char kCaptchaLapsed[] = "session过期，请刷新图片验证码";

// Accepts exactly eleven digits: 13 followed by nine digits passes, 12 followed by nine does not,
// and neither does a number with a country prefix or blanks.
bool validMobile(const std::string &mobile)
{
    // Static, so the pattern is compiled once and not for every request.
    static const std::regex pattern("^1[3-9][0-9]{9}$");
    return std::regex_match(mobile, pattern);
}

// Characters, not bytes, of a UTF-8 text.
size_t utf8Length(const std::string &text)
{
    size_t n = 0;
    for (unsigned char c : text) {
        // Bytes of the form 10xxxxxx continue a character and are skipped. "用户" is six bytes, four
        // of them continuations, and counts as 2.
        if ((c & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

// Strips ASCII blanks from both ends and keeps those inside. A text of nothing but blanks becomes
// empty.
std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Walks the pairs of the Cookie header and returns the value of the first with this exact name. A
// missing cookie and one with an empty value both give an empty text.
std::string cookieValue(const httplib::Request &req, const std::string &name)
{
    const std::string header = req.get_header_value("Cookie");
    size_t pos = 0;
    while (pos < header.size()) {
        size_t end = header.find(';', pos);
        if (end == std::string::npos)
            end = header.size();
        // Browsers send "a=1; b=2": untrimmed, the second name would be " b" and would not match.
        const std::string pair = trimmed(header.substr(pos, end - pos));
        // Split at the first '=' only, so a value may hold further ones.
        const auto eq = pair.find('=');
        if (eq != std::string::npos && pair.substr(0, eq) == name)
            return pair.substr(eq + 1);
        // After the last pair end is the header's size, so pos passes it and the loop ends.
        pos = end + 1;
    }
    return {};
}

// Legacy API host failure: "success" false with a numeric "code" and "errMsg".
void legacyFailure(httplib::Response &res, int code, const std::string &errMsg)
{
    Json::Value body;
    body["success"] = false;
    body["code"] = code;
    body["errMsg"] = errMsg;
    replyJson(res, body);
}

// The "data" key is left out, not sent as null, when a caller has nothing to return.
void legacySuccess(httplib::Response &res, const Json::Value &data = Json::Value())
{
    Json::Value body;
    body["success"] = true;
    body["code"] = 0;
    body["errMsg"] = "";
    if (!data.isNull())
        body["data"] = data;
    replyJson(res, body);
}

// Stands in for the delivery of a code: with echoCodes on, the code can be read from standard
// output.
void echoCode(const SessionState &state, const std::string &what, const std::string &to, const std::string &code)
{
    if (!state.echoCodes)
        return;
    std::printf("platform-sim: %s for %s: %s\n", what.c_str(), to.c_str(), code.c_str());
    // Output to a pipe or file is buffered in blocks; without the flush a script waiting for the
    // code would not see it in time.
    std::fflush(stdout);
}

// Codes are kept by purpose and number, so one sent for "bind" does not work for "forget". A
// second request for the same pair overwrites the first code, and only the newest counts.
std::string issueSmsCode(SessionState &state, const std::string &purpose, const std::string &mobile)
{
    const std::string code = randomDigits(6);
    state.smsCodes[purpose + "|" + mobile] = code;
    echoCode(state, "SMS code (" + purpose + ")", mobile, code);
    return code;
}

// Checks a code and uses it up. A wrong one leaves the stored code in place for another try; a
// right one is erased, so it works once.
bool takeSmsCode(SessionState &state, const std::string &purpose, const std::string &mobile, const std::string &code)
{
    auto it = state.smsCodes.find(purpose + "|" + mobile);
    if (it == state.smsCodes.end() || code.empty() || it->second != code)
        return false;
    state.smsCodes.erase(it);
    return true;
}

// The account of a form's "userId" when that account is signed in on the login host.
SimAccount *signedInUser(SessionState &state, const httplib::Request &req)
{
    int id = 0;
    if (!parseId(field(req, "userId"), id))
        return nullptr;
    SimAccount *account = state.findById(id);
    // An account without an active login gives null just like an unknown id, so callers answer
    // both with the same message.
    return account && state.hasActiveLogin(id) ? account : nullptr;
}

using SessionHandler = void (*)(SessionState &, const httplib::Request &, httplib::Response &);

// Form posts: checks the content type, then runs the handler under the state lock.
void formRoute(PlatformSim &sim, const std::string &path, SessionHandler handler, bool loginEnvelope = false)
{
    PlatformSim *s = &sim;
    sim.route("POST", path, [s, handler, loginEnvelope](const httplib::Request &req, httplib::Response &res) {
        if (!isForm(req)) {
            // The flag picks the envelope of this refusal only. Handlers choose their own replies,
            // so it must be true for handlers that answer in the login host's form.
            if (loginEnvelope) {
                replyFailure(res, "参数错误");
            } else {
                legacyFailure(res, 1, "参数错误");
            }
            return;
        }
        // Held for the handler's whole run: between finding a number or name free and storing it,
        // no other form request can take it.
        std::lock_guard<std::recursive_mutex> guard(s->lock());
        handler(s->area<SessionState>(), req, res);
    });
    refuseOtherMethods(sim, path, "POST");
}

// ---- legacy API host ----------------------------------------------------

void changeName(SessionState &state, const httplib::Request &req, httplib::Response &res)
{
    SimAccount *account = signedInUser(state, req);
    if (!account)
        return legacyFailure(res, 401, "用户未登录");
    // Trimmed before the checks, so a name of blanks is refused as empty and outer blanks do not
    // count towards the limit.
    const std::string name = trimmed(field(req, "name"));
    if (name.empty())
        return legacyFailure(res, 1, "昵称不能为空");
    // Counts characters: twenty Chinese ones pass although they take 60 bytes.
    if (utf8Length(name) > 20)
        return legacyFailure(res, 2, "昵称不能超过20个字符");
    SimAccount *other = state.findByName(name);
    // Finding the user's own account is no conflict, so saving an unchanged name succeeds.
    if (other && other != account)
        return legacyFailure(res, 3, "该昵称已被使用");
    // One nick name: the account service's and the one the platform's login answers.
    account->name = name;
    account->nickname = name;
    // The server answers with the name it stored (trimmed), which the client keeps.
    legacySuccess(res, Json::Value(name));
}

// What a mobile change and a phone binding both check: the signed-in user, the
// binding's source, the password, and a well-formed number no other account
// holds. Answers the first failure and returns null.
SimAccount *mobileChangeOf(SessionState &state, const httplib::Request &req, httplib::Response &res, bool binding)
{
    // Fills the reply and yields null in one step. A caller that gets null must only return, since
    // the answer is already written.
    auto refuse = [&res](int code, const char *errMsg) -> SimAccount * {
        legacyFailure(res, code, errMsg);
        return nullptr;
    };
    SimAccount *account = signedInUser(state, req);
    if (!account)
        return refuse(401, "用户未登录");
    if (binding && field(req, "source") != "2")
        return refuse(1, "参数错误");
    if (field(req, "password") != account->password)
        return refuse(40, "密码错误");
    const std::string mobile = field(req, "account");
    if (!validMobile(mobile))
        return refuse(10000, "手机号码错误");
    SimAccount *other = state.findByMobile(mobile);
    // The account's own present number is accepted again.
    if (other && other != account)
        return refuse(106, "该手机号已被其他账号绑定");
    return account;
}

void changeMobile(SessionState &state, const httplib::Request &req, httplib::Response &res)
{
    SimAccount *account = mobileChangeOf(state, req, res, false);
    if (!account)
        return;
    // The form's "account" field holds the new mobile number here, not a login name.
    account->mobile = field(req, "account");
    legacySuccess(res);
}

void changePassword(SessionState &state, const httplib::Request &req, httplib::Response &res)
{
    SimAccount *account = signedInUser(state, req);
    if (!account)
        return legacyFailure(res, 401, "用户未登录");
    const std::string oldPwd = field(req, "oldPwd");
    const std::string pwd1 = field(req, "newPwd1");
    const std::string pwd2 = field(req, "newPwd2");
    // The old password is judged first: when it is wrong the answer is 41, even if the two new
    // ones differ as well.
    if (oldPwd != account->password)
        return legacyFailure(res, 41, "原密码错误");
    if (pwd1 != pwd2)
        return legacyFailure(res, 42, "两次输入的密码不一致");
    if (utf8Length(pwd1) < 6)
        return legacyFailure(res, 43, "密码长度至少6位");
    account->password = pwd1;
    legacySuccess(res);
}

// Checks only the form of the number. Whether another account holds it comes out in bindPhone,
// which also takes the code stored here.
void sendBindingCode(SessionState &state, const httplib::Request &req, httplib::Response &res)
{
    const std::string mobile = field(req, "mobile");
    if (field(req, "source") != "2")
        return legacyFailure(res, 1, "参数错误");
    if (!validMobile(mobile))
        return legacyFailure(res, 10000, "手机号码错误");
    issueSmsCode(state, "bind", mobile);
    legacySuccess(res);
}

void bindPhone(SessionState &state, const httplib::Request &req, httplib::Response &res)
{
    SimAccount *account = mobileChangeOf(state, req, res, true);
    if (!account)
        return;
    const std::string mobile = field(req, "account");
    // Taken after every other check, so a wrong password or a number in use does not cost the user
    // the code.
    if (!takeSmsCode(state, "bind", mobile, field(req, "code")))
        return legacyFailure(res, 53, "验证码输入错误。");
    account->mobile = mobile;
    legacySuccess(res);
}

// The legacy host takes the session token in the form; it must be the one of an active login.
SimAccount *tokenUser(SessionState &state, const httplib::Request &req)
{
    SimAccount *account = signedInUser(state, req);
    if (!account || field(req, "from") != "10")
        return nullptr;
    // signedInUser is content with any active login of the account; here the login must be the one
    // this token belongs to.
    return state.activeLogin(account->id, field(req, "token")) ? account : nullptr;
}

void pointsBalance(SessionState &state, const httplib::Request &req, httplib::Response &res)
{
    SimAccount *account = tokenUser(state, req);
    if (!account)
        return legacyFailure(res, 401, "登录已失效，请重新登录");
    Json::Value data;
    // The balance goes out as text, "120" and not 120, here and in the reply to a payment.
    data["amount"] = std::to_string(account->points);
    legacySuccess(res, data);
}

// Settles a scene by the first rule that fits: already bought, price zero, the brand's quota, the
// free quota, then points. Each success leaves the scene in boughtScenes. With one free scene, 100
// points and a price of 30, the first scene uses the free one and the second leaves 70 points; a
// third priced at 80 is refused and the 70 stay.
void payForScene(SessionState &state, const httplib::Request &req, httplib::Response &res)
{
    SimAccount *account = tokenUser(state, req);
    if (!account)
        return legacyFailure(res, 401, "登录已失效，请重新登录");
    int sceneId = 0;
    int buyer = 0;
    // The form must repeat the signed-in user's id and current name, so a request still carrying
    // the name from before a changeName is refused.
    if (field(req, "marketType") != "4" || field(req, "payType") != "5" || !parseId(field(req, "objId"), sceneId) ||
        !parseId(field(req, "buyerUserId"), buyer) || buyer != account->id ||
        field(req, "buyerUserName") != account->name || field(req, "articleName").empty())
        return legacyFailure(res, 1, "参数错误");

    Json::Value body;
    body["errMsg"] = "";
    // Comes before any quota or price, so that a repeated request for the same scene is not
    // charged twice.
    if (account->boughtScenes.count(sceneId)) {
        body["success"] = true;
        body["needPay"] = false;
        body["data"] = Json::Value(Json::objectValue);
        return replyJson(res, body);
    }
    const auto price = state.scenePrices.find(sceneId);
    // A scene without a price of its own costs the default; one listed at 0 is free.
    const int cost = price == state.scenePrices.end() ? state.defaultScenePrice : price->second;
    if (cost == 0) {
        body["success"] = true;
        body["needPay"] = false;
        body["data"] = Json::Value(Json::objectValue);
        // Recorded although nothing was paid, so the scene stays the user's if its price changes
        // later.
        account->boughtScenes.insert(sceneId);
        return replyJson(res, body);
    }
    // A brand pays from its scene quota while one is granted and left.
    auto granted = account->brandInfo.find("scene_num");
    // A missing entry counts as no quota. Both the granted number and the number left must be
    // above zero, otherwise the free quota and the points are tried.
    auto left = account->brandInfo.find("scene_num_remain");
    if (account->bid > 0 && granted != account->brandInfo.end() && granted->second > 0 &&
        left != account->brandInfo.end() && left->second > 0) {
        // Counted down before the sentence is built, which therefore tells what is left: 3 becomes
        // 2 and the text says 2.
        --left->second;
        account->boughtScenes.insert(sceneId);
        body["success"] = true;
        // True although no points are taken, while the free quota below answers false with the
        // same sentence. Only a payment in points returns an object with "amount" and "cost" as
        // its data.
        body["needPay"] = true;
        body["data"] = "您还可免费下载场景" + std::to_string(left->second) + "次。";
        return replyJson(res, body);
    }
    if (account->freeScenes > 0) {
        // The free quota is worded as a sentence around the number left.
        --account->freeScenes;
        account->boughtScenes.insert(sceneId);
        body["success"] = true;
        body["needPay"] = false;
        body["data"] = "您还可免费下载场景" + std::to_string(account->freeScenes) + "次。";
        return replyJson(res, body);
    }
    // Points equal to the price are enough and leave 0. The refusal comes before any change to the
    // account.
    if (account->points < cost) {
        body["success"] = false;
        body["needPay"] = true;
        body["errMsg"] = "积分不足，请先充值";
        return replyJson(res, body);
    }
    account->points -= cost;
    account->boughtScenes.insert(sceneId);
    Json::Value data;
    data["amount"] = std::to_string(account->points);
    data["cost"] = cost;
    body["success"] = true;
    body["needPay"] = true;
    body["data"] = data;
    replyJson(res, body);
}

// Multipart: "userId" and the picture "file". Answers "code" 0 and the new address in "data".
void uploadAvatar(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    Json::Value body;
    // httplib keeps plain multipart fields together with the files, so "userId" is looked up as a
    // file too.
    if (!req.is_multipart_form_data() || !req.has_file("userId") || !req.has_file("file")) {
        body["code"] = 1;
        body["errMsg"] = "参数错误";
        return replyJson(res, body);
    }
    const std::string picture = req.get_file_value("file").content;
    int id = 0;
    // This route does not pass through formRoute, so it takes the lock itself, once the picture
    // has been copied out of the request.
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    SessionState &state = sim.area<SessionState>();
    // An id that cannot be read gives null and ends in the same 401 as an unknown or signed-out
    // user.
    SimAccount *account = parseId(req.get_file_value("userId").content, id) ? state.findById(id) : nullptr;
    if (!account || !state.hasActiveLogin(id)) {
        body["code"] = 401;
        body["errMsg"] = "用户未登录";
        return replyJson(res, body);
    }
    if (picture.empty()) {
        body["code"] = 2;
        body["errMsg"] = "图片不能为空";
        return replyJson(res, body);
    }
    // The random part gives each upload a new address, so a client does not go on showing a cached
    // older picture.
    account->avatar = "/static/avatar/" + std::to_string(id) + "_" + randomHex(8) + ".png";
    // The static host serves the new picture at once.
    putStaticFile(sim, account->avatar, picture);
    body["code"] = 0;
    // Built from the host name the client used, so the address works from where it asked. The
    // account keeps only the path.
    body["data"] = "http://" + req.get_header_value("Host") + account->avatar;
    replyJson(res, body);
}

// ---- login host: password recovery ----------------------------------------

void loginSuccess(httplib::Response &res)
{
    // Unlike legacySuccess, this envelope has no "code".
    Json::Value body;
    body["success"] = true;
    body["errMsg"] = "";
    replyJson(res, body);
}

void sendRecoveryCode(SessionState &state, const httplib::Request &req, httplib::Response &res)
{
    const std::string mobile = field(req, "account");
    if (field(req, "source") != "2" || mobile.empty())
        return replyFailure(res, "参数错误");
    if (!state.findByMobile(mobile))
        return replyFailure(res, "该手机号未注册");
    issueSmsCode(state, "forget", mobile);
    loginSuccess(res);
}

void verifyRecoveryCode(SessionState &state, const httplib::Request &req, httplib::Response &res)
{
    const std::string mobile = field(req, "mobile");
    if (field(req, "source") != "2")
        return replyFailure(res, "参数错误");
    // Compares by hand because takeSmsCode would erase the code, and setForgottenPassword still
    // has to take it.
    auto it = state.smsCodes.find("forget|" + mobile);
    if (it == state.smsCodes.end() || it->second != field(req, "code"))
        return replyFailure(res, "验证码输入错误。");
    loginSuccess(res);  // the code stays valid for the new password
}

void setForgottenPassword(SessionState &state, const httplib::Request &req, httplib::Response &res)
{
    const std::string mobile = field(req, "account");
    const std::string pwd1 = field(req, "pwd1");
    if (field(req, "source") != "2")
        return replyFailure(res, "参数错误");
    SimAccount *account = state.findByMobile(mobile);
    if (!account)
        return replyFailure(res, "该手机号未注册");
    if (pwd1 != field(req, "pwd2"))
        return replyFailure(res, "两次输入的密码不一致");
    if (utf8Length(pwd1) < 6)
        return replyFailure(res, "密码长度至少6位");
    // Comes last, so that passwords that differ or are too short can be corrected with the same
    // code.
    if (!takeSmsCode(state, "forget", mobile, field(req, "code")))
        return replyFailure(res, "验证码输入错误。");
    account->password = pwd1;
    loginSuccess(res);
}

// ---- picture captcha and registration ----------------------------------

// A new captcha: its cookie ties the later registration requests to the code in the picture.
void issueCaptcha(PlatformSim &sim, const httplib::Request &, httplib::Response &res)
{
    // 32 characters, without I, O, 0 and 1, which are easily confused in a picture.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string code;
    // Ten hex digits give five pairs, one for each character. The pair "2a" is 42, and 42 % 32 is
    // 10, the letter L. As 256 is a multiple of 32, each character is equally likely.
    const std::string noise = randomHex(10);
    for (int i = 0; i < 5; ++i)
        code.push_back(alphabet[std::stoi(noise.substr(i * 2, 2), nullptr, 16) % 32]);
    const std::string session = randomHex(32);
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        SessionState &state = sim.area<SessionState>();
        // Each request adds a captcha under a new session and leaves earlier ones alone;
        // registerAccount removes the one it used.
        state.captchas[session] = code;
        echoCode(state, "picture code", session, code);
    }
    res.set_header("Set-Cookie", std::string(kCaptchaCookie) + "=" + session + "; Path=" + kCaptchaBase);
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"104\" height=\"40\">"
        "<rect width=\"104\" height=\"40\" fill=\"rgb(230,246,250)\"/>"
        "<text x=\"10\" y=\"28\" font-family=\"monospace\" font-size=\"22\" fill=\"rgb(20,172,213)\">" +
        code + "</text></svg>";
    res.set_content(svg, "image/svg+xml");
}

// Lets the user type the picture's code in small letters: "ab2cd" matches "AB2CD". Only ASCII
// letters change.
std::string upper(std::string text)
{
    for (char &c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return text;
}

// Sends the SMS code once the picture's code is right. The captcha is kept, because
// registerAccount looks it up again, so a further SMS can be requested with the same picture.
void sendRegisterCode(SessionState &state, const httplib::Request &req, httplib::Response &res)
{
    const auto captcha = state.captchas.find(cookieValue(req, kCaptchaCookie));
    if (captcha == state.captchas.end())
        return replyFailure(res, kCaptchaLapsed);
    if (upper(field(req, "securityCode")) != captcha->second)
        return replyFailure(res, "图形验证码错误");
    const std::string mobile = field(req, "mobile");
    if (!validMobile(mobile))
        return replyFailure(res, "手机号码格式错误");
    if (state.findByMobile(mobile))
        return replyFailure(res, "该手机号已注册");
    issueSmsCode(state, "register", mobile);
    loginSuccess(res);
}

// Asks only for a known captcha cookie, not for the picture's text. That text was checked by
// sendRegisterCode, the one place that issues a "register" code.
void registerAccount(SessionState &state, const httplib::Request &req, httplib::Response &res)
{
    const auto captcha = state.captchas.find(cookieValue(req, kCaptchaCookie));
    if (captcha == state.captchas.end())
        return replyFailure(res, kCaptchaLapsed);
    const std::string mobile = field(req, "mobile");
    const std::string pwd1 = field(req, "pwd1");
    int identity = 0;
    if (!validMobile(mobile))
        return replyFailure(res, "手机号码格式错误");
    // The number also becomes the login name of the new account, so it must be free as both.
    if (state.findByMobile(mobile) || state.findByLogin(mobile))
        return replyFailure(res, "该手机号已注册");
    if (pwd1 != field(req, "pwd2"))
        return replyFailure(res, "两次输入的密码不一致");
    if (utf8Length(pwd1) < 6)
        return replyFailure(res, "密码长度至少6位");
    if (!parseId(field(req, "identity"), identity) || identity < 1 || identity > 9)
        return replyFailure(res, "请选择身份");
    // The last check, because it uses up the code: any earlier mistake can be put right without a
    // new SMS.
    if (!takeSmsCode(state, "register", mobile, field(req, "code")))
        return replyFailure(res, "短信验证码错误");
    // The iterator comes from the lookup at the top, so nothing in between may remove this
    // captcha. From here on the cookie is answered with kCaptchaLapsed.
    state.captchas.erase(captcha);

    SimAccount account;
    account.account = mobile;
    account.mobile = mobile;
    account.password = pwd1;
    // validMobile has ensured eleven digits, so the subtraction cannot go below zero.
    account.name = "用户" + mobile.substr(mobile.size() - 4);
    account.nickname = account.name;
    account.identity = identity;
    // Lets payForScene give the new user one priced scene without points.
    account.freeScenes = 1;
    // The id is read from the account that addAccount returns, not from the local one filled in
    // above.
    const SimAccount *added = state.addAccount(account);
    Json::Value body;
    body["success"] = true;
    body["errMsg"] = "";
    body["data"]["id"] = added->id;
    replyJson(res, body);
}

} // namespace

// Binds every path to its handler. Routes on the login host and the captcha pages pass true,
// matching handlers that reply through loginSuccess and replyFailure; the legacy ones keep the
// default.
void installAccountRoutes(PlatformSim &sim)
{
    formRoute(sim, kLegacyBase + "user/setUserName", changeName);
    formRoute(sim, kLegacyBase + "user/bind", changeMobile);
    formRoute(sim, kLegacyBase + "user/updatePassword", changePassword);
    formRoute(sim, kLegacyBase + "user/sendVerificationCode", sendBindingCode);
    formRoute(sim, kLegacyBase + "user/bindPhone", bindPhone);
    formRoute(sim, kLegacyBase + "pay/acountAmount", pointsBalance);
    formRoute(sim, kLegacyBase + "pay/nimbrelPay", payForScene);
    PlatformSim *s = &sim;
    // Bound directly because uploadAvatar reads a multipart body and needs the simulator itself to
    // store the picture.
    sim.route("POST", kLegacyBase + "user/setUserInfo",
              [s](const httplib::Request &q, httplib::Response &r) { uploadAvatar(*s, q, r); });
    refuseOtherMethods(sim, kLegacyBase + "user/setUserInfo", "POST");

    formRoute(sim, kLoginBase + "/forgetPwd/sendCode", sendRecoveryCode, true);
    formRoute(sim, kLoginBase + "/setting/verificationCode", verifyRecoveryCode, true);
    formRoute(sim, kLoginBase + "/forgetPwd", setForgottenPassword, true);

    // GET and POST both issue a fresh captcha, so a reload of the picture also replaces the
    // cookie.
    sim.route("GET", kCaptchaBase + "pcode", [s](const httplib::Request &q, httplib::Response &r) { issueCaptcha(*s, q, r); });
    sim.route("POST", kCaptchaBase + "pcode", [s](const httplib::Request &q, httplib::Response &r) { issueCaptcha(*s, q, r); });
    formRoute(sim, kCaptchaBase + "register/sendCode", sendRegisterCode, true);
    formRoute(sim, kCaptchaBase + "register", registerAccount, true);
}

} // namespace sim
