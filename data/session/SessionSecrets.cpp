#include "data/session/SessionSecrets.h"

#include "app/MMSCMibSingleton.h"
#include "app/ServerConfig.h"
#include "app/SessionCopy.h"
#include "app/helpers/ThisLogCommon.h"
#include "data/net/DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"

namespace SessionSecrets {

QStringList Known()
{
    QStringList known;
    // Asked for without being made: a failure logged on a worker thread must
    // not create a driver there.
    if (const Login_DataDriver *login = MMSCMibSingleton<Login_DataDriver>::existing())
        known << login->GetPassword() << login->GetToken();
    if (const Login2_DataDriver *account = MMSCMibSingleton<Login2_DataDriver>::existing())
        known << account->GetPassword() << account->GetToken();
    // A job's line may carry the secrets of the session it was posted for
    // or of the one signed in now: both are masked.
    const SessionCopy::Values published = SessionCopy::Published();
    for (const SessionValues *values : {SessionCopy::OfRunningJob(), published.get()}) {
        if (values)
            known << values->password << values->token << values->restPassword << values->restToken;
    }
    for (const std::string &setting :
         {ServerConfig::ModelArchivePassword(), ServerConfig::ScenePackagePassphrase(), ServerConfig::FrandleSignTag(),
          ServerConfig::LoginClientTag(), ServerConfig::ModelDownloadTag()})
        known << QString::fromStdString(setting);
    known.removeAll(QString());
    return known;
}

QString Masked(const QString &text)
{
    return Masked(text, QStringList());
}

QString Masked(const QString &text, const QStringList &alsoKnown)
{
    QStringList known = alsoKnown + Known();
    known.removeAll(QString());
    return ThisLogCommon::LoggedHead(
        text, [&known](const QString &head) { return DataDriver::MaskSecrets(head, known); }, known);
}

} // namespace SessionSecrets
