/*
 * Makes a fresh RSA key with a certificate signed by that same key, writes both as PEM files, and
 * can add the certificate to Qt's default TLS configuration for a scope. That default is shared by
 * the whole process, so scopes must end in reverse order.
 */
#include "support/SelfSignedCertificate.h"

#include <QFile>
#include <QSslCertificate>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

bool WritePem(const QString &path, const std::function<int(FILE *)> &write)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    // The PEM writers return 1 on success. The file is closed whatever they return, and a failed
    // close counts too, since buffered bytes may only be written then.
    const bool ok = write(file) == 1;
    return std::fclose(file) == 0 && ok;
}

} // namespace

SelfSignedCertificate::SelfSignedCertificate()
{
    if (!m_dir.isValid())
        return;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(2048), &EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
    if (!key || !cert)
        return;
    // The field counts from zero, so 2 means X.509 version 3.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Offsets are seconds from now: valid since an hour ago, until a day ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1,
                               -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs.
    X509_set_issuer_name(cert.get(), name);
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
        return;
    m_valid = WritePem(certPath(), [&](FILE *f) { return PEM_write_X509(f, cert.get()); })
              && WritePem(keyPath(), [&](FILE *f) {
                     return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
                 });
}

ScopedCertificateTrust::ScopedCertificateTrust(const QString &certPath)
    : m_saved(QSslConfiguration::defaultConfiguration())
{
    QSslConfiguration trusting = m_saved;
    trusting.addCaCertificates(QSslCertificate::fromPath(certPath));
    QSslConfiguration::setDefaultConfiguration(trusting);
}

ScopedCertificateTrust::~ScopedCertificateTrust()
{
    QSslConfiguration::setDefaultConfiguration(m_saved);
}
