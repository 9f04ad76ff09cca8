/*
 * Installs the program's own GNOME Shell extension, enables it, and tells the user once what keeps
 * it from running. offer() asks the running shell over D-Bus for its version and picks the
 * matching folder of the program directory. It copies that folder's files into the user's
 * extension directory, then reads and writes org.gnome.shell's keys through gsettings. It then
 * asks the shell for the extension's state and maps that state to a notice. The last notice shown
 * is recorded in a file in the app data directory, so it is not repeated until the record is
 * removed.
 */
#include "GnomeShellExtension.h"

#include "DesktopNotification.h"
#include "DesktopTool.h"
#include "FileContentSave.h"
#include "GnomeBackground.h"
#include "OwnFile.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString uuid = QStringLiteral(ZINTELLO_GNOME_SHELL_EXTENSION_UUID);
// The shell's ExtensionState values for an extension that cannot run.
const int errorState = 3;
const int outOfDateState = 4;
// Each blocking call to the shell waits at most this long, so a stuck shell cannot hold the
// program longer.
const int dbusTimeoutMs = 3000;

QDBusMessage shellCall(const QString &interface, const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"),
                                                       QStringLiteral("/org/gnome/Shell"), interface, method);
    call.setArguments(arguments);
    // A failed or timed-out call comes back as an error message, which both callers treat as
    // unknown.
    return QDBusConnection::sessionBus().call(call, QDBus::Block, dbusTimeoutMs);
}

QString shellVersion()
{
    const QDBusMessage reply = shellCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                         {QStringLiteral("org.gnome.Shell"), QStringLiteral("ShellVersion")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QString();
    // Properties.Get wraps the value in a variant, so it is unwrapped twice to reach the string,
    // such as "46.2".
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
}

int shellState()
{
    const QDBusMessage reply = shellCall(QStringLiteral("org.gnome.Shell.Extensions"),
                                         QStringLiteral("GetExtensionInfo"), {uuid});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return -1;
    const QVariantMap info = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    // The value is -1 when the call fails or the map has no state; noticeFor reads this as the
    // extension not being loaded yet.
    return info.contains(QStringLiteral("state")) ? info.value(QStringLiteral("state")).toInt() : -1;
}

// Copies the form's files where the shell looks for the user's extensions.
void install(const QString &formDirectory)
{
    const QString target = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/gnome-shell/extensions/") + uuid;
    QDir().mkpath(target);
    // Only plain files of the form's folder are copied, not subfolders. A file that cannot be
    // opened is skipped without notice.
    const QStringList files = QDir(formDirectory).entryList(QDir::Files);
    for (const QString &name : files) {
        QFile source(formDirectory + QLatin1Char('/') + name);
        if (source.open(QIODevice::ReadOnly))
            FileContentSave::replace(target + QLatin1Char('/') + name, source.readAll());
    }
}

QString shellSetting(const QString &key)
{
    // The text gsettings prints, such as "true" or "['a@b', 'c@d']"; the checks below compare
    // against that printed form.
    return DesktopTool::output(QStringLiteral("gsettings"), {QStringLiteral("get"), QStringLiteral("org.gnome.shell"), key});
}

// Whether the user switched it or all extensions off; lists it among the
// enabled extensions otherwise.
bool switchedOffOrEnable()
{
    // These are tested before anything is written, so the user's own switch-off is never undone
    // here.
    if (shellSetting(QStringLiteral("disable-user-extensions")) == QLatin1String("true")
        || GnomeBackground::unquotedList(shellSetting(QStringLiteral("disabled-extensions"))).contains(uuid))
        return true;
    QStringList enabled = GnomeBackground::unquotedList(shellSetting(QStringLiteral("enabled-extensions")));
    if (!enabled.contains(uuid)) {
        // Existing entries keep their order; the uuid is added at the end, and nothing is written
        // when it is already listed.
        enabled.append(uuid);
        DesktopTool::run(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.shell"),
                                                       QStringLiteral("enabled-extensions"),
                                                       GnomeBackground::quotedList(enabled)});
    }
    return false;
}

QString noticeText(GnomeShellExtension::Notice notice)
{
    switch (notice) {
    case GnomeShellExtension::LogInNeeded:
        return QCoreApplication::translate("GnomeShellExtension",
            "ZINTELLO has added its extension to GNOME Shell, which lets clicks on the live desktop reach "
            "GNOME's desktop menu. It starts with your next log-in; until then the live desktop takes the clicks.");
    case GnomeShellExtension::SwitchedOff:
        return QCoreApplication::translate("GnomeShellExtension",
            "ZINTELLO's extension for GNOME Shell is switched off, so clicks on the live desktop do not reach "
            "GNOME's desktop menu. Switch on \"ZINTELLO desktop\" in the Extensions app to bring them back.");
    case GnomeShellExtension::Failed:
        return QCoreApplication::translate("GnomeShellExtension",
            "GNOME Shell could not start ZINTELLO's extension, so clicks on the live desktop do not reach "
            "GNOME's desktop menu.");
    // NoNotice has no text.
    case GnomeShellExtension::NoNotice:
        break;
    }
    return QString();
}

// Tells each notice once: the one told last is kept until the extension runs.
void tellOnce(GnomeShellExtension::Notice notice)
{
    const QString dataDirectory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString toldPath = dataDirectory + QStringLiteral("/gnome-shell-extension-notice");
    if (notice == GnomeShellExtension::NoNotice) {
        // The extension runs, so the record goes and any later problem is told again.
        QFile::remove(toldPath);
        return;
    }
    // The notice is stored as its enum number, for example SwitchedOff as "2".
    const QByteArray told = QByteArray::number(notice);
    QFile toldFile(toldPath);
    // The same notice has already been told, so nothing is shown. OwnFile refuses a pipe or device
    // there instead of waiting on it.
    if (OwnFile::openForReading(toldFile) && toldFile.readAll() == told)
        return;
    QDir().mkpath(dataDirectory);
    // The notification shows only after the record is saved; a record that cannot be saved would
    // otherwise let the notice reappear each time.
    if (FileContentSave::replace(toldPath, told))
        DesktopNotification::show(QStringLiteral("ZINTELLO"), noticeText(notice));
}

} // namespace

QString GnomeShellExtension::formFor(const QString &shellVersion)
{
    bool isNumber = false;
    // The number before the first dot: "43.9" gives 43. An empty version, from a failed D-Bus
    // call, is not a number and gives empty.
    const int major = shellVersion.section(QLatin1Char('.'), 0, 0).toInt(&isNumber);
    if (!isNumber || major < 43)
        return QString();
    // Versions 43 and 44 give "legacy"; 45 and later give "modules".
    return major < 45 ? QStringLiteral("legacy") : QStringLiteral("modules");
}

GnomeShellExtension::Notice GnomeShellExtension::noticeFor(bool switchedOff, int shellState)
{
    // A user's switch-off wins over any state; then comes an unknown state, then the two failure
    // states. Every other state needs no notice.
    if (switchedOff)
        return SwitchedOff;
    if (shellState == -1)
        return LogInNeeded;
    if (shellState == errorState || shellState == outOfDateState)
        return Failed;
    return NoNotice;
}

void GnomeShellExtension::offer(const QString &programDirectory)
{
    const QString form = formFor(shellVersion());
    const QString formDirectory = programDirectory + QStringLiteral("/gnome-shell-extension/") + form;
    // With no known form, or no folder for it, nothing is installed and no notice is told.
    if (form.isEmpty() || !QFileInfo::exists(formDirectory))
        return;
    install(formDirectory);
    const bool switchedOff = switchedOffOrEnable();
    // The state is asked only after the files are in place and the list is updated.
    tellOnce(noticeFor(switchedOff, shellState()));
}
