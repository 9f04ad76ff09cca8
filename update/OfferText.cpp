#include "OfferText.h"

QString OfferText::cut(const QString &text, int maxCharacters, int maxLines, int lineLength)
{
    // Where the text must end to keep within the lines; only as much of the
    // text is looked at as can be kept.
    int end = 0;
    int lines = 0;
    while (end < text.size() && end <= maxCharacters) {
        int lineEnd = text.indexOf(QLatin1Char('\n'), end);
        if (lineEnd < 0)
            lineEnd = text.size();
        const int wrapped = qMax(1, (lineEnd - end + lineLength - 1) / lineLength);
        if (lines + wrapped > maxLines) {
            end += (maxLines - lines) * lineLength;
            break;
        }
        lines += wrapped;
        end = lineEnd + 1;
    }
    if (end >= text.size() && text.size() <= maxCharacters)
        return text;

    const QChar ellipsis(0x2026);
    QString kept = text.left(qMax(0, qMin(end, maxCharacters) - 1));
    // A line break or half of a surrogate pair just before the ellipsis would
    // put it on a line of its own or make an invalid character.
    while (!kept.isEmpty() && (kept.endsWith(QLatin1Char('\n')) || kept.at(kept.size() - 1).isHighSurrogate()))
        kept.chop(1);
    return kept + ellipsis;
}
