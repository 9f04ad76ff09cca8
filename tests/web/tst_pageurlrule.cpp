/*
 * Tests PageUrlRule::mayLoad against a real tree built in a temporary folder: a program directory
 * with pages, symbolic links, a folder and a named pipe, and a sibling "home" folder holding files
 * that should stay out of reach. initTestCase must run first to build the tree and set both folder
 * paths. mayLoad_data pairs URLs, written with PROGRAM and HOME placeholders, with the expected
 * answer. mayLoad swaps in the folders' file URLs before asking the rule.
 */
#include "PageUrlRule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>

// What a page may load: a program directory with pages, links and a pipe, and
// the user's own files beside it.
class tst_PageUrlRule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mayLoad_data();
    void mayLoad();

private:
    // Creates the parent folders, then a small non-empty file; a failed QVERIFY here returns only
    // from this helper, so initTestCase goes on and the failure still shows.
    void writeFile(const QString &path);

    // Removed with everything in it when the test object goes away, so the links and the pipe do
    // not outlive the run.
    QTemporaryDir root;
    QString programDir;
    QString outside;
};

void tst_PageUrlRule::writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("content\n");
}

void tst_PageUrlRule::initTestCase()
{
    QVERIFY(root.isValid());
    // A space and a non-ASCII letter make the folder's URL differ from its path, so the rule must
    // turn the URL back into the local path to find the files.
    programDir = root.filePath("program dir ä");
    outside = root.filePath("home");
    writeFile(programDir + "/html/index.html");
    writeFile(programDir + "/html/licences/GPL-3.0.txt");
    writeFile(programDir + "/translations/zintello_de.qm");
    writeFile(programDir + "/zintello");
    writeFile(outside + "/.ssh/id_rsa");
    writeFile(outside + "/Wallpapers/A_design_9.bmp");
    // An existing directory, so that the "a folder in html/" row is refused for not being a
    // regular file rather than for being missing.
    QVERIFY(QDir().mkpath(programDir + "/html/folder"));
    // The package keeps the bitmaps elsewhere and links their folder.
    QVERIFY(QFile::link(outside + "/Wallpapers", programDir + "/Wallpapers"));
    QVERIFY(QFile::link(outside + "/.ssh/id_rsa", programDir + "/html/key.txt"));
    QVERIFY(QFile::link(outside + "/.ssh", programDir + "/html/ssh"));
    QVERIFY(QFile::link(programDir + "/html/index.html", programDir + "/html/again.html"));
    QVERIFY(QFile::link("/dev/zero", programDir + "/html/zero.png"));
    // mkfifo returns 0 on success; the pipe exists but is not a regular file.
    QCOMPARE(::mkfifo(QFile::encodeName(programDir + "/html/pipe.png").constData(), 0600), 0);
}

void tst_PageUrlRule::mayLoad_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    // PROGRAM and HOME stand for the two folders as file URLs.
    QTest::newRow("a page in html/") << "PROGRAM/html/index.html" << true;
    QTest::newRow("with a query and an anchor") << "PROGRAM/html/index.html?x=1#top" << true;
    QTest::newRow("a file below a folder of html/") << "PROGRAM/html/licences/GPL-3.0.txt" << true;
    QTest::newRow("a bitmap through the linked Wallpapers/") << "PROGRAM/Wallpapers/A_design_9.bmp" << true;
    QTest::newRow("a link in html/ to a page in html/") << "PROGRAM/html/again.html" << true;
    QTest::newRow("a way out and back in") << "PROGRAM/html/../html/index.html" << true;
    QTest::newRow("the user's key") << "HOME/.ssh/id_rsa" << false;
    QTest::newRow("the system's users") << "file:///etc/passwd" << false;
    // Worked example: "program dir ä/html/../.." resolves to the temporary root, so this path
    // lands on home/.ssh/id_rsa.
    QTest::newRow("the way out with ..") << "PROGRAM/html/../../home/.ssh/id_rsa" << false;
    QTest::newRow("the way out with %2e%2e") << "PROGRAM/html/%2e%2e/%2e%2e/home/.ssh/id_rsa" << false;
    QTest::newRow("a link in html/ to the key") << "PROGRAM/html/key.txt" << false;
    QTest::newRow("through a linked folder in html/") << "PROGRAM/html/ssh/id_rsa" << false;
    QTest::newRow("the program itself") << "PROGRAM/zintello" << false;
    QTest::newRow("another folder of the program") << "PROGRAM/translations/zintello_de.qm" << false;
    QTest::newRow("html/ itself") << "PROGRAM/html" << false;
    QTest::newRow("a folder in html/") << "PROGRAM/html/folder/" << false;
    QTest::newRow("a named pipe in html/") << "PROGRAM/html/pipe.png" << false;
    QTest::newRow("a link in html/ to a device") << "PROGRAM/html/zero.png" << false;
    QTest::newRow("a file that is not there") << "PROGRAM/html/missing.html" << false;
    QTest::newRow("a file URL of another host") << "file://server/share/html/index.html" << false;
    QTest::newRow("a relative URL") << "html/index.html" << false;
    QTest::newRow("no URL") << "" << false;
    QTest::newRow("http") << "http://127.0.0.1:8080/?k=secret" << false;
    QTest::newRow("https") << "https://www.morvaleen.de/about.html" << false;
    QTest::newRow("ftp") << "ftp://127.0.0.1/x" << false;
    QTest::newRow("data") << "data:text/plain,x" << false;
    QTest::newRow("qrc") << "qrc:/images/icon.ico" << false;
    QTest::newRow("the file scheme in capitals") << "FILE:///etc/passwd" << false;
}

void tst_PageUrlRule::mayLoad()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    // Rows without a placeholder pass unchanged, so the empty URL reaches the rule as an invalid
    // QUrl.
    url.replace("PROGRAM", QUrl::fromLocalFile(programDir).toString());
    url.replace("HOME", QUrl::fromLocalFile(outside).toString());
    QCOMPARE(PageUrlRule::mayLoad(QUrl(url), programDir), allowed);
}

QTEST_GUILESS_MAIN(tst_PageUrlRule)
#include "tst_pageurlrule.moc"
