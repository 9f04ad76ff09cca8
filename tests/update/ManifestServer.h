#ifndef MANIFESTSERVER_H
#define MANIFESTSERVER_H

#include "TestCertificate.h"

#include <QByteArray>
#include <QList>
#include <QTcpServer>

class QSslSocket;

// A small web proxy on 127.0.0.1 that answers every request with one set
// response. Programs reach it as their proxy (https_proxy, http_proxy), so they
// ask for their own fixed URLs unchanged. An https request comes as CONNECT:
// the server then speaks TLS as the host asked for, with its throw-away
// certificate, which the programs under test must be made to trust.
class ManifestServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit ManifestServer(QObject *parent = nullptr);

    bool start();
    // The value for https_proxy and http_proxy.
    QByteArray proxyUrl() const;
    const TestCertificate &certificate() const;

    // withLength false leaves out Content-Length: the body then ends where the
    // connection closes.
    void setResponse(int status, const QByteArray &body, bool withLength = true);

    // The request lines received so far with the full URL, also of requests
    // inside a TLS tunnel ("GET https://host/path HTTP/1.1").
    QList<QByteArray> requestLines() const;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void answer(QSslSocket *socket);

    TestCertificate testCertificate;
    int status = 200;
    QByteArray body;
    bool withLength = true;
    QList<QByteArray> requests;
};

#endif
