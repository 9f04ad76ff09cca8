/*
 * The screensaver's settings dialog shows settings.html from the html folder beside the program in
 * a confined web view, and keeps that page's cookies in a jar for the screensaver program.
 */
#include "ZintelloSaverSettings.h"
#include "ui_ZintelloSaverSettings.h"

#include "PageConfinement.h"
#include "SaveNetworkCookieJar.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QWebPage>

ZintelloSaverSettings::ZintelloSaverSettings(QWidget *parent)
    : QDialog(parent)
    , cookieJar(nullptr)
    , ui(new Ui::ZintelloSaverSettings)
{
    ui->setupUi(this);
    PageConfinement::apply(ui->settings->page());
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/html/settings.html");
    // Set on the view's network manager before the page loads, so the page's first cookies already
    // go into this jar.
    cookieJar = new SaveNetworkCookieJar(this, SaveNetworkCookieJar::ScreenSaverProgram);
    ui->settings->page()->networkAccessManager()->setCookieJar(cookieJar);
    // Replaces the form's remote address before the event loop gets to it.
    ui->settings->load(QUrl::fromLocalFile(path));
    ui->settings->reload();
}

ZintelloSaverSettings::~ZintelloSaverSettings()
{
    // The page's cookies are written out only here, when the dialog is destroyed.
    cookieJar->saveCookies();
    delete cookieJar;
    delete ui;
}
