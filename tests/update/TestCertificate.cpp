/*
 * Makes a self-signed EC certificate and key with the openssl command in a temporary directory,
 * and files a copy under its subject hash in authorities/, the layout of a hashed certificate
 * directory. make must succeed before certificate, key, authorityDirectory or trustInThisProcess
 * are used; the first two read the PEM files again on each call. The directory and its files are
 * removed with the object.
 */
#include "TestCertificate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>

namespace {
// Forwards openssl's errors to the test's stderr; false when it does not finish within 60 s,
// crashes or exits non-zero. The output is trimmed of its trailing newline.
bool runOpenssl(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return false;
    if (output)
        *output = openssl.readAllStandardOutput().trimmed();
    return true;
}
}

bool TestCertificate::make()
{
    // mkdir fails when authorities/ already exists, so make succeeds only once per object.
    if (!dir.isValid() || !QDir(dir.path()).mkdir(QStringLiteral("authorities")))
        return false;
    // CA:TRUE lets the certificate act as its own authority once a trust store holds it; the
    // subjectAltName entries are the hosts the programs ask for.
    const bool made = runOpenssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                  "-nodes", "-days", "2", "-subj", "/CN=ZINTELLO test server",
                                  "-addext", "subjectAltName=DNS:www.morvaleen.de,DNS:zintello.morvaleen.de",
                                  "-addext", "basicConstraints=critical,CA:TRUE",
                                  "-keyout", keyFile(), "-out", certificateFile()});
    QByteArray hash;
    // -hash prints the subject-name hash that directory lookups use as the file name.
    if (!made || !runOpenssl({"x509", "-hash", "-noout", "-in", certificateFile()}, &hash))
        return false;
    // The .0 suffix is the first slot for that hash.
    return QFile::copy(certificateFile(), authorityDirectory() + QLatin1Char('/') + QString::fromLatin1(hash) + ".0");
}

QString TestCertificate::certificateFile() const
{
    return dir.filePath(QStringLiteral("certificate.pem"));
}

QString TestCertificate::keyFile() const
{
    return dir.filePath(QStringLiteral("key.pem"));
}

QSslCertificate TestCertificate::certificate() const
{
    QFile file(certificateFile());
    file.open(QIODevice::ReadOnly);
    return QSslCertificate(&file);
}

QSslKey TestCertificate::key() const
{
    QFile file(keyFile());
    file.open(QIODevice::ReadOnly);
    // Read as an EC key, matching -newkey ec in make.
    return QSslKey(&file, QSsl::Ec);
}

QString TestCertificate::authorityDirectory() const
{
    return dir.filePath(QStringLiteral("authorities"));
}

void TestCertificate::trustInThisProcess() const
{
    // Starts from the default so that its other settings stay, then makes this one certificate the
    // whole CA list.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({certificate()});
    QSslConfiguration::setDefaultConfiguration(configuration);
}
