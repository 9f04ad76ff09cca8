/*
 * Reads and sets Plasma's image wallpaper by sending small scripts to plasmashell over D-Bus and
 * taking back what they print. Setting builds one script that maps each screen's geometry to a
 * file URI and applies it to every desktop. Reading takes the first desktop's Image value and
 * resolves it, through a package or the theme's default, to the picture file shown. keep() stores
 * that raw value beside the file, so restore() can write it back unchanged.
 */
#include "PlasmaWallpaper.h"

#include "GnomeBackground.h"
#include "PlasmaWallpaperPackage.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QUrl>

namespace {

// Plasma keeps the image wallpaper's settings in this group of each desktop.
const char imageGroup[] = "d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];";

// The name under which keep() puts the image wallpaper's own value.
const QString imageDetail = QStringLiteral("Image");

} // namespace

QString PlasmaWallpaper::current() const
{
    return pictureShownFor(imageValue());
}

bool PlasmaWallpaper::set(const QString &path)
{
    // One picture for every screen goes through the same per-screen script.
    return setPerScreen(ScreenPictures::same(path));
}

bool PlasmaWallpaper::setPerScreen(const ScreenPictures &pictures)
{
    QList<QPair<QRect, QString>> screens;
    for (const QPair<QScreen *, QString> &screen : pictures.screens)
        screens.append({screen.first->geometry(), screen.second});
    evaluate(scriptSetting(screens, pictures.primary));
    // Always true, since the reply to the script is not checked.
    return true;
}

QString PlasmaWallpaper::scriptSetting(const QList<QPair<QRect, QString>> &screens, const QString &primary)
{
    // GVariant's quoting is that of a script's single-quoted string.
    const auto uri = [](const QString &path) {
        // The path becomes a fully percent-encoded file URI, then a single-quoted literal with
        // backslash escapes.
        return GnomeBackground::quotedValue(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    };
    QStringList pictures;
    for (const QPair<QRect, QString> &screen : screens) {
        const QRect &place = screen.first;
        pictures << QStringLiteral("'%1,%2,%3,%4': %5")
                        .arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())
                        .arg(uri(screen.second));
    }
    // The script builds the same key from each desktop's screenGeometry; a desktop with no
    // matching key falls back to the primary picture through ||.
    return QStringLiteral("var pictures = {%1};"
                          " desktops().forEach(function (d) {"
                          " var g = screenGeometry(d.screen);"
                          " var picture = pictures[[g.x, g.y, g.width, g.height].join(',')] || %2;"
                          " d.wallpaperPlugin = 'org.kde.image'; %3 d.writeConfig('Image', picture); });")
        .arg(pictures.join(QStringLiteral(", ")), uri(primary), QLatin1String(imageGroup));
}

KeptPicture PlasmaWallpaper::keep() const
{
    const QString value = imageValue();
    // The raw value is kept even when it is empty, so restore() can bring back the default.
    return {pictureShownFor(value), {{imageDetail, value}}};
}

void PlasmaWallpaper::restore(const KeptPicture &kept)
{
    // Kept by an older version: the picture alone.
    if (!kept.details.contains(imageDetail)) {
        set(kept.path);
        return;
    }
    // An empty value lets Plasma show its default again.
    evaluate(QStringLiteral("desktops().forEach(function (d) { d.wallpaperPlugin = 'org.kde.image'; %1"
                            " d.writeConfig('Image', %2); });")
                 .arg(QLatin1String(imageGroup), GnomeBackground::quotedValue(kept.details.value(imageDetail))));
}

QString PlasmaWallpaper::imageValue() const
{
    // Only the first desktop is read. The output is trimmed so surrounding whitespace does not
    // reach the URI parse.
    return evaluate(QStringLiteral("var d = desktops()[0]; %1 print(d.readConfig('Image'));")
                        .arg(QLatin1String(imageGroup)))
        .trimmed();
}

QString PlasmaWallpaper::pictureShownFor(const QString &imageValue)
{
    // An empty value means the theme's default package. Any other value is turned from a URI into
    // a path, which may be a file or a package directory.
    const QString shown = imageValue.isEmpty() ? PlasmaWallpaperPackage::defaultPackage()
                                               : GnomeBackground::pathFromUri(imageValue);
    // The primary screen's size chooses among a package's pictures.
    return PlasmaWallpaperPackage::picture(shown, QGuiApplication::primaryScreen()->geometry().size());
}

QString PlasmaWallpaper::evaluate(const QString &script)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
        QStringLiteral("org.kde.PlasmaShell"), QStringLiteral("evaluateScript"));
    call << script;
    // plasmashell answers at once; the bound only keeps a stuck shell from freezing the program.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    // No reply, an error or a timeout, such as when plasmashell is not running, gives empty, which
    // current() then reads as the default.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QString();
    return reply.arguments().first().toString();
}
