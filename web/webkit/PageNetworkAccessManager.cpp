#include "PageNetworkAccessManager.h"

#include "PageUrlRule.h"
#include "RefusedNetworkReply.h"

#include <QCoreApplication>

PageNetworkAccessManager::PageNetworkAccessManager(QObject *parent)
    : QNetworkAccessManager(parent)
{
}

QNetworkReply *PageNetworkAccessManager::createRequest(Operation operation, const QNetworkRequest &request,
                                                       QIODevice *outgoingData)
{
    // Reading is all the pages do; a PUT to a file URL would write that file.
    if (operation == GetOperation && PageUrlRule::mayLoad(request.url(), QCoreApplication::applicationDirPath()))
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    return new RefusedNetworkReply(operation, request, this);
}
