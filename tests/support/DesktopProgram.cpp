/*
 * Test-side handle on the built desktop program. It is either the build directory itself or a
 * private copy in a temporary directory. From it, tests start processes and look for the program's
 * windows, tray icon, settings file and running marker. Processes from start() belong to the
 * object and are killed and deleted when it goes away, while runToEnd runs one process to its end
 * by itself. start() may bind a certificate directory over /etc/ssl/certs in a private mount
 * namespace, and the move constructor hands ownership over so that only one object frees anything.
 */
#include "DesktopProgram.h"

#include "DesktopProgramSettings.h"
#include "OfflineNetwork.h"
#include "ProgramIdentity.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

DesktopProgram::DesktopProgram()
    : dir(TestEnvironment::programDir())
{
}

// Copies the binary and every file under html/ into ownDir, and links Wallpapers to the build's
// directory. From here on, the object owns ownDir and deletes it in the destructor.
DesktopProgram::DesktopProgram(QTemporaryDir *ownDir)
    : ownDir(ownDir)
    , dir(ownDir->path())
{
    const QString built = TestEnvironment::programDir();
    QFile::copy(built + QStringLiteral("/zintello"), dir + QStringLiteral("/zintello"));
    // Copies, not links: the pages may read only what lies below html/ itself.
    const QDir pages(built + QStringLiteral("/html"));
    QDirIterator page(pages.path(), QDir::Files, QDirIterator::Subdirectories);
    while (page.hasNext()) {
        // relativeFilePath keeps the subdirectory layout, so a build file at html/a/b.css lands at
        // <dir>/html/a/b.css. Each parent is made first, because QFile::copy creates no
        // directories.
        const QString copy = dir + QStringLiteral("/html/") + pages.relativeFilePath(page.next());
        QDir().mkpath(QFileInfo(copy).path());
        QFile::copy(page.filePath(), copy);
    }
    QFile::link(built + QStringLiteral("/Wallpapers"), dir + QStringLiteral("/Wallpapers"));
}

DesktopProgram DesktopProgram::inTemporaryDirectory(const QString &namePattern)
{
    // QTemporaryDir uses a trailing XXXXXX in the pattern as its random part and appends one
    // otherwise. The returned object owns the new directory.
    return DesktopProgram(new QTemporaryDir(QDir::tempPath() + QLatin1Char('/') + namePattern));
}

// The pointer and list are copied, then cleared in other, so that the moved-from object's
// destructor neither kills these processes nor deletes the directory a second time.
DesktopProgram::DesktopProgram(DesktopProgram &&other)
    : ownDir(other.ownDir)
    , dir(other.dir)
    , certificateDirectory(other.certificateDirectory)
    , processes(other.processes)
{
    other.ownDir = nullptr;
    other.processes.clear();
}

DesktopProgram::~DesktopProgram()
{
    // A process still running is killed rather than terminated and given 5 seconds before its
    // QProcess is deleted. The temporary directory, and with it the copy of the program, goes
    // last.
    for (QProcess *process : qAsConst(processes)) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
        delete process;
    }
    delete ownDir;
}

void DesktopProgram::writePage(const QString &name, const QByteArray &content) const
{
    QFile page(dir + QStringLiteral("/html/") + name);
    // The old file is removed first, so the page is written as a new file in its place.
    page.remove();
    page.open(QIODevice::WriteOnly);
    page.write(content);
}

QString DesktopProgram::programDir() const
{
    return dir;
}

QString DesktopProgram::programFile() const
{
    return dir + QStringLiteral("/zintello");
}

void DesktopProgram::useCertificateDirectory(const QString &directory)
{
    certificateDirectory = directory;
}

QProcess &DesktopProgram::start(const QStringList &arguments, QProcess::ProcessChannelMode output)
{
    auto *process = new QProcess;
    process->setProcessEnvironment(OfflineNetwork::environment());
    process->setProcessChannelMode(output);
    if (certificateDirectory.isEmpty()) {
        process->start(programFile(), arguments);
    } else {
        // unshare and the shell each run the next program in their own place,
        // so the process is the program itself.
        process->start(QStringLiteral("unshare"),
                       QStringList{QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                                   QStringLiteral("sh"), QStringLiteral("-c"),
                                   QStringLiteral("mount --bind \"$0\" /etc/ssl/certs && exec \"$@\""),
                                   certificateDirectory, programFile()}
                           + arguments);
    }
    // Waits for the start so that the caller can use the process at once. The QProcess is kept for
    // the destructor even if the start failed.
    process->waitForStarted();
    processes.append(process);
    return *process;
}

int DesktopProgram::runToEnd(const QStringList &arguments, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(OfflineNetwork::environment());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(programFile(), arguments);
    // Returns the exit code on a normal exit, -1 on a crash, and -2 when timeoutMs passes, after
    // killing the process and waiting for it. Unlike start(), it ignores the certificate
    // directory.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -2;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

namespace {
// Anchored at both ends, so a longer title that merely contains these words does not count.
const QString settingsTitle = QStringLiteral("^ZINTELLO Settings$");
const int appearanceTimeout = 30000;
}

X11Desktop::WindowId DesktopProgram::waitForTrayIcon()
{
    X11Desktop::WindowId icon = 0;
    // The assignment inside the predicate keeps the last id looked up. If 30 seconds pass without
    // one, 0 is returned.
    TestEnvironment::waitFor([&] { return (icon = X11Desktop::trayIcon(QStringLiteral("Zintello"))) != 0; },
                             appearanceTimeout);
    return icon;
}

bool DesktopProgram::settingsWindowVisible()
{
    return !X11Desktop::visibleWindows(settingsTitle).isEmpty();
}

X11Desktop::WindowId DesktopProgram::waitForSettingsWindow()
{
    TestEnvironment::waitFor(settingsWindowVisible, appearanceTimeout);
    // The windows are listed again after the wait, so a timeout gives an empty list and 0. With
    // several matches the first one is taken.
    const auto windows = X11Desktop::visibleWindows(settingsTitle);
    return windows.isEmpty() ? 0 : windows.first();
}

QString DesktopProgram::settingsFile()
{
    // Builds <generic config>/<organisation>/<application>.conf. setting() reads this path and
    // clearSettings() removes it, so both work on one file.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QLatin1Char('/') + ProgramIdentity::organisationName() + QLatin1Char('/')
            + DesktopProgramSettings::applicationName + QStringLiteral(".conf");
}

QVariant DesktopProgram::setting(const QString &key)
{
    // A new QSettings for each call reads the file as it is now, so values the program has written
    // since the last call are seen.
    return QSettings(settingsFile(), QSettings::IniFormat).value(key);
}

void DesktopProgram::clearSettings()
{
    QFile::remove(settingsFile());
}

QString DesktopProgram::runningMarkerFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
            + QStringLiteral("/de.morvaleen.zintello.innoMutex");
}

bool DesktopProgram::runningMarkerHeld()
{
    // What an installer script does.
    QProcess flock;
    // With -n, flock fails at once instead of waiting when another process holds the lock, so a
    // non-zero exit is taken to mean the marker is held.
    flock.start(QStringLiteral("flock"), {QStringLiteral("-n"), runningMarkerFile(), QStringLiteral("true")});
    flock.waitForFinished();
    return flock.exitCode() != 0;
}
