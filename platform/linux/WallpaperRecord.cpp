/*
 * Keeps one path in a file under the user's config directory. write stores it as UTF-8 with a
 * trailing newline, and read returns it without that newline, or empty when the file cannot be
 * opened.
 */
#include "WallpaperRecord.h"

#include "FileContentSave.h"
#include "OwnFile.h"

#include <QFile>
#include <QStandardPaths>

QString WallpaperRecord::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QLatin1String("/Morvaleen/desktop-wallpaper");
}

QString WallpaperRecord::read()
{
    QFile file(filePath());
    if (!OwnFile::openForReading(file))
        return QString();
    QString path = QString::fromUtf8(file.readAll());
    if (path.endsWith(QLatin1Char('\n')))
        path.chop(1);
    return path;
}

bool WallpaperRecord::write(const QString &path)
{
    return FileContentSave::replace(filePath(), path.toUtf8() + '\n');
}
