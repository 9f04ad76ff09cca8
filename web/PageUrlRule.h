#ifndef PAGEURLRULE_H
#define PAGEURLRULE_H

#include <QString>

class QUrl;

// What the programs' pages may load, whichever engine shows them: regular files
// below the program directory's html/ and Wallpapers/, nothing else. The pages
// are local files that anyone able to write the program directory could change;
// they need nothing more, so a hostile one can neither read the user's files
// nor send anything out.
class PageUrlRule
{
public:
    static bool mayLoad(const QUrl &url, const QString &programDir);

private:
    PageUrlRule() = delete;
};

#endif
