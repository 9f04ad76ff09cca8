#ifndef PLASMAWALLPAPER_H
#define PLASMAWALLPAPER_H

#include "DesktopWallpaper.h"

#include <QRect>

// The wallpaper of KDE Plasma: the image wallpaper of every desktop containment,
// read and written by a script that plasmashell runs for us over D-Bus
// (org.kde.PlasmaShell.evaluateScript). Each desktop belongs to a screen: it
// gets the picture of the screen that lies where its own does. current() is the
// picture file shown, also of a wallpaper package or of Plasma's default.
class PlasmaWallpaper : public DesktopWallpaper
{
public:
    QString current() const override;
    bool set(const QString &path) override;
    bool setPerScreen(const ScreenPictures &pictures) override;

    // The script that gives each desktop the picture of its screen (by the
    // screen's geometry), the primary picture where none lies where it does.
    static QString scriptSetting(const QList<QPair<QRect, QString>> &screens, const QString &primary);

    // Plasma's own value is kept beside the picture it shows: a wallpaper
    // package, or nothing at all for the desktop's default, comes back as such.
    KeptPicture keep() const override;
    void restore(const KeptPicture &kept) override;

private:
    // The image wallpaper's own value: a picture's or a package's URI, empty
    // where the desktop shows its default.
    QString imageValue() const;
    // The picture file that Plasma shows for that value.
    static QString pictureShownFor(const QString &imageValue);
    static QString evaluate(const QString &script);
};

#endif
