/*
 * Drives UpdateChecker in this process against ManifestServer, which the system proxy settings
 * point to through https_proxy, and calls its static helpers and OfferText::cut directly. During
 * each check, a MessageBoxAnswerer polls for open message boxes, notes what they show, clicks over
 * their labels and answers them. The test then compares the noted boxes, the URLs handed to the
 * registered URL handlers, the debug messages caught by recordMessage, and the QSettings store.
 * init clears the store and every record before each test function, so each row starts with no
 * ignored keys and no stored answer time.
 */
#include "JsonCodec.h"
#include "ManifestServer.h"
#include "OfferText.h"
#include "OfflineNetwork.h"
#include "TestIdentity.h"
#include "UpdateChecker.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpacerItem>
#include <QtTest>

namespace {

// The page Download... must open when ActionUrl is absent or is not an http(s) URL.
const QString productSite = QStringLiteral("https://zintello.morvaleen.de/");
// The text and informative text the box shows when the entry has no Title or no Info; the version
// macro is a string literal joined at compile time.
const QString defaultTitle = QStringLiteral("A new version of ZINTELLO is available");
QString defaultInfo(const QString &version)
{
    return QStringLiteral("ZINTELLO %1 is now available - you have " ZINTELLO_VERSION ". Would you like to download it now?")
        .arg(version);
}

// A byte string with the zero bytes inside it.
template<int size>
QByteArray bytes(const char (&text)[size])
{
    // size counts the literal's closing zero, so size - 1 keeps every byte, including inner zeros,
    // where QByteArray(const char *) would stop at the first; bytes("\0garbage") is 8 bytes.
    return QByteArray(text, size - 1);
}

// Filled by recordMessage and cleared in init; tests compare it with the debug lines the checker
// should log.
QStringList debugMessages;
QtMessageHandler previousHandler = nullptr;

// Keeps only debug messages, then passes every message on to the handler that was active before,
// so output still appears.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg)
        debugMessages.append(message);
    previousHandler(type, context, message);
}

// What the test saw of a message box while it was open.
struct ShownBox
{
    QString windowTitle;
    QString text;
    QString informativeText;
    QString detailedText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Each entry holds the text and the numeric role, as describeButton makes them.
    QStringList buttons; // "text: role", sorted
    QString defaultButton;
    QString escapeButton;
    // Set by note when the layout holds the 500 x 0 spacer row that keeps the box at least that
    // wide.
    bool widenedByLastRow = false;
    int width = 0;
    // Includes the window frame, for comparison with the screen's available area; width is the
    // widget's own.
    QSize size;
    bool plainLabels = false; // every label of a text shows plain text
};

// The role is formatted as its enum number, so expected strings are built the same way with
// arg(QMessageBox::...Role); a missing button gives a null string.
QString describeButton(QMessageBox *box, QAbstractButton *button)
{
    return button ? QStringLiteral("%1: %2").arg(button->text()).arg(box->buttonRole(button)) : QString();
}

// Answers every message box that opens, as a user would, after noting what
// it shows.
class MessageBoxAnswerer : public QObject
{
public:
    // Polls every 20 ms from the event loop, so it acts only while the test runs the loop, as the
    // QTRY_ macros do.
    explicit MessageBoxAnswerer(const QString &answer)
        : answer(answer)
    {
        connect(&timer, &QTimer::timeout, this, &MessageBoxAnswerer::look);
        timer.start(20);
    }

    // Because respond always leaves the box hidden, each box is noted once, in the order the boxes
    // opened.
    QList<ShownBox> shown;

private:
    // Searches all top-level widgets, since the checker creates its box without handing it to the
    // test.
    void look()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible()) {
                note(box);
                respond(box);
            }
        }
    }

    void note(QMessageBox *box)
    {
        ShownBox seen;
        seen.windowTitle = box->windowTitle();
        seen.text = box->text();
        seen.informativeText = box->informativeText();
        seen.detailedText = box->detailedText();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            seen.buttons.append(describeButton(box, button));
        seen.buttons.sort();
        seen.defaultButton = describeButton(box, box->defaultButton());
        seen.escapeButton = describeButton(box, box->escapeButton());
        seen.width = box->width();
        seen.size = box->frameGeometry().size();
        // Starts true and turns false at the first text label whose format is not PlainText;
        // labels with a pixmap, such as the icon, are skipped.
        seen.plainLabels = true;
        for (QLabel *label : box->findChildren<QLabel *>()) {
            if (!label->pixmap(Qt::ReturnByValue).isNull())
                continue;
            seen.plainLabels = seen.plainLabels && label->textFormat() == Qt::PlainText;
            // A link in a rich-text label would react to these clicks; urls.opened then shows
            // whether anything was opened.
            clickAcross(label);
        }

        // A 500 x 0 spacer alone in a row below all others, across all columns.
        if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
            // Every layout item is checked, so the flag reflects the last spacer of that size.
            for (int index = 0; index < grid->count(); ++index) {
                QSpacerItem *spacer = grid->itemAt(index)->spacerItem();
                if (!spacer || spacer->sizeHint() != QSize(500, 0))
                    continue;
                int row, column, rowSpan, columnSpan;
                grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
                // The spacer must sit in the last row, start at column 0, span all columns, and
                // have a Minimum width and an Expanding height policy.
                seen.widenedByLastRow = row == grid->rowCount() - 1 && column == 0 && rowSpan == 1
                                        && columnSpan == grid->columnCount()
                                        && spacer->sizePolicy().horizontalPolicy() == QSizePolicy::Minimum
                                        && spacer->sizePolicy().verticalPolicy() == QSizePolicy::Expanding;
            }
        }
        shown.append(seen);
    }

    // Clicks over the first lines of a label, where the tests put their links.
    static void clickAcross(QLabel *label)
    {
        // Clicks 8 px apart vertically and 12 px apart horizontally over at most the first 60 px;
        // a 300 x 40 label gets 5 rows of 25 clicks.
        for (int y = 4; y < qMin(label->height(), 60); y += 8) {
            for (int x = 4; x < label->width(); x += 12)
                QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        }
    }

    // Escape goes through the box's escape button and Close through the window's close, and any
    // other answer clicks the button with that text; an empty answer clicks nothing and falls
    // through to reject.
    void respond(QMessageBox *box)
    {
        if (answer == QLatin1String("Escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (answer == QLatin1String("Close")) {
            box->close();
        } else {
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == answer)
                    button->click();
            }
        }
        // Whatever happens, the test must not hang on an open box.
        if (box->isVisible())
            box->reject();
    }

    const QString answer;
    QTimer timer;
};

} // namespace

// Receives what the checker hands to the desktop's URL opener.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Each URL the checker passed to QDesktopServices::openUrl for the registered schemes, in
    // order.
    QList<QUrl> opened;

public slots:
    // setUrlHandler finds this by its name as a slot, so it must stay one.
    void openUrl(const QUrl &url) { opened.append(url); }
};

class tst_UpdateChecker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void asksForTheManifestThroughTheSystemProxy();
    void noAnswerIsReportedAsAFailedCheck();

    void offersTheGreatestNewKey_data();
    void offersTheGreatestNewKey();

    void messageBoxShowsTheEntry_data();
    void messageBoxShowsTheEntry();

    void answersAreRemembered_data();
    void answersAreRemembered();

    void readsBodiesUpToOneMebibyte_data();
    void readsBodiesUpToOneMebibyte();

    void releasesEachReply();

    void decidesByVersionAndQuietTime_data();
    void decidesByVersionAndQuietTime();

    void textsShowAsPlainText_data();
    void textsShowAsPlainText();
    void cutsOfferText_data();
    void cutsOfferText();
    void boxStaysWithinTheScreen_data();
    void boxStaysWithinTheScreen();
    void futureLastAnswerCountsAsNow();
    void ignoredKeysAreBounded_data();
    void ignoredKeysAreBounded();
    void ignoredLongKeyStaysIgnored();

private:
    // Runs one check against the server's response and answers the box, if any.
    void check(const QString &answer);
    // Offers the entry under the key "k" and answers "Remind me later"; true when
    // it was shown in exactly one box.
    bool offerOnce(const QByteArray &entry);
    // lastMessageAgo is a number of seconds before now; an invalid value leaves the answer time
    // unset, and an empty list leaves the ignored keys unset.
    void presetSettings(const QStringList &ignoredKeys, const QVariant &lastMessageAgo);

    // Started once for the whole run; each test sets only the response.
    ManifestServer server;
    UrlRecorder urls;
    // The boxes seen during the latest check.
    QList<ShownBox> shown;
    // The bounds for any time the checker stores for an answer given during the check.
    QDateTime checkStarted;
    QDateTime checkFinished;
};

void tst_UpdateChecker::initTestCase()
{
    TestIdentity::desktopProgram();

    QVERIFY(server.start());
    // The checker's TLS check then trusts only the server's certificate, which the server shows
    // for the tunneled host.
    server.certificate().trustInThisProcess();
    // no_proxy could exempt the manifest's host from the proxy, so both spellings are removed.
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
    qputenv("https_proxy", server.proxyUrl());
    qputenv("http_proxy", server.proxyUrl());
    // As the desktop program's entry does before it makes the checker.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    // Nothing may leave this machine: the manifest's host must go through the server.
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(UpdateChecker::manifestUrl)));
    // Confirms the system proxy query really resolves to this server before any test relies on it.
    QVERIFY(!proxies.isEmpty());
    QCOMPARE(proxies.first().type(), QNetworkProxy::HttpProxy);
    QCOMPARE(proxies.first().hostName(), QStringLiteral("127.0.0.1"));
    QCOMPARE(proxies.first().port(), server.serverPort());

    // Also keeps the test from starting a browser.
    for (const char *scheme : {"http", "https", "file", "ftp", "mailto", "smb", "javascript"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &urls, "openUrl");

    // Saved so that recordMessage can forward to it and cleanupTestCase can restore it.
    previousHandler = qInstallMessageHandler(recordMessage);
}

void tst_UpdateChecker::init()
{
    // The default QSettings is the application's store, the one the checker reads and writes.
    QSettings().clear();
    urls.opened.clear();
    debugMessages.clear();
    shown.clear();
}

void tst_UpdateChecker::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
    for (const char *scheme : {"http", "https", "file", "ftp", "mailto", "smb", "javascript"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void tst_UpdateChecker::check(const QString &answer)
{
    // Created first, so it is already polling when the box opens.
    MessageBoxAnswerer answerer(answer);
    // With no parent, the checker and any reply it still holds are destroyed when this function
    // returns.
    UpdateChecker checker(nullptr);
    // Counted beforehand, so the wait below recognises this check's own request.
    const int requestsBefore = server.requestLines().size();

    checkStarted = QDateTime::currentDateTime();
    checker.checkForUpdates();
    // Handled means: the request was answered and its reply released.
    QTRY_VERIFY_WITH_TIMEOUT(server.requestLines().size() == requestsBefore + 1
                                 && checker.findChildren<QNetworkReply *>().isEmpty(),
                             30000);
    checkFinished = QDateTime::currentDateTime();
    // Copied out because the answerer is destroyed on return.
    shown = answerer.shown;
}

bool tst_UpdateChecker::offerOnce(const QByteArray &entry)
{
    server.setResponse(200, "{\"k\":" + entry + "}");
    check(QStringLiteral("Remind me later"));
    // currentTestFailed catches a failed QTRY in check, which returns only from check itself.
    return !QTest::currentTestFailed() && shown.size() == 1;
}

void tst_UpdateChecker::presetSettings(const QStringList &ignoredKeys, const QVariant &lastMessageAgo)
{
    QSettings settings;
    // Only non-empty lists are written; an absent key reads back as an empty list, which still
    // compares equal.
    if (!ignoredKeys.isEmpty())
        settings.setValue(UpdateChecker::ignoredKeysKey, ignoredKeys);
    if (lastMessageAgo.isValid())
        settings.setValue(UpdateChecker::lastUpdateMessageKey,
                          QDateTime::currentDateTime().addSecs(-lastMessageAgo.toLongLong()));
}

void tst_UpdateChecker::noAnswerIsReportedAsAFailedCheck()
{
    // Told only to whoever asks for the checker's debug output.
    QLoggingCategory::setFilterRules(QStringLiteral("zintello.update.debug=true"));
    // Nothing listens there: the connection is refused, as when offline.
    qputenv("https_proxy", OfflineNetwork::closedProxyUrl());
    {
        // Scoped, so the checker is gone before the proxy and filter rules are restored.
        UpdateChecker checker(nullptr);
        checker.checkForUpdates();
        QTRY_VERIFY_WITH_TIMEOUT(checker.findChildren<QNetworkReply *>().isEmpty(), 30000);
    }
    // Restored for the later tests, which expect the server as proxy.
    qputenv("https_proxy", server.proxyUrl());
    QLoggingCategory::setFilterRules(QString());
    // Exactly one debug line: the refused connection is reported once, and not also as a parse
    // error.
    QCOMPARE(debugMessages.size(), 1);
    QVERIFY2(debugMessages.first().startsWith("Update check failed: "), qPrintable(debugMessages.first()));
}

void tst_UpdateChecker::asksForTheManifestThroughTheSystemProxy()
{
    server.setResponse(200, "{}");
    check(QString());
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(server.requestLines().last(), QByteArray("GET https://www.morvaleen.de/update.json HTTP/1.1"));
    QVERIFY(shown.isEmpty());
    // An empty object parses, offers nothing and logs nothing.
    QVERIFY(debugMessages.isEmpty());
}

void tst_UpdateChecker::offersTheGreatestNewKey_data()
{
    // Each entry's "Title" is its key, so the box tells which entry was offered.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("ignoredKeys");
    QTest::addColumn<QVariant>("lastMessageAgo"); // seconds; invalid: none stored
    QTest::addColumn<QString>("offered");         // the title shown; null: no box
    QTest::addColumn<bool>("parseError");

    const QStringList none;
    const QVariant never;
    const QString nothing;

    // Only the greatest key that is not ignored is a candidate, even when a smaller key holds a
    // newer version.
    QTest::newRow("of a and b only b is examined")
        << 200 << QByteArray(R"({"a":{"Title":"a","Version":2.0},"b":{"Title":"b","Version":1.0}})")
        << none << never << nothing << false;
    QTest::newRow("a is offered once b is ignored")
        << 200 << QByteArray(R"({"a":{"Title":"a","Version":2.0},"b":{"Title":"b","Version":1.0}})")
        << QStringList{"b"} << never << "a" << false;
    QTest::newRow("all keys ignored")
        << 200 << QByteArray(R"({"a":{"Title":"a","Version":2.0},"b":{"Title":"b","Version":3.0}})")
        << QStringList{"a", "b"} << never << nothing << false;
    // Ignored keys match with case: "A" does not ignore "a".
    QTest::newRow("ignoring compares case")
        << 200 << QByteArray(R"({"a":{"Title":"a","Version":2.0}})")
        << QStringList{"A"} << never << "a" << false;
    // As text, "9" sorts after "10", so key 9 is the candidate and its version alone decides.
    QTest::newRow("keys compare as text: 9 after 10, old")
        << 200 << QByteArray(R"({"9":{"Title":"9","Version":"1.0"},"10":{"Title":"10","Version":"2.0"}})")
        << none << never << nothing << false;
    QTest::newRow("keys compare as text: 9 after 10, new")
        << 200 << QByteArray(R"({"9":{"Title":"9","Version":"2.0"},"10":{"Title":"10","Version":"1.0"}})")
        << none << never << "9" << false;

    // Rows for Version as a string or a number; the results pin a float reading, with 1e38 offered
    // and 1e39, beyond a float, refused, as are inf, nan, null and strings that are not one
    // number.
    const struct {
        const char *name;
        const char *version;
        bool offered;
    } versions[] = {
        {"version string 1.2", R"("1.2")", true},
        {"version number 1.2", "1.2", true},
        {"version integer 2", "2", true},
        {"version string 1.2.1", R"("1.2.1")", false},
        {"version string abc", R"("abc")", false},
        {"version empty string", R"("")", false},
        {"version null", "null", false},
        {"version string nan", R"("nan")", false},
        {"version string inf", R"("inf")", false},
        {"version string 1e309", R"("1e309")", false},
        {"version number 1e309", "1e309", false},
        {"version number 1e39, beyond a float", "1e39", false},
        {"version number 1e38", "1e38", true},
        {"version string 1.101", R"("1.101")", false},
        {"version number 1.101", "1.101", false},
        {"version number of this program", ZINTELLO_VERSION, false},
        {"version string 1.102", R"("1.102")", true},
        {"version number 1.102", "1.102", true},
        {"version number 1.11", "1.11", true},
    };
    for (const auto &version : versions) {
        QTest::newRow(version.name)
            << 200 << QByteArray(R"({"k":{"Title":"k","Version":)") + version.version + "}}"
            << none << never << (version.offered ? QStringLiteral("k") : nothing) << false;
    }
    QTest::newRow("version missing")
        << 200 << QByteArray(R"({"k":{"Title":"k"}})") << none << never << nothing << false;
    QTest::newRow("entry not an object")
        << 200 << QByteArray(R"({"k":"2.0"})") << none << never << nothing << false;

    const QByteArray newer = R"({"k":{"Title":"k","Version":"2.0"}})";
    // 36 hours is 129600 s, so 130000 s is past the quiet time and 129000 s is within it.
    QTest::newRow("last answer more than 36 hours ago")
        << 200 << newer << none << QVariant(130000) << "k" << false;
    QTest::newRow("last answer less than 36 hours ago")
        << 200 << newer << none << QVariant(129000) << nothing << false;

    // Bytes are decoded as Latin-1, so each UTF-8 byte becomes a character of its own; the
    // expected title is built the same way.
    QTest::newRow("UTF-8 bytes read as Latin-1")
        << 200 << QByteArray("{\"k\":{\"Title\":\"Fr\xC3\xBChling \xE2\x82\xAC\",\"Version\":2}}")
        << none << never << QString::fromLatin1("Fr\xC3\xBChling \xE2\x82\xAC") << false;
    QTest::newRow("Latin-1 byte")
        << 200 << QByteArray("{\"k\":{\"Title\":\"caf\xE9\",\"Version\":2}}")
        << none << never << QStringLiteral("caf\u00E9") << false;
    QTest::newRow("escapes for other characters")
        << 200 << QByteArray(R"({"k":{"Title":"\u20ac \u00fc","Version":2}})")
        << none << never << QStringLiteral("\u20AC \u00FC") << false;
    // The status code is not checked: a 500 carrying a valid manifest still offers.
    QTest::newRow("JSON with an error status")
        << 500 << newer << none << never << "k" << false;
    // Reading stops at the first zero byte: what follows a complete JSON text is ignored, while a
    // zero inside the JSON leaves it cut short and unparsable.
    QTest::newRow("text after a zero byte is not read")
        << 200 << newer + bytes("\0garbage") << none << never << "k" << false;
    QTest::newRow("zero byte inside the JSON")
        << 200 << bytes("{\"k\":{\"Title\":\"k\0\",\"Version\":2}}")
        << none << never << nothing << true;
    // A byte-order mark is not skipped, so the parse fails.
    QTest::newRow("byte-order mark")
        << 200 << "\xEF\xBB\xBF" + newer << none << never << nothing << true;
    QTest::newRow("empty body") << 200 << QByteArray("") << none << never << nothing << true;
    QTest::newRow("empty body with an error status") << 404 << QByteArray() << none << never << nothing << true;
    QTest::newRow("error page")
        << 404 << QByteArray("<html><body>Not Found</body></html>") << none << never << nothing << true;
    QTest::newRow("broken JSON")
        << 200 << QByteArray(R"({"k":{"Title":"k","Version":2})") << none << never << nothing << true;
    // A list or an empty object parses but holds no entry: nothing is offered and no error is
    // logged.
    QTest::newRow("top level a list") << 200 << QByteArray("[1,2]") << none << never << nothing << false;
    QTest::newRow("empty object") << 200 << QByteArray("{}") << none << never << nothing << false;
}

void tst_UpdateChecker::offersTheGreatestNewKey()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, ignoredKeys);
    QFETCH(QVariant, lastMessageAgo);
    QFETCH(QString, offered);
    QFETCH(bool, parseError);

    presetSettings(ignoredKeys, lastMessageAgo);
    // Taken after presetting, so rows without a box can check that the stored time did not move.
    const QVariant lastMessageBefore = QSettings().value(UpdateChecker::lastUpdateMessageKey);
    server.setResponse(status, body);
    check(QStringLiteral("Remind me later"));
    if (QTest::currentTestFailed())
        return;

    // A null offered means no box; otherwise one box shows, whose text is the entry's Title, which
    // equals its key.
    QCOMPARE(shown.size(), offered.isNull() ? 0 : 1);
    if (!offered.isNull())
        QCOMPARE(shown.first().text, offered);
    // Rows marked parseError expect this single debug line, and all others expect none.
    QCOMPARE(debugMessages, parseError ? QStringList{"Error while parsing json"} : QStringList());

    QSettings settings;
    // Answering Remind me later never changes the ignored keys.
    QCOMPARE(settings.value(UpdateChecker::ignoredKeysKey).toStringList(), ignoredKeys);
    const QVariant lastMessage = settings.value(UpdateChecker::lastUpdateMessageKey);
    if (offered.isNull()) {
        QCOMPARE(lastMessage, lastMessageBefore);
    } else {
        // The stored time must lie within the check's span, with a second of slack on either side.
        QVERIFY(lastMessage.toDateTime() >= checkStarted.addMSecs(-1000));
        QVERIFY(lastMessage.toDateTime() <= checkFinished.addMSecs(1000));
    }
}

void tst_UpdateChecker::messageBoxShowsTheEntry_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("details");

    QTest::newRow("defaults") << QByteArray(R"({"Version":"2.0"})") << defaultTitle << defaultInfo("2.0")
                              << QString();
    // A numeric Version of 1.2 shows in the default info as "1.2".
    QTest::newRow("default text with a version number") << QByteArray(R"({"Version":1.2,"Title":"New"})")
                                                        << "New" << defaultInfo("1.2") << QString();
    QTest::newRow("all given")
        << QByteArray(R"({"Version":"2.0","Title":"ZINTELLO 2.0","Info":"Get it now.","ReleaseNotes":"- Faster\n- Prettier"})")
        << "ZINTELLO 2.0"
        << "Get it now."
        << "- Faster\n- Prettier";
    // Null values and containers give empty texts, and numbers and booleans give their text form.
    QTest::newRow("null fields give empty texts")
        << QByteArray(R"({"Version":"2.0","Title":null,"Info":null,"ReleaseNotes":null})") << ""
        << "" << QString();
    QTest::newRow("numbers and booleans as text")
        << QByteArray(R"({"Version":"2.0","Title":3,"Info":true,"ReleaseNotes":false})") << "3"
        << "true" << "false";
    QTest::newRow("containers give empty texts")
        << QByteArray(R"({"Version":"2.0","Title":{"a":1},"Info":[1]})") << "" << "" << QString();
}

void tst_UpdateChecker::messageBoxShowsTheEntry()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, title);
    QFETCH(QString, info);
    QFETCH(QString, details);

    // QVERIFY returns on failure, so shown.first() is read only after exactly one box was seen.
    QVERIFY(offerOnce(entry));
    const ShownBox &box = shown.first();

    QCOMPARE(box.windowTitle, QString());
    QCOMPARE(box.text, title);
    QCOMPARE(box.informativeText, info);
    QCOMPARE(box.detailedText, details);
    QCOMPARE(box.icon, QMessageBox::Information);

    // Expected strings pair text and numeric role as describeButton does; Show Details... appears
    // only when there are release notes.
    QStringList buttons{QStringLiteral("Ignore: %1").arg(QMessageBox::NoRole),
                        QStringLiteral("Remind me later: %1").arg(QMessageBox::DestructiveRole),
                        QStringLiteral("Download...: %1").arg(QMessageBox::YesRole)};
    if (!details.isEmpty())
        buttons.append(QStringLiteral("Show Details...: %1").arg(QMessageBox::ActionRole));
    // Sorted like ShownBox::buttons, so the order in which buttons were added does not matter.
    buttons.sort();
    QCOMPARE(box.buttons, buttons);
    QCOMPARE(box.defaultButton, QStringLiteral("Download...: %1").arg(QMessageBox::YesRole));
    QCOMPARE(box.escapeButton, QStringLiteral("Remind me later: %1").arg(QMessageBox::DestructiveRole));
    // The spacer row forces a width of at least 500 px, whatever the texts.
    QVERIFY(box.widenedByLastRow);
    QVERIFY2(box.width >= 500, qPrintable(QString::number(box.width)));
}

void tst_UpdateChecker::answersAreRemembered_data()
{
    QTest::addColumn<QByteArray>("actionUrl"); // the member's JSON, or empty
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QVariant>("lastMessageAgo");
    QTest::addColumn<QUrl>("opened");
    QTest::addColumn<QStringList>("ignoredAfter");
    QTest::addColumn<bool>("quietAgain"); // "lastUpdateMessage" is now

    const QStringList kept{"x"};
    const QVariant never;
    // Two days is more than the 36-hour quiet time, so the preset answer does not hold the box
    // back.
    const QVariant twoDaysAgo(2 * 24 * 3600);
    const QUrl site(productSite);

    QTest::newRow("Download... opens the product site")
        << QByteArray() << "Download..." << never << site << kept << true;
    QTest::newRow("Download... opens an http download page")
        << QByteArray(R"("http://example.org/zintello-2.0.exe")") << "Download..." << twoDaysAgo
        << QUrl("http://example.org/zintello-2.0.exe") << kept << true;
    QTest::newRow("Download... opens an https download page")
        << QByteArray(R"("https://example.org/get?v=2")") << "Download..." << never
        << QUrl("https://example.org/get?v=2") << kept << true;
    // The scheme check ignores case; QUrl stores the scheme in lower case, so the opened URL
    // compares equal.
    QTest::newRow("scheme in capitals")
        << QByteArray(R"("HTTPS://example.org/get")") << "Download..." << never
        << QUrl("https://example.org/get") << kept << true;
    // Other schemes, relative paths, empty strings and values that are not strings all fall back
    // to the product site.
    for (const char *unsafe : {R"("file:///etc/passwd")", "\"javascript:alert(1)\"", R"("smb://host/share")",
                               R"("mailto:a@example.org")", R"("ftp://example.org/z.exe")",
                               R"("downloads/zintello.exe")", R"("")", "null", "7"}) {
        QTest::newRow(qPrintable(QStringLiteral("ActionUrl %1 opens the product site").arg(unsafe)))
            << QByteArray(unsafe) << "Download..." << never << site << kept << true;
    }
    QTest::newRow("Remind me later") << QByteArray() << "Remind me later" << twoDaysAgo << QUrl() << kept << true;
    QTest::newRow("Escape") << QByteArray() << "Escape" << never << QUrl() << kept << true;
    QTest::newRow("closing the box") << QByteArray() << "Close" << never << QUrl() << kept << true;
    // Ignore appends k after the preset x and leaves the answer time as it was, whether absent or
    // two days old.
    QTest::newRow("Ignore keeps the time of the last answer")
        << QByteArray() << "Ignore" << twoDaysAgo << QUrl() << QStringList{"x", "k"} << false;
    QTest::newRow("Ignore stores no time")
        << QByteArray() << "Ignore" << never << QUrl() << QStringList{"x", "k"} << false;
}

void tst_UpdateChecker::answersAreRemembered()
{
    QFETCH(QByteArray, actionUrl);
    QFETCH(QString, answer);
    QFETCH(QVariant, lastMessageAgo);
    QFETCH(QUrl, opened);
    QFETCH(QStringList, ignoredAfter);
    QFETCH(bool, quietAgain);

    // Each row starts with x ignored, which shows that existing keys are kept.
    presetSettings({"x"}, lastMessageAgo);
    const QVariant lastMessageBefore = QSettings().value(UpdateChecker::lastUpdateMessageKey);
    QByteArray entry = R"({"Version":"2.0")";
    if (!actionUrl.isEmpty())
        entry += R"(,"ActionUrl":)" + actionUrl;
    // entry was left open so that ActionUrl could be appended; the two braces close the entry and
    // the manifest.
    server.setResponse(200, "{\"k\":" + entry + "}}");
    check(answer);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(shown.size(), 1);
    // At most one URL is opened, and only for Download....
    QCOMPARE(urls.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{opened});
    QSettings settings;
    QCOMPARE(settings.value(UpdateChecker::ignoredKeysKey).toStringList(), ignoredAfter);
    const QVariant lastMessage = settings.value(UpdateChecker::lastUpdateMessageKey);
    if (quietAgain) {
        QVERIFY(lastMessage.toDateTime() >= checkStarted.addMSecs(-1000));
        QVERIFY(lastMessage.toDateTime() <= checkFinished.addMSecs(1000));
    } else {
        QCOMPARE(lastMessage, lastMessageBefore);
    }
}

void tst_UpdateChecker::readsBodiesUpToOneMebibyte_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("withLength");
    QTest::addColumn<bool>("offered");

    const int mebibyte = 1024 * 1024;
    QTest::newRow("exactly 1 MiB") << mebibyte << true << true;
    QTest::newRow("exactly 1 MiB, no length") << mebibyte << false << true;
    // One byte more than 1 MiB is refused whether or not Content-Length announces it; 64 MiB tests
    // a far larger body with no length.
    QTest::newRow("one byte more") << mebibyte + 1 << true << false;
    QTest::newRow("one byte more, no length") << mebibyte + 1 << false << false;
    QTest::newRow("64 MiB, no length") << 64 * mebibyte << false << false;
}

void tst_UpdateChecker::readsBodiesUpToOneMebibyte()
{
    QFETCH(int, size);
    QFETCH(bool, withLength);
    QFETCH(bool, offered);

    // A well-formed manifest padded with whitespace, which the reader skips.
    const QByteArray manifest = R"({"k":{"Version":"2.0"}})";
    // Spaces pad the body to exactly size bytes: 1048576 - 23 spaces come before the 23-byte
    // manifest.
    server.setResponse(200, QByteArray(size - manifest.size(), ' ') + manifest, withLength);
    check(QStringLiteral("Remind me later"));
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(shown.size(), offered ? 1 : 0);
    // A refused body is reported as a parse error and stores no answer time.
    QCOMPARE(debugMessages, offered ? QStringList() : QStringList{"Error while parsing json"});
    QCOMPARE(QSettings().contains(UpdateChecker::lastUpdateMessageKey), offered);
}

void tst_UpdateChecker::releasesEachReply()
{
    // Version 1.0 is not newer, so no box opens and no answerer is needed.
    server.setResponse(200, R"({"k":{"Version":"1.0"}})");
    UpdateChecker checker(nullptr);
    const int requestsBefore = server.requestLines().size();
    checker.checkForUpdates();
    checker.checkForUpdates();
    checker.checkForUpdates();
    // Each call starts a reply of its own, a child of the checker until it is released.
    QCOMPARE(checker.findChildren<QNetworkReply *>().size(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(server.requestLines().size(), requestsBefore + 3, 30000);
    // All three are released once answered; none is left behind.
    QTRY_COMPARE_WITH_TIMEOUT(checker.findChildren<QNetworkReply *>().size(), 0, 30000);
}

void tst_UpdateChecker::decidesByVersionAndQuietTime_data()
{
    QTest::addColumn<QVariant>("version");
    QTest::addColumn<QDateTime>("lastMessage");
    QTest::addColumn<qint64>("secondsLater"); // from lastMessage to now
    QTest::addColumn<bool>("offered");

    // A fixed time keeps the quiet-time arithmetic apart from the clock, since selectUpdate is
    // given now.
    const QDateTime answered(QDate(2024, 3, 1), QTime(12, 0));
    QTest::newRow("no answer stored") << QVariant("2.0") << QDateTime() << qint64(0) << true;
    // Exactly 129600 s, 36 hours, still counts as quiet; one second more offers.
    QTest::newRow("exactly 36 hours later") << QVariant("2.0") << answered << qint64(129600) << false;
    QTest::newRow("36 hours and a second later") << QVariant("2.0") << answered << qint64(129601) << true;
    // A now before the stored time is treated as quiet.
    QTest::newRow("an hour before the stored time") << QVariant("2.0") << answered << qint64(-3600) << false;
    // Given as a double, 1.101 is not offered while 1.102 is, which pins the comparison at that
    // boundary.
    QTest::newRow("version as float rounds just below 1.101")
        << QVariant(1.101) << QDateTime() << qint64(0) << false;
    QTest::newRow("1.102 as float stays above 1.101") << QVariant(1.102) << QDateTime() << qint64(0) << true;
}

void tst_UpdateChecker::decidesByVersionAndQuietTime()
{
    QFETCH(QVariant, version);
    QFETCH(QDateTime, lastMessage);
    QFETCH(qint64, secondsLater);
    QFETCH(bool, offered);

    const QVariantMap manifest{{"k", QVariantMap{{"Version", version}}}};
    // With no stored answer, now is the clock's time; otherwise it is the stored time plus the
    // row's offset.
    const QDateTime now = lastMessage.isValid() ? lastMessage.addSecs(secondsLater) : QDateTime::currentDateTime();
    // Called directly with no ignored keys; an empty string means nothing is selected.
    QCOMPARE(UpdateChecker::selectUpdate(manifest, {}, lastMessage, now), offered ? QStringLiteral("k") : QString());
}

void tst_UpdateChecker::textsShowAsPlainText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");

    const QStringList links{
        R"x(<a href="file:///bin/sh">Get ZINTELLO 2.0 now, it is faster and prettier</a>)x",
        R"x(<a href="smb://192.0.2.1/share/setup.exe">Get ZINTELLO 2.0 now, it is faster and prettier</a>)x",
        R"x(<a href="javascript:alert(1)">Get ZINTELLO 2.0 now, it is faster and prettier</a>)x",
        R"x(<a href="https://example.org/">Get ZINTELLO 2.0 now, it is faster and prettier</a>)x",
    };
    for (const char *field : {"Title", "Info", "ReleaseNotes"}) {
        for (const QString &link : links) {
            const QString scheme = link.section(QLatin1Char('"'), 1, 1).section(QLatin1Char(':'), 0, 0);
            QTest::newRow(qPrintable(QStringLiteral("%1 with a %2 link").arg(field, scheme))) << field << link;
        }
    }
    QTest::newRow("Title with bold markup") << "Title" << "<b>ZINTELLO</b> 2.0";
    QTest::newRow("Info with an entity") << "Info" << "Faster &amp; prettier &lt;now&gt;";
}

void tst_UpdateChecker::textsShowAsPlainText()
{
    QFETCH(QString, field);
    QFETCH(QString, text);

    QVariantMap entry{{"Version", "2.0"}};
    entry.insert(field, text);
    // JsonCodec escapes the quotes, so the markup arrives unchanged.
    server.setResponse(200, JsonCodec::encode(QVariantMap{{"k", entry}}));
    check(QStringLiteral("Remind me later"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(shown.size(), 1);
    const ShownBox &box = shown.first();
    // Title shows as text, Info as informative text and ReleaseNotes as detailed text, each
    // exactly as given, with its markup visible.
    QCOMPARE(field == "Title" ? box.text : field == "Info" ? box.informativeText : box.detailedText, text);
    // The clicks over the texts opened nothing.
    QCOMPARE(urls.opened, QList<QUrl>());
    QVERIFY(box.plainLabels);
}

void tst_UpdateChecker::cutsOfferText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxCharacters");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<int>("lineLength");
    QTest::addColumn<QString>("cut");

    const QString ellipsis(QChar(0x2026));
    QTest::newRow("short text unchanged") << "abc" << 10 << 2 << 5 << "abc";
    QTest::newRow("exactly the characters") << "abcdefghij" << 10 << 2 << 5 << "abcdefghij";
    // A cut keeps maxCharacters - 1 characters and adds the ellipsis, so the result never exceeds
    // maxCharacters.
    QTest::newRow("one character more") << "abcdefghijk" << 10 << 3 << 5 << "abcdefghi" + ellipsis;
    QTest::newRow("lines within the bound") << "a\nb\nc" << 10 << 3 << 5 << "a\nb\nc";
    // Beyond maxLines, the text ends after the last allowed line, with the ellipsis in place of
    // its line break.
    QTest::newRow("one line more") << "a\nb\nc\nd" << 10 << 3 << 5 << "a\nb\nc" + ellipsis;
    QTest::newRow("empty lines count") << "\n\n\n\n\n" << 10 << 3 << 5 << ellipsis;
    // A 12-character line at lineLength 5 takes 3 lines, so with maxLines 2 it is cut to 9
    // characters plus the ellipsis, filling 10.
    QTest::newRow("long line counts as its wrapped lines") << "abcdefghijkl\nx" << 20 << 2 << 5
                                                            << "abcdefghi" + ellipsis;
    // Ten characters fill two lines of 5 exactly, so nothing is cut.
    QTest::newRow("wrapped lines exactly fill") << "abcdefghij" << 20 << 2 << 5 << "abcdefghij";
    QTest::newRow("empty") << "" << 10 << 2 << 5 << "";
    // Keeping 9 characters would end on the high surrogate at index 8, so the cut falls before it:
    // 8 characters plus the ellipsis.
    QTest::newRow("surrogate pair not split")
        << QString("abcdefgh") + QChar(0xD83D) + QChar(0xDE00) + "xyz" << 10 << 3 << 5 << "abcdefgh" + ellipsis;
    QTest::newRow("100,000 line breaks") << QString(100000, '\n') << 2000 << 25 << 60 << ellipsis;
    // <br> counts as plain text, not as a line break: 25 lines of 60 allow 1500 characters, so the
    // text is cut to 1499 plus the ellipsis.
    QTest::newRow("100,000 <br>") << QString("<br>").repeated(100000) << 2000 << 25 << 60
                                  << QString("<br>").repeated(375).left(1499) + ellipsis;
}

void tst_UpdateChecker::cutsOfferText()
{
    QFETCH(QString, text);
    QFETCH(int, maxCharacters);
    QFETCH(int, maxLines);
    QFETCH(int, lineLength);
    QFETCH(QString, cut);

    QCOMPARE(OfferText::cut(text, maxCharacters, maxLines, lineLength), cut);
}

void tst_UpdateChecker::boxStaysWithinTheScreen_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("titleLength");
    QTest::addColumn<int>("infoLength");
    QTest::addColumn<int>("notesLength");

    const QByteArray word = "Faster ";
    // A 900 kB title is cut to 200 characters.
    QTest::newRow("900 kB title") << R"({"Version":2,"Title":")" + QByteArray(900000, 'x') + "\"}" << 200 << -1 << 0;
    QTest::newRow("900 kB of words in the info") << R"({"Version":2,"Info":")" + word.repeated(130000) + "\"}"
                                                 << -1 << 2000 << 0;
    // Texts made only of line breaks are cut to the ellipsis alone, one character each.
    QTest::newRow("100,000 line breaks in every text")
        << R"({"Version":2,"Title":")" + QByteArray("\\n").repeated(100000) + R"(","Info":")"
               + QByteArray("\\n").repeated(100000) + R"(","ReleaseNotes":")" + QByteArray("\\n").repeated(100000)
               + "\"}"
        << 1 << 1 << 1;
    // Each 61-character line needs two lines of 60, so the line bound cuts the 62000-character
    // info to at most 1500.
    QTest::newRow("lines just too long in the info")
        << R"({"Version":2,"Info":")" + (QByteArray(61, 'y') + "\\n").repeated(1000) + "\"}" << -1 << 1500 << 0;
    QTest::newRow("900 kB notes") << R"({"Version":2,"ReleaseNotes":")" + word.repeated(130000) + "\"}" << -1 << -1
                                  << 20000;
}

void tst_UpdateChecker::boxStaysWithinTheScreen()
{
    QFETCH(QByteArray, entry);
    QFETCH(int, titleLength); // -1: the default text
    QFETCH(int, infoLength);  // -1: the default text, else at most this long
    QFETCH(int, notesLength); // at most this long

    QVERIFY(offerOnce(entry));
    const ShownBox &box = shown.first();
    // -1 means the field was absent, so the default text shows; the default info uses the version
    // as given, "2".
    if (titleLength < 0)
        QCOMPARE(box.text, defaultTitle);
    else
        QCOMPARE(box.text.size(), titleLength);
    if (infoLength < 0)
        QCOMPARE(box.informativeText, defaultInfo("2"));
    else
        QVERIFY2(box.informativeText.size() <= infoLength, qPrintable(QString::number(box.informativeText.size())));
    QVERIFY(box.detailedText.size() <= notesLength);
    // availableGeometry leaves out the desktop's panels; the framed box must fit inside it.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    QVERIFY2(box.size.width() <= screen.width() && box.size.height() <= screen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(box.size.width()).arg(box.size.height())));
}

void tst_UpdateChecker::futureLastAnswerCountsAsNow()
{
    // A time far ahead of any clock.
    QSettings().setValue(UpdateChecker::lastUpdateMessageKey, QDateTime(QDate(3000, 1, 1), QTime(12, 0)));
    server.setResponse(200, R"({"k":{"Version":"2.0"}})");
    check(QStringLiteral("Remind me later"));
    if (QTest::currentTestFailed())
        return;
    // Quiet for now, but from now on only.
    QVERIFY(shown.isEmpty());
    // The stored time was moved back to the time of the check.
    const QDateTime stored = QSettings().value(UpdateChecker::lastUpdateMessageKey).toDateTime();
    QVERIFY2(stored >= checkStarted.addMSecs(-1000) && stored <= checkFinished.addMSecs(1000),
             qPrintable(stored.toString(Qt::ISODate)));
}

void tst_UpdateChecker::ignoredKeysAreBounded_data()
{
    QTest::addColumn<QStringList>("ignoredKeys");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("after");

    // 64 keys, "0" to "63", fill the store exactly.
    QStringList sixtyFour;
    for (int i = 0; i < 64; ++i)
        sixtyFour.append(QString::number(i));
    const QString long300 = QString(300, 'k');
    QTest::newRow("first key") << QStringList() << "a" << QStringList{"a"};
    QTest::newRow("appended") << QStringList{"a"} << "b" << QStringList{"a", "b"};
    // Keys are cut to 256 characters, both the new key and those already stored.
    QTest::newRow("long key stored cut") << QStringList() << long300 << QStringList{QString(256, 'k')};
    QTest::newRow("long stored keys cut") << QStringList{long300} << "b" << QStringList{QString(256, 'k'), "b"};
    // Beyond 64, the oldest key is dropped: with 64 stored, "0" goes and "new" becomes the 64th.
    QTest::newRow("oldest dropped beyond 64") << sixtyFour << "new" << sixtyFour.mid(1) + QStringList{"new"};
    // Of 128 stored, only the last 63 remain before the new key.
    QTest::newRow("a store far beyond 64") << sixtyFour + sixtyFour << "new" << sixtyFour.mid(1) + QStringList{"new"};
}

void tst_UpdateChecker::ignoredKeysAreBounded()
{
    QFETCH(QStringList, ignoredKeys);
    QFETCH(QString, key);
    QFETCH(QStringList, after);

    QCOMPARE(UpdateChecker::ignoredKeysAfter(ignoredKeys, key), after);
}

void tst_UpdateChecker::ignoredLongKeyStaysIgnored()
{
    // 900000 characters, far beyond the 256 that are kept.
    const QByteArray key(900000, 'k');
    server.setResponse(200, "{\"" + key + R"(":{"Version":"2.0"}})");
    check(QStringLiteral("Ignore"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(shown.size(), 1);
    // The ignore list holds the key cut to 256 characters.
    QCOMPARE(QSettings().value(UpdateChecker::ignoredKeysKey).toStringList(), QStringList{QString(256, 'k')});
    // Compared as stored, the key is not offered again.
    check(QStringLiteral("Ignore"));
    QVERIFY(shown.isEmpty());
    QCOMPARE(QSettings().value(UpdateChecker::ignoredKeysKey).toStringList(), QStringList{QString(256, 'k')});
}

// QTEST_MAIN creates a QApplication, which the message boxes need.
QTEST_MAIN(tst_UpdateChecker)
#include "tst_updatechecker.moc"
