#ifndef PAGENETWORKACCESSMANAGER_H
#define PAGENETWORKACCESSMANAGER_H

#include <QNetworkAccessManager>

// The network access of a page of the programs: every request that
// PageUrlRule does not allow is refused before it reaches the disk or the
// network. Cookies pass as through any manager.
class PageNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit PageNetworkAccessManager(QObject *parent);

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;
};

#endif
