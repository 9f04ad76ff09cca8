/*
 * Resolves Plasma wallpaper packages to picture files. defaultPackage follows the user's plasmarc
 * to the theme's plasmarc, then to the named package directory. picture chooses one image of a
 * package for a screen size.
 */
#include "PlasmaWallpaperPackage.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString PlasmaWallpaperPackage::defaultPackage()
{
    // The user's Plasma theme names its default wallpaper package in its own plasmarc.
    const QSettings userChoice(QStandardPaths::locate(QStandardPaths::GenericConfigLocation,
                                                      QStringLiteral("plasmarc")),
                               QSettings::IniFormat);
    // A missing key falls back to the theme "default" and, below, the package "Next".
    const QString theme = userChoice.value(QStringLiteral("Theme/name"), QStringLiteral("default")).toString();
    const QString themeFile = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                     QStringLiteral("plasma/desktoptheme/%1/plasmarc").arg(theme));
    const QSettings themeSettings(themeFile, QSettings::IniFormat);
    const QString package = themeSettings.value(QStringLiteral("Wallpaper/defaultWallpaperTheme"),
                                                QStringLiteral("Next")).toString();
    // Empty when no such directory is found.
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("wallpapers/") + package,
                                  QStandardPaths::LocateDirectory);
}

QString PlasmaWallpaperPackage::picture(const QString &path, const QSize &screen)
{
    // A path that is not a directory: an existing file is itself, anything else gives empty.
    if (!QFileInfo(path).isDir())
        return QFileInfo(path).isFile() ? path : QString();
    const QDir images(path + QStringLiteral("/contents/images"));
    const QFileInfoList pictures = images.entryInfoList(QDir::Files, QDir::Name);
    QString largest;
    qint64 largestArea = -1;
    for (const QFileInfo &picture : pictures) {
        // "1920x1080.png" gives 1920 and 1080; names without exactly one 'x' are skipped, and
        // non-numbers count as 0.
        const QStringList size = picture.completeBaseName().split(QLatin1Char('x'));
        if (size.size() != 2)
            continue;
        const QSize own(size.first().toInt(), size.last().toInt());
        // An exact size match returns at once.
        if (own == screen)
            return picture.filePath();
        // The area is computed in 64 bits so large sizes cannot overflow. The strict > keeps the
        // first of equal areas in name order, and the -1 start lets even a 0x0 picture be chosen.
        if (qint64(own.width()) * own.height() > largestArea) {
            largestArea = qint64(own.width()) * own.height();
            largest = picture.filePath();
        }
    }
    return largest;
}
