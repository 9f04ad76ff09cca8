#ifndef OWNFILE_H
#define OWNFILE_H

class QFile;
class QString;

// The programs' own files (the settings store, the autostart entry, the
// wallpaper record, the own picture's files) are regular files. Anything else
// in their place would block the program in open() (a named pipe) or feed it
// without end (a device): such a file counts as one that can be neither read
// nor written, and no open waits for it.
class OwnFile
{
public:
    // Opens the file for reading: false, at once, when it is missing, cannot be
    // read or is no regular file (after symbolic links). Qt then knows the file
    // by its descriptor only: its fileName() is empty.
    static bool openForReading(QFile &file);
    // Whether something other than a regular file or a directory is there
    // (after symbolic links): a named pipe, a socket, a device.
    static bool isSpecial(const QString &path);

private:
    OwnFile() = delete;
};

#endif
