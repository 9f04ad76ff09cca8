// The start page in the real engine, as the desktop background and the
// screensaver show it: every design in every language, transparency, the
// screensaver's own wallpaper, the choice of language, and quiet between minutes
// and at the minute.

#include "ExpectedTexts.h"
#include "SaveNetworkCookieJar.h"
#include "TestIdentity.h"
#include "WatchedPage.h"
#include "ZintelloDesktopBackgroundWidget.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QNetworkCookie>
#include <QSettings>
#include <QSignalSpy>
#include <QWebElement>
#include <QWebFrame>
#include <QWebView>
#include <QtTest>

#include <memory>

// QtTest runs the slots in declared order. init() empties the default settings before every case,
// and cleanup() resets the default locale after every case, so no row sees cookies or a locale
// left by another.
class tst_StartPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void scriptErrorsAreSeen();
    void rendersEveryDesignAndLanguage_data();
    void rendersEveryDesignAndLanguage();
    void bodyStaysTransparentOnTheDesktop_data();
    void bodyStaysTransparentOnTheDesktop();
    void paintsTheWallpaperWhenShownAlone_data();
    void paintsTheWallpaperWhenShownAlone();
    void unknownDesignGivesTheDefault_data();
    void unknownDesignGivesTheDefault();
    void followsTheSystemLanguageUntilChosen_data();
    void followsTheSystemLanguageUntilChosen();
    void staysIdleBetweenMinutes();
    void paintsANewMinuteOnce();
    void startCookieDoesNotPileUp();
    void cleanup();

private:
    // A desktop program's jar (with its start cookie) holding the given choices.
    std::unique_ptr<SaveNetworkCookieJar> desktopJar(const QList<QNetworkCookie> &choices = {});
    static QNetworkCookie choice(const QByteArray &name, const QByteArray &value);
    static QRect layerRect(WatchedPage &page);
    // Repaints the page asks for during the given time; -1 when a new minute
    // began meanwhile, when the clock rightly changes.
    static int repaintsWithin(WatchedPage &page, int milliseconds);
    // Paints of the background's view after its page is shown the next minute;
    // -1 when a real minute began meanwhile.
    static int paintsOfTheNextMinute(ZintelloDesktopBackgroundWidget &background);
};

namespace {
// Counts Paint events reaching whatever object it is installed on.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every event go on to the view, so counting changes nothing that is
        // drawn.
        return false;
    }
};
}

void tst_StartPage::initTestCase()
{
    TestIdentity::desktopProgram();
    // On failure the message shows the path looked for, which pagePath puts under the program's
    // own directory.
    QVERIFY2(QFile::exists(WatchedPage::pagePath("index.html")), qPrintable(WatchedPage::pagePath("index.html")));
}

void tst_StartPage::init()
{
    // The jars save their cookies into this same default store, as startCookieDoesNotPileUp reads
    // back, so this starts each case without saved cookies.
    QSettings().clear();
}

void tst_StartPage::cleanup()
{
    // followsTheSystemLanguageUntilChosen changes the process-wide default locale; putting C back
    // keeps it from reaching the next case.
    QLocale::setDefault(QLocale::c());
}

std::unique_ptr<SaveNetworkCookieJar> tst_StartPage::desktopJar(const QList<QNetworkCookie> &choices)
{
    // The jar has no parent and the unique_ptr owns it. Each test declares it before the page, so
    // it is destroyed after the page that uses it.
    std::unique_ptr<SaveNetworkCookieJar> jar(new SaveNetworkCookieJar(nullptr, SaveNetworkCookieJar::DesktopProgram));
    if (!choices.isEmpty())
        jar->setCookiesFromUrl(choices, QUrl::fromLocalFile(WatchedPage::pagePath("settings.html")));
    return jar;
}

QNetworkCookie tst_StartPage::choice(const QByteArray &name, const QByteArray &value)
{
    QNetworkCookie cookie(name, value);
    cookie.setPath("/");
    // An expiry date makes it a persistent cookie rather than a session one, ten years ahead so it
    // cannot lapse during a run.
    cookie.setExpirationDate(QDateTime::currentDateTimeUtc().addYears(10));
    return cookie;
}

QRect tst_StartPage::layerRect(WatchedPage &page)
{
    const QVariantMap box = page.evaluate(
                "(function () { var r = document.getElementById('layer').getBoundingClientRect();"
                " return { x: r.left, y: r.top, w: r.width, h: r.height }; })()").toMap();
    // The bounding box is in fractional CSS pixels; toAlignedRect rounds outward, e.g. left 10.5
    // and width 20 become x 10 and width 21.
    return QRectF(box.value("x").toReal(), box.value("y").toReal(),
                  box.value("w").toReal(), box.value("h").toReal()).toAlignedRect();
}

void tst_StartPage::scriptErrorsAreSeen()
{
    // Guards the other tests: a script error does reach the watched console.
    WatchedPage page(nullptr, WatchedPage::Source::TestFixtures);
    // The fixture lies in the test sources, outside the program directory, so the page is made
    // without confinement.
    QVERIFY(page.loadUrl(QUrl::fromLocalFile(QFINDTESTDATA("fixtures/broken.html")), QSize(400, 300)));
    // Exactly one message: the fixture's single error, and nothing else from loading it.
    QCOMPARE(page.consoleMessages.size(), 1);
    QVERIFY2(page.consoleMessages.first().contains("undefinedFunction"), qPrintable(page.consoleMessages.first()));
}

void tst_StartPage::rendersEveryDesignAndLanguage_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QSize>("screen");
    const QList<QPair<QString, QSize>> screens {
        { "wide", QSize(1920, 1080) }, { "5:4", QSize(1280, 1024) }, { "small 4:3", QSize(1024, 768) } };
    // One row per design 1 to 9, per expected language, per screen size.
    for (int design = 1; design <= 9; ++design) {
        for (const QString &language : ExpectedTexts::languages()) {
            for (const auto &screen : screens) {
                QTest::addRow("design %d, %s, %s", design, qPrintable(language), qPrintable(screen.first))
                        << QString::number(design) << language << screen.second;
            }
        }
    }
}

void tst_StartPage::rendersEveryDesignAndLanguage()
{
    QFETCH(QString, design);
    QFETCH(QString, language);
    QFETCH(QSize, screen);

    auto jar = desktopJar({ choice("design", design.toLatin1()), choice("language", language.toLatin1()) });
    WatchedPage page;
    page.makeTransparent();
    page.useCookieJar(jar.get());
    QVERIFY(page.loadPage("index.html", screen));

    // An empty console means no uncaught script error during the load.
    QVERIFY2(page.consoleMessages.isEmpty(), qPrintable(page.consoleMessages.join('\n')));
    QCOMPARE(page.element("#layer").attribute("data-design"), design);
    QCOMPARE(page.evaluate("document.documentElement.lang").toString(), language);
    QVERIFY2(ExpectedTexts::greetings(language).contains(page.text("#greeting")),
             qPrintable(page.text("#greeting")));
    const QString date = page.text("#date");
    bool namesAWeekday = false;
    for (const QString &weekday : ExpectedTexts::weekdays(language))
        namesAWeekday = namesAWeekday || date.contains(weekday);
    QVERIFY2(namesAWeekday, qPrintable(date));
    // The time is either digital text such as "9:05" or "21:05", or shown by a dial whose computed
    // display is not none.
    QVERIFY(page.text("#time").contains(QRegularExpression("^\\d{1,2}:\\d\\d$"))
            || page.element("#dial").styleProperty("display", QWebElement::ComputedStyle) != "none");

    // The whole layer lies on the screen, and it is drawn.
    const QRect layer = layerRect(page);
    QVERIFY2(QRect(QPoint(0, 0), screen).contains(layer),
             qPrintable(QStringLiteral("layer %1,%2 %3x%4").arg(layer.x()).arg(layer.y()).arg(layer.width()).arg(layer.height())));
    const QImage image = page.render();
    int drawn = 0;
    // Samples every second pixel both ways, a quarter of the layer's pixels, counting those more
    // than half opaque.
    for (int y = layer.top(); y <= layer.bottom(); y += 2) {
        for (int x = layer.left(); x <= layer.right(); x += 2)
            drawn += qAlpha(image.pixel(x, y)) > 128;
    }
    // The bar is one opaque sample per 400 pixels of area, e.g. a 400x300 layer has 30000 samples
    // and needs more than 300, about 1%.
    QVERIFY2(drawn > layer.width() * layer.height() / 400, qPrintable(QString::number(drawn)));
}

void tst_StartPage::bodyStaysTransparentOnTheDesktop_data()
{
    QTest::addColumn<QString>("design");
    for (int design = 1; design <= 9; ++design)
        QTest::addRow("design %d", design) << QString::number(design);
}

void tst_StartPage::bodyStaysTransparentOnTheDesktop()
{
    QFETCH(QString, design);
    auto jar = desktopJar({ choice("design", design.toLatin1()) });
    WatchedPage page;
    page.makeTransparent();
    page.useCookieJar(jar.get());
    const QSize screen(1280, 800);
    QVERIFY(page.loadPage("index.html", screen));

    // A fully transparent computed background serializes as "rgba(0, 0, 0, 0)".
    QCOMPARE(page.evaluate("getComputedStyle(document.body).backgroundColor").toString(), QStringLiteral("rgba(0, 0, 0, 0)"));
    QCOMPARE(page.evaluate("getComputedStyle(document.documentElement).backgroundColor").toString(), QStringLiteral("rgba(0, 0, 0, 0)"));
    QCOMPARE(page.element("#backdrop").styleProperty("display", QWebElement::ComputedStyle), QStringLiteral("none"));

    // Outside the live layer (and its shadow) not one pixel is painted.
    const QImage image = page.render();
    // 40 pixels of margin on every side leave room for the layer's shadow.
    const QRect layer = layerRect(page).adjusted(-40, -40, 40, 40);
    int painted = 0;
    // A grid of every third pixel over the whole image; any sample outside the widened layer with
    // nonzero alpha counts as painted.
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            painted += !layer.contains(x, y) && qAlpha(image.pixel(x, y)) != 0;
    }
    QCOMPARE(painted, 0);
}

void tst_StartPage::paintsTheWallpaperWhenShownAlone_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QSize>("loadedAt");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("bitmap");
    QTest::newRow("wide screen, design 2") << "2" << QSize(1920, 1080) << QSize(1920, 1080) << "A_design_2.bmp";
    QTest::newRow("5:4 screen, design 7") << "7" << QSize(1280, 1024) << QSize(1280, 1024) << "B_design_7.bmp";
    QTest::newRow("no choice yet") << QString() << QSize(1920, 1080) << QSize(1920, 1080) << "A_design_9.bmp";
    // The screensaver's window is made full screen after the page began to load.
    QTest::newRow("made wide after the load") << "5" << QSize(640, 480) << QSize(1920, 1080) << "A_design_5.bmp";
    QTest::newRow("made 5:4 after the load") << "8" << QSize(1920, 1080) << QSize(1280, 1024) << "B_design_8.bmp";
}

void tst_StartPage::paintsTheWallpaperWhenShownAlone()
{
    QFETCH(QString, design);
    QFETCH(QSize, loadedAt);
    QFETCH(QSize, screen);
    QFETCH(QString, bitmap);

    // The screensaver's jar has no start cookie and its page the default palette.
    TestIdentity::screensaver();
    SaveNetworkCookieJar jar(nullptr, SaveNetworkCookieJar::ScreenSaverProgram);
    TestIdentity::desktopProgram();
    if (!design.isEmpty())
        jar.setCookiesFromUrl({ choice("design", design.toLatin1()) }, QUrl::fromLocalFile(WatchedPage::pagePath("settings.html")));
    WatchedPage page;
    // The jar lives on the stack above the page, so it outlives it.
    page.useCookieJar(&jar);
    QVERIFY(page.loadPage("index.html", loadedAt));
    // For the "made ... after the load" rows this resizes the loaded page; for the others the size
    // stays as it was.
    page.setViewportSize(screen);
    QVERIFY2(page.consoleMessages.isEmpty(), qPrintable(page.consoleMessages.join('\n')));

    // The bitmap fills the screen pixel for pixel, here where the layer is not.
    const QImage wallpaper(QCoreApplication::applicationDirPath() + "/Wallpapers/" + bitmap);
    // The probes read both images at the same coordinates, so the bitmap must be exactly the
    // screen's size.
    QCOMPARE(wallpaper.size(), screen);
    // A grid of probes, leaving out the live layer.
    const QRect layer = layerRect(page).adjusted(-40, -40, 40, 40);
    QList<QPoint> probes;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 6; ++column) {
            // Six evenly spaced positions from 5 to size minus 5 per axis, e.g. width 1920 gives x
            // 5, 387, 769, 1151, 1533 and 1915.
            const QPoint probe(5 + column * (screen.width() - 10) / 5, 5 + row * (screen.height() - 10) / 5);
            if (!layer.contains(probe))
                probes.append(probe);
        }
    }
    // Of the 36 grid points, more than 20 must fall outside the layer for the comparison to mean
    // anything.
    QVERIFY(probes.size() > 20);
    auto matches = [&] {
        const QImage image = page.render();
        for (const QPoint &probe : probes) {
            const QColor seen = image.pixelColor(probe), expected = wallpaper.pixelColor(probe);
            // Each channel may differ by at most 3, and the pixel must be fully opaque.
            if (qAbs(seen.red() - expected.red()) > 3 || qAbs(seen.green() - expected.green()) > 3
                    || qAbs(seen.blue() - expected.blue()) > 3 || seen.alpha() != 255)
                return false;
        }
        return true;
    };
    // Renders and compares again, processing events between tries, until it matches or 15 s pass.
    QTRY_VERIFY_WITH_TIMEOUT(matches(), 15000);
}

void tst_StartPage::unknownDesignGivesTheDefault_data()
{
    QTest::addColumn<QByteArray>("cookie");
    QTest::addColumn<QString>("shown");
    // A null array means no cookie, while the "empty" row's QByteArray("") is not null and sets a
    // cookie with an empty value; the test tells them apart with isNull().
    QTest::newRow("no choice") << QByteArray() << "9";
    QTest::newRow("design 3") << QByteArray("3") << "3";
    QTest::newRow("unknown number") << QByteArray("42") << "9";
    QTest::newRow("zero") << QByteArray("0") << "9";
    QTest::newRow("not a number") << QByteArray("abc") << "9";
    QTest::newRow("empty") << QByteArray("") << "9";
    QTest::newRow("markup") << QByteArray("%3Cb%3E") << "9";
}

void tst_StartPage::unknownDesignGivesTheDefault()
{
    QFETCH(QByteArray, cookie);
    QFETCH(QString, shown);
    auto jar = cookie.isNull() ? desktopJar() : desktopJar({ choice("design", cookie) });
    WatchedPage page;
    page.makeTransparent();
    page.useCookieJar(jar.get());
    QVERIFY(page.loadPage("index.html", QSize(1280, 800)));
    QVERIFY2(page.consoleMessages.isEmpty(), qPrintable(page.consoleMessages.join('\n')));
    QCOMPARE(page.element("#layer").attribute("data-design"), shown);
}

void tst_StartPage::followsTheSystemLanguageUntilChosen_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("shown");
    // Without a choice, the language comes from the default locale's language, so de_AT also gives
    // "de". The Japanese row expects "en", and the unknown choice "xx" falls back to the system's
    // "es".
    QTest::newRow("German system") << "de_DE" << QString() << "de";
    QTest::newRow("Austrian German system") << "de_AT" << QString() << "de";
    QTest::newRow("French system") << "fr_FR" << QString() << "fr";
    QTest::newRow("Mexican Spanish system") << "es_MX" << QString() << "es";
    QTest::newRow("Japanese system: English") << "ja_JP" << QString() << "en";
    QTest::newRow("German system, French chosen") << "de_DE" << "fr" << "fr";
    QTest::newRow("unknown choice: the system's") << "es_ES" << "xx" << "es";
}

void tst_StartPage::followsTheSystemLanguageUntilChosen()
{
    QFETCH(QString, locale);
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    QLocale::setDefault(QLocale(locale));
    auto jar = chosen.isEmpty() ? desktopJar() : desktopJar({ choice("language", chosen.toLatin1()) });
    WatchedPage page;
    page.useCookieJar(jar.get());
    QVERIFY(page.loadPage("index.html", QSize(1280, 800)));
    QCOMPARE(page.evaluate("document.documentElement.lang").toString(), shown);
    QVERIFY(ExpectedTexts::greetings(shown).contains(page.text("#greeting")));
}

int tst_StartPage::repaintsWithin(WatchedPage &page, int milliseconds)
{
    const int minute = QTime::currentTime().minute();
    QSignalSpy repaints(&page, &QWebPage::repaintRequested);
    QTest::qWait(milliseconds);
    // Returns -1 when the minute changed during the wait. Callers retry once: each window is only
    // a few seconds, so two windows in a row cannot both cross a minute.
    return QTime::currentTime().minute() == minute ? repaints.count() : -1;
}

void tst_StartPage::staysIdleBetweenMinutes()
{
    // The measurement sees a page that keeps changing...
    WatchedPage ticking(nullptr, WatchedPage::Source::TestFixtures);
    // A fixture that keeps changing must show at least 3 repaints in 2 s, proving the spy counts
    // repaints at all.
    QVERIFY(ticking.loadUrl(QUrl::fromLocalFile(QFINDTESTDATA("fixtures/ticking.html")), QSize(400, 300)));
    int seen = repaintsWithin(ticking, 2000);
    if (seen < 0)
        seen = repaintsWithin(ticking, 2000);
    QVERIFY2(seen >= 3, qPrintable(QString::number(seen)));

    // ...and the start page asks for nothing until the minute changes.
    auto jar = desktopJar();
    WatchedPage page;
    page.makeTransparent();
    page.useCookieJar(jar.get());
    QVERIFY(page.loadPage("index.html", QSize(1280, 800)));
    // Lets repaints caused by the load itself pass before counting starts.
    QTest::qWait(500);
    int repaints = repaintsWithin(page, 3000);
    if (repaints < 0)
        repaints = repaintsWithin(page, 3000);
    QCOMPARE(repaints, 0);
}

int tst_StartPage::paintsOfTheNextMinute(ZintelloDesktopBackgroundWidget &background)
{
    const int minute = QTime::currentTime().minute();
    PaintCounter counter;
    // The filter counts paints of the view itself, the widget that draws the desktop.
    background.webView->installEventFilter(&counter);
    // The page's clock a minute ahead, as at its next tick.
    background.webView->page()->mainFrame()->evaluateJavaScript(
                "(function () {"
                "  var RealDate = Date;"
                "  window.Date = function (a, b, c) {"
                "    return arguments.length ? new RealDate(a, b, c) : new RealDate(RealDate.now() + 60000); };"
                "  try { window.dispatchEvent(new Event('clockchange')); } finally { window.Date = RealDate; }"
                "})()");
    // The script swapped in a Date whose no-argument form is 60000 ms ahead, fired 'clockchange',
    // then restored Date in finally even if a handler threw. This second collects the paints that
    // followed.
    QTest::qWait(1000);
    background.webView->removeEventFilter(&counter);
    return QTime::currentTime().minute() == minute ? counter.paints : -1;
}

void tst_StartPage::paintsANewMinuteOnce()
{
    // Each paint of the desktop is a round trip to the X server: the new
    // minute is painted in one go, not once more right after.
    auto jar = desktopJar();
    ZintelloDesktopBackgroundWidget background(jar.get(), nullptr);
    // Clearing the jar's parent leaves the unique_ptr as its one owner, as useCookieJar does for a
    // page.
    jar->setParent(nullptr);
    // The spy exists before show(), so a load that finishes during showing is still recorded.
    QSignalSpy loaded(background.webView, &QWebView::loadFinished);
    background.resize(1280, 800);
    background.show();
    QVERIFY(QTest::qWaitForWindowExposed(&background));
    QVERIFY(loaded.wait(20000));
    QTest::qWait(500);
    // The time text before the simulated minute, compared at the end to prove the one paint showed
    // a changed time.
    const QString before = background.webView->page()->mainFrame()->findFirstElement("#time").toPlainText();

    int paints = paintsOfTheNextMinute(background);
    if (paints < 0)
        paints = paintsOfTheNextMinute(background);
    // Exactly one paint: none would mean the new minute was not drawn, two would mean a second
    // paint right after.
    QCOMPARE(paints, 1);
    QVERIFY(background.webView->page()->mainFrame()->findFirstElement("#time").toPlainText() != before);
}

void tst_StartPage::startCookieDoesNotPileUp()
{
    // Every start's jar appends a start cookie to the stored ones; the page
    // keeps one, and the desktop still counts as the desktop.
    const QUrl startPage = QUrl::fromLocalFile(WatchedPage::pagePath("index.html"));
    // Four starts within one case, so init() empties the store only before the first. Each start
    // saves before the next jar is made.
    for (int start = 1; start <= 4; ++start) {
        auto jar = desktopJar();
        WatchedPage page;
        page.makeTransparent();
        page.useCookieJar(jar.get());
        QVERIFY(page.loadPage("index.html", QSize(1280, 800)));
        QVERIFY2(page.consoleMessages.isEmpty(), qPrintable(page.consoleMessages.join('\n')));
        int startCookies = 0;
        for (const QNetworkCookie &cookie : jar->cookiesForUrl(startPage)) {
            if (cookie.name() == "background_reset") {
                ++startCookies;
                // The one start cookie must keep the jar's start path and the value "1".
                QCOMPARE(cookie.path(), SaveNetworkCookieJar::startCookiePath());
                QCOMPARE(cookie.value(), QByteArray("1"));
            }
        }
        QCOMPARE(startCookies, 1);
        QCOMPARE(page.element("#backdrop").styleProperty("display", QWebElement::ComputedStyle), QStringLiteral("none"));
        // Saving puts this start's cookies into the settings store that the next start's jar
        // meets.
        jar->saveCookies();
    }
    const QByteArray stored = QSettings().value(SaveNetworkCookieJar::cookiesKey).toByteArray();
    // Counts occurrences of the cookie name with its "=" in the saved bytes; more than one would
    // mean start cookies accumulated.
    QCOMPARE(stored.count("background_reset="), 1);
}

QTEST_MAIN(tst_StartPage)
#include "tst_startpage.moc"
