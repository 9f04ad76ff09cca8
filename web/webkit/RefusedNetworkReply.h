#ifndef REFUSEDNETWORKREPLY_H
#define REFUSEDNETWORKREPLY_H

#include <QNetworkReply>

// The answer to a request that a page may not make: it fails at once, without
// touching the disk or the network.
class RefusedNetworkReply : public QNetworkReply
{
    Q_OBJECT

public:
    RefusedNetworkReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request, QObject *parent);

    void abort() override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
};

#endif
