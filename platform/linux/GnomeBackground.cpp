/*
 * Converts between Qt strings and the quoted text form that gsettings prints and reads, tells from
 * XDG_CURRENT_DESKTOP whether a desktop belongs to GNOME's family, and turns a background key's
 * URI into a local path. quotedValue and quotedList build values to pass to gsettings set.
 * unquotedList finds each quoted element with a regular expression and hands it to unquotedValue,
 * which strips the quotes and undoes escapes. Every function is static and none shares state.
 */
#include "GnomeBackground.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

bool GnomeBackground::isGnomeFamily(const QString &currentDesktop)
{
    // A colon-separated list such as "ubuntu:GNOME", "Budgie:GNOME" or
    // "GNOME-Flashback:GNOME".
    static const QStringList family = {QStringLiteral("Unity"), QStringLiteral("Budgie"),
                                       QStringLiteral("Pantheon")};
    // Empty parts are skipped, so "ubuntu:GNOME" gives ["ubuntu", "GNOME"], and an empty value
    // gives no names and false.
    const QStringList names = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        // A substring test, so "GNOME-Flashback" matches as well as "GNOME".
        if (name.contains(QLatin1String("GNOME"), Qt::CaseInsensitive)
            || family.contains(name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString GnomeBackground::quotedValue(const QString &text)
{
    QString quoted = QStringLiteral("'");
    for (const QChar c : text) {
        // Only backslash and the single quote are escaped: it's becomes 'it\'s'. Every other
        // character, a newline included, passes as it is.
        if (c == QLatin1Char('\\') || c == QLatin1Char('\''))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('\'');
}

QString GnomeBackground::quotedList(const QStringList &texts)
{
    QStringList quoted;
    for (const QString &text : texts)
        quoted.append(quotedValue(text));
    // An empty list gives "[]".
    return QLatin1Char('[') + quoted.join(QLatin1String(", ")) + QLatin1Char(']');
}

QStringList GnomeBackground::unquotedList(const QString &value)
{
    // gsettings quotes a string that holds a single quote with double quotes.
    static const QRegularExpression element(QStringLiteral(R"('(?:[^'\\]|\\.)*'|"(?:[^"\\]|\\.)*")"));
    QStringList texts;
    // Each match is one element. Brackets, commas and a type prefix outside quotes are skipped, so
    // "@as []" or an empty output gives an empty list.
    QRegularExpressionMatchIterator elements = element.globalMatch(value);
    while (elements.hasNext())
        texts.append(unquotedValue(elements.next().captured()));
    return texts;
}

QString GnomeBackground::unquotedValue(const QString &value)
{
    // Too short to hold two quotes. The empty result cannot be told apart from an empty quoted
    // string.
    if (value.size() < 2)
        return QString();
    const QChar quote = value.at(0);
    // The value must open and close with the same quote character, else the result is empty.
    if ((quote != QLatin1Char('\'') && quote != QLatin1Char('"')) || !value.endsWith(quote))
        return QString();
    QString text;
    for (int i = 1; i < value.size() - 1; ++i) {
        QChar c = value.at(i);
        // A backslash that is the last character before the closing quote has nothing to escape
        // and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 >= value.size() - 1) {
            text += c;
            continue;
        }
        c = value.at(++i);
        switch (c.unicode()) {
        case 'n': text += QLatin1Char('\n'); break;
        case 't': text += QLatin1Char('\t'); break;
        case 'r': text += QLatin1Char('\r'); break;
        case 'f': text += QLatin1Char('\f'); break;
        case 'v': text += QLatin1Char('\v'); break;
        case 'a': text += QLatin1Char('\a'); break;
        case 'b': text += QLatin1Char('\b'); break;
        case 'u':
        case 'U': {
            const int digits = c == QLatin1Char('u') ? 4 : 8;
            bool ok = false;
            const uint code = value.mid(i + 1, digits).toUInt(&ok, 16);
            if (ok && i + digits < value.size() - 1) {
                const char32_t character = code;
                text += QString::fromUcs4(&character, 1);
                i += digits;
            } else {
                // Bad or missing digits keep the letter alone; any digits that follow are copied
                // as plain characters.
                text += c;
            }
            break;
        }
        default: text += c;   // \\, \' and \" stand for themselves
        }
    }
    return text;
}

QString GnomeBackground::pathFromUri(const QString &uri)
{
    QUrl url(uri, QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile()) {
        // Qt makes a host part a network path; for GLib "localhost" is this machine.
        if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            url.setHost(QString());
        return url.host().isEmpty() ? url.toLocalFile() : QString();
    }
    // Older settings hold a plain path.
    if (uri.startsWith(QLatin1Char('/')))
        return uri;
    // A relative path or another scheme gives empty.
    return QString();
}
