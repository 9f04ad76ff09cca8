#ifndef OFFERTEXT_H
#define OFFERTEXT_H

#include <QString>

// Text from the update manifest as the offer shows it: shortened so that
// whoever writes the manifest cannot make the message box larger than the
// screen or its layout take long.
class OfferText
{
public:
    // At most maxCharacters characters in at most maxLines lines, where a line
    // longer than lineLength counts as the lines it wraps into. A shortened text
    // ends in an ellipsis, within both bounds.
    static QString cut(const QString &text, int maxCharacters, int maxLines, int lineLength);

private:
    OfferText() = delete;
};

#endif
