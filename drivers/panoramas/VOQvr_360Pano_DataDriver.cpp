/*
 * Talks to the panorama service in two ways. The list, delete and rename calls go through
 * RequestSucceeded to ApiRequest, which builds a signed address and returns the reply for
 * checking. LoadInWebView instead opens the login page in a hidden view, and the load handler runs
 * once per finished page: first it fills in the form, then it reads the page that follows and
 * emits signal_load_ok. isLoginPending tells those two stages apart. The view can be null, before
 * the first load or after a drop, so its users test it.
 */
#include "drivers/panoramas/VOQvr_360Pano_DataDriver.h"

#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/UiHub.h"
#include "data/net/HiddenWebView.h"
#include "data/session/SessionSecrets.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QApplication>

using namespace ThisJsonCommon;

namespace {

// A text as a JavaScript string literal: quoted and escaped, so it can never
// end the string or the script it is put into.
QString JsLiteral(const QString &text)
{
    // A JSON document needs an array or object at the top, so the text is wrapped in a one-element
    // array and the brackets are cut off again. The text a"b becomes ["a\"b"] and then "a\"b",
    // with its quotes included.
    const QByteArray json = QJsonDocument(QJsonArray{QJsonValue(text)}).toJson(QJsonDocument::Compact);
    // ["..."] -> "..."; "<" escaped too, so no "</script>" can appear.
    QString literal = QString::fromUtf8(json.mid(1, json.size() - 2));
    literal.replace(QLatin1String("<"), QLatin1String("\\u003c"));
    // JSON allows these two separators unescaped in a string, but older JavaScript engines treat
    // them as line ends, which would break the literal.
    literal.replace(QChar(0x2028), QLatin1String("\\u2028"));
    literal.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return literal;
}

} // namespace

VOQvr_360Pano_DataDriver::VOQvr_360Pano_DataDriver()
{
    // Queued, so the view is replaced from the event loop and not in the middle of the logout
    // signal.
    connect(UiHub::Instance(), &UiHub::signal_LogOut, this,
            &VOQvr_360Pano_DataDriver::Slot_clear_cookie, Qt::QueuedConnection);
    baseAddress = QString::fromStdString(HOST_PANO) + QStringLiteral("/pano/");
    // Needs baseAddress to be set already. It ends inside the redirect value, so that
    // LoadInWebView can append the encoded operation and have both read as one address.
    loginAddress = QString::fromStdString(HOST_PANO_LOGIN) + QStringLiteral("/?redirectURL=")
                   + PercentEncode(baseAddress);
    // These names are the last path part of each request, and a number missing here makes
    // ApiRequest send nothing.
    operationNames.insert(OpQuery, QStringLiteral("query"));
    operationNames.insert(OpUpdate, QStringLiteral("update"));
    operationNames.insert(OpDelete, QStringLiteral("delete"));
    // The engine must not outlive the application: the view goes with it.
    if (qApp)
        connect(qApp, &QCoreApplication::aboutToQuit, this, &VOQvr_360Pano_DataDriver::DropWebView);
}

VOQvr_360Pano_DataDriver::~VOQvr_360Pano_DataDriver()
{
    DropWebView();
}

void VOQvr_360Pano_DataDriver::MakeWebView()
{
    if (webView)
        return;
    // Make can return null, in which case the view stays null and LoadInWebView reports the
    // failure.
    webView = HiddenWebView::Make();
    if (webView)
        webView->SetLoadFinished([this](bool ok) { Slot_qweb_data_LoadFinished(ok); });
}

void VOQvr_360Pano_DataDriver::DropWebView()
{
    // Cleared first: a page going answers its pending calls while it is
    // deleted, and they must find no view.
    std::unique_ptr<HiddenWebView> view = std::move(webView);
    view.reset();
}

WebView *VOQvr_360Pano_DataDriver::GetWebView() const
{
    return webView ? webView->View() : nullptr;
}

QObject *VOQvr_360Pano_DataDriver::GetProfile() const
{
    return webView ? webView->Profile() : nullptr;
}

// The time is read once, because the service can check the hash only against the same "TS" that is
// sent. User 7 named ann at second 1000 gives the md5 of "7-ann-1000" after
// "&UI=7&TS=1000&access_token=".
QString VOQvr_360Pano_DataDriver::AppendAccessToken()
{
    const Login2_DataDriver *account = MMSCMibSingleton<Login2_DataDriver>::instance();
    const QString uid = QString::number(account->GetUserId());
    const QString ts = QString::number(m_clock ? m_clock() : QDateTime::currentSecsSinceEpoch());
    const QString token = ThisStringCommon::Md5HexOfUtf8(uid + "-" + account->GetName() + "-" + ts);
    return QStringLiteral("&UI=%1").arg(uid) + QStringLiteral("&TS=%1").arg(ts)
           + QStringLiteral("&access_token=%1").arg(token);
}

QString VOQvr_360Pano_DataDriver::QueryText(const StringMap &params)
{
    QStringList pairs;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        // Leaving out empty values means that a list query without keywords carries no "name"
        // filter. {name: "a&b", pageIndex: "1", pageSize: ""} becomes "name=a%26b&pageIndex=1".
        if (it.value().isEmpty())
            continue;
        // Every value is encoded: a name's "&", "=" or "#" stays part of it.
        pairs << it.key() + "=" + ThisStringCommon::PercentEncode(it.value());
    }
    return pairs.join(QLatin1Char('&'));
}

void VOQvr_360Pano_DataDriver::ApiRequest(int operation, const StringMap &params, QString &reply)
{
    // An unknown operation leaves reply as the caller passed it.
    if (!operationNames.contains(operation))
        return;
    const QString url = baseAddress + operationNames.value(operation) + "?" + QueryText(params) + AppendAccessToken();
    int status = 0;
    reply = Request(MethodGet, url, QString(), QString(), &status);
}

bool VOQvr_360Pano_DataDriver::RequestSucceeded(int operation, const StringMap &params, Json::Value *root)
{
    QString reply;
    ApiRequest(operation, params, reply);
    bool success = false;
    // The HTTP status is not consulted: the reply's own "success" decides. After true, root holds
    // the parsed reply for the caller to read further.
    if (!ParseObject(reply, root) || !OptBool(*root, "success", success) || !success) {
        LogWarn(QStringLiteral("操作失败:VOQvr_360Pano_DataDriver::%1.%2").arg(operationNames.value(operation), SessionSecrets::Masked(reply)));
        return false;
    }
    return true;
}

bool VOQvr_360Pano_DataDriver::ApiGetMy360List(QMap<int, ListItemDataModel> &rows, int &totalPage, int pageIndex,
                                               int pageSize)
{
    StringMap params;
    params.insert(QStringLiteral("pageSize"), QString::number(pageSize));
    params.insert(QStringLiteral("pageIndex"), QString::number(pageIndex));
    bool ok = false;
    // Text that is empty, negative or not a number clears ok, and the list is then asked for
    // without a type filter, as it is for 0.
    const uint type = GetText(kListGroup, QStringLiteral("state")).toUInt(&ok);
    if (ok && type != 0)
        params.insert(QStringLiteral("type"), QString::number(type));
    params.insert(QStringLiteral("name"), GetText(kListGroup, QStringLiteral("keywords")));
    Json::Value root;
    if (!RequestSucceeded(OpQuery, params, &root))
        return false;
    int pages = 0;
    Json::Value data;
    if (!OptInt(root, "totalPage", pages) || !OptArray(root, "data", data))
        return false;
    // Collected apart from rows, so one bad element leaves both outputs unchanged. The key is the
    // position and not the id, which keeps the service's order.
    QMap<int, ListItemDataModel> found;
    for (Json::ArrayIndex i = 0; i < data.size(); ++i) {
        int id = 0;
        QString name;
        if (!data[i].isObject() || !OptInt(data[i], "id", id) || !OptString(data[i], "name", name))
            return false;
        ListItemDataModel row;
        row.Set_Id(id);
        row.Set_Name(name);
        row.SetValue(data[i]);
        found.insert(int(i), row);
    }
    totalPage = pages;
    rows = found;
    return true;
}

bool VOQvr_360Pano_DataDriver::ApiDelete360Pano(const QString &id)
{
    Json::Value root;
    return RequestSucceeded(OpDelete, {{QStringLiteral("id"), id}}, &root);
}

bool VOQvr_360Pano_DataDriver::ApiRename360Pano(const QString &id, const QString &name)
{
    Json::Value root;
    return RequestSucceeded(OpUpdate, {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}}, &root);
}

bool VOQvr_360Pano_DataDriver::LoadInWebView(int operation, const StringMap &params)
{
    // The values are encoded here a second time, together with the "?", "&" and "=" around them,
    // so that the login page sees one redirect value: "delete?id=5" is sent as "delete%3Fid%3D5".
    const QString target = operationNames.value(operation) + "?" + QueryText(params);
    pageText = loginAddress + PercentEncode(target);
    // Set before the load starts, because the load handler relies on it to recognise the login
    // stage. Until a page has been read, pageText holds the address being opened.
    isLoginPending = true;
    MakeWebView();
    if (!webView) {
        LogWarn(QStringLiteral("VOQvr_360Pano_DataDriver::LoadInWebView: no web view in this program"));
        return false;
    }
    webView->Load(QUrl(pageText));
    return true;
}

// The order matters: both fields are filled, the button is enabled, and the form is sent last. The
// placeholders have no quotes of their own because JsLiteral supplies them.
QStringList VOQvr_360Pano_DataDriver::LoginScripts(const QString &account, const QString &password)
{
    return {
        QStringLiteral("document.getElementsByClassName('login-common login-name').item(0).value=%1")
            .arg(JsLiteral(account)),
        QStringLiteral("document.getElementsByClassName('login-common login-pwd').item(0).value=%1")
            .arg(JsLiteral(password)),
        QStringLiteral("$(\".login-submit\").removeAttr(\"disabled\");"),
        QStringLiteral("$(\".login-form\").submit();"),
    };
}

bool VOQvr_360Pano_DataDriver::IsOnLoginPage() const
{
    return webView && webView->IsOnPageUnder(QUrl(QString::fromStdString(HOST_PANO_LOGIN)));
}

void VOQvr_360Pano_DataDriver::Slot_qweb_data_LoadFinished(bool ok)
{
    if (!webView)
        return;
    // The account and password go only into the service's own login page;
    // any other page the view lands on is the answer.
    if (ok && isLoginPending && IsOnLoginPage()) {
        const Login2_DataDriver *account = MMSCMibSingleton<Login2_DataDriver>::instance();
        // Cleared before the form is sent, so the next finished load is read as the answer, even
        // if it is the login page again after a refused sign-in. If the scripts could not start,
        // the callback sets it back and a later load tries again.
        isLoginPending = false;
        // A page without the form yet leaves the sign-in to the login page's own load.
        webView->FillLoginWhenReady(
            QUrl(QString::fromStdString(HOST_PANO_LOGIN)),
            QStringLiteral("document.readyState==='complete'&&document.getElementsByClassName('login-common login-name').length>0"),
            LoginScripts(account->GetAccount(), account->GetPassword()), [this](bool started) {
                if (!started)
                    isLoginPending = true;
            });
        return;
    }
    // The text arrives in a callback and is stored before the signal, so a listener can fetch it
    // with GetPageText. A load that failed also comes this way.
    webView->ReadPageText([this](const QString &text) {
        pageText = text;
        emit signal_load_ok();
    });
}

void VOQvr_360Pano_DataDriver::Slot_clear_cookie()
{
    // A new profile for the next account: the old one goes with its page.
    if (!webView)
        return;
    // Dropped first, because MakeWebView does nothing while a view exists.
    DropWebView();
    MakeWebView();
}

#include "moc_VOQvr_360Pano_DataDriver.cpp"
