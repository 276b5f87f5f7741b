#pragma once

#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>

// A fresh private key and a self-signed certificate for 127.0.0.1, made by the
// test itself and written as PEM files into a temporary folder that goes with
// the object. No client trusts it, so a TLS handshake with it fails the
// client's certificate check.
class SelfSignedCertificate
{
public:
    SelfSignedCertificate();
    bool isValid() const { return m_valid; }
    QString certPath() const { return m_dir.path() + "/cert.pem"; }
    QString keyPath() const { return m_dir.path() + "/key.pem"; }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

// While it lives, this process's TLS connections trust the certificate at
// certPath (as a machine that installed it would); the earlier default
// configuration comes back when it goes.
class ScopedCertificateTrust
{
public:
    explicit ScopedCertificateTrust(const QString &certPath);
    ~ScopedCertificateTrust();
    ScopedCertificateTrust(const ScopedCertificateTrust &) = delete;
    ScopedCertificateTrust &operator=(const ScopedCertificateTrust &) = delete;

private:
    QSslConfiguration m_saved;
};
