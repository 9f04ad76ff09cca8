#ifndef UPDATECHECKER_H
#define UPDATECHECKER_H

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include "ZintelloVersion.h"

class QDateTime;
class QNetworkAccessManager;
class QNetworkReply;

// Asks the maker's web site whether a newer version exists and offers it in a
// message box with "Ignore", "Remind me later" and "Download...".
//
// The manifest is a JSON object whose member names are update keys and whose
// values describe one release each ("Version", "Title", "Info",
// "ReleaseNotes", "ActionUrl"). Only the greatest key that the user has not
// ignored is looked at. An ignored key joins "ignoredKeys" in the settings
// store; any other answer is stored as "lastUpdateMessage" and keeps the
// checker quiet for 36 hours. Failures are silent for the user.
//
// Whoever writes the manifest decides what the box says, so its texts are
// shown as plain text, shortened, and nothing in them is ever opened.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    static const QString manifestUrl;
    static const QString productSiteUrl;
    // Its entries in the program's settings store.
    static inline const QString ignoredKeysKey = QStringLiteral("ignoredKeys");
    static inline const QString lastUpdateMessageKey = QStringLiteral("lastUpdateMessage");
    // Versions up to a thousandth above this program's are not newer.
    static constexpr double versionThreshold = ZINTELLO_VERSION_NUMBER + 0.001;
    static const qint64 quietSeconds = 129600;
    static const int messageMinimumWidth = 500;
    // The most the box shows of the manifest's texts, in characters and in
    // lines; the informative text also gets at most half the screen's height.
    static const int maxTitleCharacters = 200;
    static const int maxTitleLines = 4;
    static const int maxInfoCharacters = 2000;
    static const int maxInfoLines = 25;
    static const int maxNotesCharacters = 20000;
    static const int maxNotesLines = 500;
    // What one line of the box holds at its minimum width, with room to spare
    // for lines broken between words.
    static const int charactersPerLine = 60;
    // An update key is stored no longer than this, and the newest so many
    // ignored keys are kept.
    static const int maxStoredKeyLength = 256;
    static const int maxIgnoredKeys = 64;
    // A manifest is a few hundred bytes; a larger body is not read.
    static const qint64 maxManifestSize = 1024 * 1024;

    explicit UpdateChecker(QObject *parent);

    // The key to offer, or empty text: the decision of a check, given the
    // manifest, the ignored keys, the time of the last answer and the time now.
    // Keys compare as stored; a last answer later than now counts as now.
    static QString selectUpdate(const QVariantMap &manifest, const QStringList &ignoredKeys,
                                const QDateTime &lastUpdateMessage, const QDateTime &now);

    // Whether a "Version" is newer than this program: a finite number above the threshold.
    static bool isNewer(const QVariant &version);

    // A key as "ignoredKeys" holds it, and the list once the key is ignored.
    static QString storedKey(const QString &key);
    static QStringList ignoredKeysAfter(const QStringList &ignoredKeys, const QString &key);

    // What "Download..." opens for a manifest entry.
    static QUrl downloadUrl(const QVariantMap &entry);

public slots:
    void checkForUpdates();

private slots:
    void replyFinished(QNetworkReply *reply);

private:
    QString selectUpdate(const QVariantMap &manifest) const;
    bool showUpdateMessage(const QVariantMap &entry);

    QNetworkAccessManager *networkManager;
};

#endif
