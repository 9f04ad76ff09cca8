/*
 * Builds a reply that is already finished with an access-denied error and carries no data, then
 * signals the failure on a later event-loop pass.
 */
#include "RefusedNetworkReply.h"

RefusedNetworkReply::RefusedNetworkReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                                         QObject *parent)
    : QNetworkReply(parent)
{
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    open(QIODevice::ReadOnly);
    setError(ContentAccessDenied, tr("Pages may load only their own files"));
    setFinished(true);
    // The engine connects to the reply after it has it.
    QMetaObject::invokeMethod(this, [this] {
        emit errorOccurred(error());
        emit finished();
    }, Qt::QueuedConnection);
}

// There is nothing to cancel.
void RefusedNetworkReply::abort()
{
}

qint64 RefusedNetworkReply::readData(char *, qint64)
{
    // Returning -1 reports that no data can ever be read.
    return -1;
}
