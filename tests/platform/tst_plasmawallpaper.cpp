#include "linux/PlasmaWallpaper.h"
#include "linux/PlasmaWallpaperPackage.h"

#include <QJSEngine>
#include <QtTest>

using Screens = QList<QPair<QRect, QString>>;
// Pairs a screen's geometry with the picture for it, registered so that one row can carry the
// whole list.
Q_DECLARE_METATYPE(Screens)

// The script that gives each Plasma desktop the picture of its screen, run in a
// script engine against stand-ins for the desktops and screens of plasmashell's
// scripting (plasmashell itself does not run here); and the picture that Plasma
// shows of its wallpaper packages and of its default, in a data directory made
// here (the real plasmashell is tested in tests/plasma).
class tst_PlasmaWallpaper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eachDesktopGetsThePictureOfItsScreen_data();
    void eachDesktopGetsThePictureOfItsScreen();
    void pictureShown_data();
    void pictureShown();
    void defaultPackageIsTheThemes_data();
    void defaultPackageIsTheThemes();

private:
    void makeFile(const QString &path, const QByteArray &content = QByteArray()) const;

    // Holds the fake share, local, config and pictures trees for the whole run. The XDG variables
    // point into it, and it is removed with the test object.
    QTemporaryDir home;
};

namespace {
// Desktops on Plasma's screens 0 and 1, and one on no screen (-1).
const char plasmaStandIn[] = R"(
function Desktop(screen) {
    this.screen = screen;
    this.wallpaperPlugin = 'org.kde.color';
    this.currentConfigGroup = [];
    this.config = {};
}
Desktop.prototype.writeConfig = function (key, value) {
    this.config[this.currentConfigGroup.concat([key]).join('/')] = value;
};
var standInDesktops = [new Desktop(0), new Desktop(1), new Desktop(-1)];
function desktops() { return standInDesktops; }
var standInScreens = [{x: 0, y: 0, width: 1280, height: 800}, {x: 1280, y: 0, width: 1024, height: 768}];
function screenGeometry(id) { return standInScreens[id] || {x: 0, y: 0, width: 0, height: 0}; }
)";
const char shownPictures[] =
    "standInDesktops.map(function (d) { return d.wallpaperPlugin + ' ' + d.config['Wallpaper/org.kde.image/General/Image']; })";
}

void tst_PlasmaWallpaper::eachDesktopGetsThePictureOfItsScreen_data()
{
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QStringList>("shown");

    const QString wide = "/opt/zintello/Wallpapers/A_design_3.bmp";
    const QString narrow = "/opt/zintello/Wallpapers/B_design_3.bmp";
    QTest::newRow("each screen its own picture")
        << Screens{{QRect(0, 0, 1280, 800), wide}, {QRect(1280, 0, 1024, 768), narrow}} << wide
        << QStringList{"org.kde.image file://" + wide, "org.kde.image file://" + narrow,
                       "org.kde.image file://" + wide};
    QTest::newRow("a screen that Plasma places elsewhere takes the primary picture")
        << Screens{{QRect(0, 0, 1280, 800), narrow}, {QRect(2304, 0, 1024, 768), wide}} << narrow
        << QStringList{"org.kde.image file://" + narrow, "org.kde.image file://" + narrow,
                       "org.kde.image file://" + narrow};
    // The path has to pass through the script intact and come out as a file URI. The space becomes
    // %20, the percent sign %25 and the backslash %5C, while the quote stays as is. A quote that
    // ended a string literal in the script would make evaluate fail.
    const QString awkward = "/home/o'neil/my pictures/%1\\a.bmp";
    const QString awkwardUri = "org.kde.image file:///home/o'neil/my%20pictures/%251%5Ca.bmp";
    QTest::newRow("quotes, spaces, percent signs and backslashes in the path")
        << Screens{{QRect(0, 0, 1280, 800), awkward}} << awkward << QStringList{awkwardUri, awkwardUri, awkwardUri};
}

void tst_PlasmaWallpaper::eachDesktopGetsThePictureOfItsScreen()
{
    QFETCH(Screens, screens);
    QFETCH(QString, primary);
    QFETCH(QStringList, shown);

    QJSEngine engine;
    QVERIFY(!engine.evaluate(plasmaStandIn).isError());
    const QString script = PlasmaWallpaper::scriptSetting(screens, primary);
    const QJSValue result = engine.evaluate(script);
    // On failure, the message shows both the engine's error and the whole generated script.
    QVERIFY2(!result.isError(), qPrintable(result.toString() + "\n" + script));
    QCOMPARE(engine.evaluate(shownPictures).toVariant().toStringList(), shown);
}

void tst_PlasmaWallpaper::makeFile(const QString &path, const QByteArray &content) const
{
    // Missing parent directories are made first, because QFile does not create them. The default
    // empty content leaves a zero-length file, which is enough where only existence counts.
    const QString file = home.filePath(path);
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
}

void tst_PlasmaWallpaper::initTestCase()
{
    QVERIFY(home.isValid());
    // XDG_DATA_DIRS holds only the temporary share directory, so the lookups see none of the
    // machine's own wallpapers or themes.
    qputenv("XDG_DATA_DIRS", home.filePath("share").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("local").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    // Both packages get the same four sizes, one of them portrait, while only Next gets a dark
    // variant and a metadata.json.
    for (const char *size : {"1280x800", "1920x1080", "3840x2160", "800x1280"}) {
        makeFile(QStringLiteral("share/wallpapers/Next/contents/images/%1.png").arg(size));
        makeFile(QStringLiteral("share/wallpapers/Dawn/contents/images/%1.jpg").arg(size));
    }
    makeFile("share/wallpapers/Next/contents/images_dark/1920x1080.png");
    makeFile("share/wallpapers/Next/metadata.json", "{}");
    // The theme "default" names Next and the theme dawnlike names Dawn. No theme named plain
    // exists, and the last default-package row relies on that.
    makeFile("share/plasma/desktoptheme/default/plasmarc", "[Wallpaper]\ndefaultWallpaperTheme=Next\n");
    makeFile("share/plasma/desktoptheme/dawnlike/plasmarc", "[Wallpaper]\ndefaultWallpaperTheme=Dawn\n");
    makeFile("pictures/own.png");
}

void tst_PlasmaWallpaper::pictureShown_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("shown");

    const QString next = home.filePath("share/wallpapers/Next");
    // A plain picture file is shown as given, whatever the screen size.
    QTest::newRow("a picture file") << home.filePath("pictures/own.png") << QSize(1280, 800)
                                    << home.filePath("pictures/own.png");
    QTest::newRow("a package's picture of the screen's size")
        << next << QSize(1280, 800) << next + "/contents/images/1280x800.png";
    // The trailing slash is kept and the expected path has a double slash. So the result is the
    // given path with the relative part appended, and it is not cleaned.
    QTest::newRow("a package's directory as Plasma names it, with a slash")
        << next + "/" << QSize(1920, 1080) << next + "//contents/images/1920x1080.png";
    // 1366x768 matches none of 1280x800, 1920x1080, 3840x2160 and 800x1280, so the largest,
    // 3840x2160, is expected.
    QTest::newRow("a package without that size: its largest picture")
        << next << QSize(1366, 768) << next + "/contents/images/3840x2160.png";
    // A missing file and an empty path both give an empty string.
    QTest::newRow("a file that is gone") << home.filePath("pictures/gone.png") << QSize(1280, 800) << "";
    QTest::newRow("nothing") << "" << QSize(1280, 800) << "";
}

void tst_PlasmaWallpaper::pictureShown()
{
    QFETCH(QString, path);
    QFETCH(QSize, screen);
    QFETCH(QString, shown);
    QCOMPARE(PlasmaWallpaperPackage::picture(path, screen), shown);
}

void tst_PlasmaWallpaper::defaultPackageIsTheThemes_data()
{
    QTest::addColumn<QByteArray>("userPlasmarc");
    QTest::addColumn<QString>("package");

    // With no user plasmarc, the expected package is Next, the one named by the theme directory
    // "default".
    QTest::newRow("Plasma's own theme") << QByteArray() << "Next";
    QTest::newRow("the user's theme with a default of its own") << QByteArray("[Theme]\nname=dawnlike\n") << "Dawn";
    // A theme that has no plasmarc in the data tree falls back to Next as well.
    QTest::newRow("a theme without a default of its own") << QByteArray("[Theme]\nname=plain\n") << "Next";
}

void tst_PlasmaWallpaper::defaultPackageIsTheThemes()
{
    QFETCH(QByteArray, userPlasmarc);
    QFETCH(QString, package);
    // Every row shares the one config directory, so the file is removed first; otherwise an
    // earlier row's theme would carry over.
    QFile::remove(home.filePath("config/plasmarc"));
    if (!userPlasmarc.isEmpty())
        makeFile("config/plasmarc", userPlasmarc);
    // QDir comparison compares cleaned absolute paths, so a trailing slash in the returned path
    // still matches.
    QCOMPARE(QDir(PlasmaWallpaperPackage::defaultPackage()), QDir(home.filePath("share/wallpapers/" + package)));
}

QTEST_GUILESS_MAIN(tst_PlasmaWallpaper)
#include "tst_plasmawallpaper.moc"
