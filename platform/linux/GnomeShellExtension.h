#ifndef GNOMESHELLEXTENSION_H
#define GNOMESHELLEXTENSION_H

#include <QString>

// ZINTELLO's own GNOME Shell extension, which lets clicks on the desktop
// windows reach the shell's desktop beneath them. The program directory holds
// it in one form for each kind of extension GNOME Shell loads; it is installed
// for the user, and enabled unless the user switched it off. A shell loads an
// extension it did not know only at the next log-in.
class GnomeShellExtension
{
public:
    // What the user has to learn about it.
    enum Notice { NoNotice, LogInNeeded, SwitchedOff, Failed };

    // Installs it for the running shell, enables it, and tells the user once
    // what is missing while it does not run.
    static void offer(const QString &programDirectory);

    // The form for a shell version ("43.9", "48.2"): the folder of the program
    // directory's gnome-shell-extension that holds it; empty when unknown.
    static QString formFor(const QString &shellVersion);
    // From whether the user switched it (or all extensions) off, and its state
    // as the shell reports it (-1: the shell does not know it). A state that
    // passes (being enabled after the program listed it) needs no notice.
    static Notice noticeFor(bool switchedOff, int shellState);

private:
    GnomeShellExtension() = delete;
};

#endif
