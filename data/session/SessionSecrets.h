#pragma once

#include <QString>
#include <QStringList>

// What every log line built from outside text (a server's reply, a player's
// datagram) goes through. DataDriver::MaskSecrets masks the values of fields
// named as secrets; a reply may also echo a secret under another name or in
// free text, so the secrets this program knows are masked wherever they stand.
namespace SessionSecrets {

// The signed-in session's passwords and tokens (of the sign-in drivers that
// exist; none is created for this), the pass phrases of server-built archives
// and the signing tags. Empty ones are left out.
QStringList Known();

// The text for a log line: cut to a bounded head that names its full length
// (ThisLogCommon::LoggedHead), with secret fields and every known secret in
// it replaced by "***".
QString Masked(const QString &text);
// The same, with further secrets of the caller's (a session's own ones).
QString Masked(const QString &text, const QStringList &alsoKnown);

} // namespace SessionSecrets
