#include "PageUrlRule.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
const char *const readableFolders[] = {"html", "Wallpapers"};

bool isBelow(const QString &canonicalPath, const QString &folder)
{
    // The folder itself may be a link, as where a package keeps the pages apart.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    return !canonicalFolder.isEmpty() && canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}
}

bool PageUrlRule::mayLoad(const QUrl &url, const QString &programDir)
{
    if (!url.isValid() || url.scheme() != QLatin1String("file") || !url.host().isEmpty())
        return false;
    // Resolved, so that neither ".." nor a link below html/ leads out of it.
    const QString canonicalPath = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (canonicalPath.isEmpty())
        return false;
    // A named pipe or a device would block the reader or never end.
    if (!QFileInfo(canonicalPath).isFile())
        return false;
    for (const char *folder : readableFolders) {
        if (isBelow(canonicalPath, QDir(programDir).filePath(QLatin1String(folder))))
            return true;
    }
    return false;
}
