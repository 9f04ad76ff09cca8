#ifndef TESTCERTIFICATE_H
#define TESTCERTIFICATE_H

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

// A throw-away certificate for the maker's web hosts, made with openssl for one
// test run. The local server shows it; the programs under test trust it alone,
// so their TLS checks run as they would against the real site.
class TestCertificate
{
public:
    // False when openssl could not make it.
    bool make();

    QString certificateFile() const;
    QString keyFile() const;
    QSslCertificate certificate() const;
    QSslKey key() const;
    // A directory laid out as the system's certificate directory: the
    // certificate under the name OpenSSL looks it up by.
    QString authorityDirectory() const;

    // TLS in this process trusts this certificate and no other.
    void trustInThisProcess() const;

private:
    QTemporaryDir dir;
};

#endif
