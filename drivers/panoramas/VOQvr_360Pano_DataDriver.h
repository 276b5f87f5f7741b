#pragma once

#include "app/MMSCMibSingleton.h"
#include "data/net/DataCache.h"
#include "data/net/DataDriver.h"
#include "data/net/StringMap.h"
#include "data/records/ListItemDataModel.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class HiddenWebView;
class WebView;

// The user's 360-degree panoramas on the outside panorama service: one page
// of the user's list, a delete and a rename. Every request is a GET of the
// service's "/pano/<operation>?" with the parameters in key order ("name"
// percent-encoded) and a signing suffix "&UI=<user id>&TS=<seconds>&
// access_token=<md5 of "uid-nick-ts">". The pages keep their list filter on
// this driver's blackboard, group "ApiGetMy360List": "state" (sent as "type"
// when it is a number above 0) and "keywords" (sent as "name").
//
// Beside it a hidden web view in a profile of its own (made on the first
// load) can sign in on the service's login page by script (only on a page
// under the configured login address, each script waiting for the one before)
// and read the text of the page it is sent on to; nothing starts that road
// yet. At logout the profile, and with it every cookie, is replaced by an
// empty one.
//
// One instance, created on first use; GUI thread only.
class VOQvr_360Pano_DataDriver : public QObject,
                                 public DataDriver,
                                 public DataCache,
                                 public MMSCMibSingleton<VOQvr_360Pano_DataDriver>
{
    Q_OBJECT

public:
    enum Operation { OpQuery = 0, OpUpdate = 1, OpDelete = 2 };

    // The blackboard group of the panorama page's list query and choice.
    static constexpr char kListGroup[] = "ApiGetMy360List";

    VOQvr_360Pano_DataDriver();
    ~VOQvr_360Pano_DataDriver() override;

    // One page of the user's list: on a reply that says "success", totalPage
    // and rows (cleared first, keyed 0, 1, ... in the reply's order); else
    // false and both left alone.
    bool ApiGetMy360List(QMap<int, ListItemDataModel> &rows, int &totalPage, int pageIndex, int pageSize);
    bool ApiDelete360Pano(const QString &id);
    bool ApiRename360Pano(const QString &id, const QString &name);
    // GET of the operation with the parameters (empty values left out) and
    // the signing suffix; the reply as it came.
    void ApiRequest(int operation, const StringMap &params, QString &reply);
    QString AppendAccessToken();
    // The parameters as the query text ("name" percent-encoded).
    static QString QueryText(const StringMap &params);

    // The web-view road: the login page, with the operation after it.
    bool LoadInWebView(int operation, const StringMap &params);
    QString GetPageText() const { return pageText; }
    QString GetLoginAddress() const { return loginAddress; }
    QString GetBaseAddress() const { return baseAddress; }
    // Both null until the first LoadInWebView (and in a program without the
    // window layer, which makes the view).
    WebView *GetWebView() const;
    QObject *GetProfile() const;
    // The scripts that fill in and send the login form, the account and the
    // password as JavaScript string literals.
    static QStringList LoginScripts(const QString &account, const QString &password);

    // Seconds since 1970 (tests fix the clock).
    using Clock = std::function<qint64()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }

signals:
    void signal_load_ok();

public slots:
    void Slot_qweb_data_LoadFinished(bool ok);
    void Slot_clear_cookie();

private:
    bool RequestSucceeded(int operation, const StringMap &params, Json::Value *root);
    void MakeWebView();
    void DropWebView();
    bool IsOnLoginPage() const;

    std::unique_ptr<HiddenWebView> webView;
    QString pageText;
    bool isLoginPending = true;
    QString loginAddress;
    QString baseAddress;
    QMap<int, QString> operationNames;
    Clock m_clock;
};
