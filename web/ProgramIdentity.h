#ifndef PROGRAMIDENTITY_H
#define PROGRAMIDENTITY_H

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

// Who the programs are to Qt. The organisation and the application name place
// each program's settings store; the two programs share the organisation.
// Header-only, so that tests reading a program's store need no library.
class ProgramIdentity
{
public:
    static QString organisationName() { return QStringLiteral("Morvaleen"); }
    static QString organisationDomain() { return QStringLiteral("morvaleen.de"); }

    // The launcher that the programs are installed with (zintello.desktop).
    static QString desktopFileName() { return QStringLiteral("zintello"); }

    // Names this process; every settings store opened afterwards is the named program's.
    static void apply(const QString &applicationName)
    {
        QCoreApplication::setOrganizationName(organisationName());
        QCoreApplication::setOrganizationDomain(organisationDomain());
        QCoreApplication::setApplicationName(applicationName);
        // Shells find the icon and name of a window by its Wayland app id, which
        // Qt would otherwise make up from the domain and the application name.
        QGuiApplication::setDesktopFileName(desktopFileName());
    }

private:
    ProgramIdentity() = delete;
};

#endif
