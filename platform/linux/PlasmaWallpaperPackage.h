#ifndef PLASMAWALLPAPERPACKAGE_H
#define PLASMAWALLPAPERPACKAGE_H

#include <QSize>
#include <QString>

// Plasma's wallpaper packages: a directory with a picture for each screen size
// (contents/images/WIDTHxHEIGHT.png), which is what its image wallpaper names
// when the user picks one of Plasma's own wallpapers, and what it shows when it
// names nothing at all (the Plasma theme's default).
class PlasmaWallpaperPackage
{
public:
    // The package that the Plasma theme in use shows by default; empty when
    // none is installed.
    static QString defaultPackage();

    // The picture file that Plasma shows of a path on a screen of that size: a
    // plain file is itself, a package its picture nearest that size (the same
    // size, else the largest). Empty when there is none.
    static QString picture(const QString &path, const QSize &screen);

private:
    PlasmaWallpaperPackage() = delete;
};

#endif
