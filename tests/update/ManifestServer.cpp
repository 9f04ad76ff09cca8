#include "ManifestServer.h"

#include <QHostAddress>
#include <QSslSocket>

ManifestServer::ManifestServer(QObject *parent)
    : QTcpServer(parent)
{
}

bool ManifestServer::start()
{
    // The certificate must exist before any connection arrives, since each socket loads it; when
    // openssl fails, && skips listen and the server never opens.
    return testCertificate.make() && listen(QHostAddress::LocalHost);
}

QByteArray ManifestServer::proxyUrl() const
{
    // listen was given no port, so the system picked one; serverPort reports it only after start
    // succeeded.
    return "http://127.0.0.1:" + QByteArray::number(serverPort());
}

const TestCertificate &ManifestServer::certificate() const
{
    return testCertificate;
}

void ManifestServer::setResponse(int status, const QByteArray &body, bool withLength)
{
    this->status = status;
    this->body = body;
    this->withLength = withLength;
}

QList<QByteArray> ManifestServer::requestLines() const
{
    return requests;
}

void ManifestServer::incomingConnection(qintptr socketDescriptor)
{
    // Parented to the server, so sockets still open are deleted with it; deleteLater on disconnect
    // frees each one after its answer.
    auto *socket = new QSslSocket(this);
    socket->setSocketDescriptor(socketDescriptor);
    socket->setLocalCertificate(testCertificate.certificate());
    socket->setPrivateKey(testCertificate.key());
    // readyRead can fire several times for one request and again inside the tunnel; answer decides
    // when enough has come to reply.
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { answer(socket); });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
}

void ManifestServer::answer(QSslSocket *socket)
{
    // The whole head of a request, then one answer per connection.
    if (socket->property("answered").toBool() || !socket->peek(64 * 1024).contains("\r\n\r\n"))
        return;
    const QByteArray head = socket->readAll();
    // For example "GET /update.json HTTP/1.1" splits into method, path and version; value() gives
    // an empty array for any missing part.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.value(0) == "CONNECT") {
        // Keeps only the host of "host:443", so the logged URL carries no port.
        socket->setProperty("tunnelHost", requestLine.value(1).split(':').value(0));
        socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
        // The 200 reply goes out in plain text, then the client's handshake runs on the same
        // socket; answered stays unset, so the tunneled request gets its own answer.
        socket->startServerEncryption();
        return;
    }
    const QByteArray tunnelHost = socket->property("tunnelHost").toByteArray();
    requests.append(requestLine.value(0) + ' '
                    + (tunnelHost.isEmpty() ? QByteArray() : "https://" + tunnelHost) + requestLine.value(1) + ' '
                    + requestLine.value(2));
    // Set before writing, so any later readyRead on this socket is ignored.
    socket->setProperty("answered", true);

    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n"
                          "Content-Type: application/json\r\n"
                          "Connection: close\r\n";
    // Without the length, the client can find the body's end only by the close that follows.
    if (withLength)
        response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    response += "\r\n" + body;
    socket->write(response);
    socket->disconnectFromHost();
}
