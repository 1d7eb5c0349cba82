#include "FontMatch.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QStringList>

namespace {

void InstallSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Faces of the original desktop, mapped by the toolkit's font matching.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), QStringList() << QStringLiteral("DejaVu Sans")
                                                                              << QStringLiteral("Liberation Sans")
                                                                              << QStringLiteral("Sans Serif"));
    const QStringList ming = QStringList() << QStringLiteral("AR PL UMing TW") << QStringLiteral("AR PL UMing TW MBE")
                                           << QStringLiteral("AR PL UMing HK") << QStringLiteral("Serif");
    QFont::insertSubstitutions(QString::fromUtf8("新細明體"), ming);
    QFont::insertSubstitutions(QString::fromUtf8("細明體"), ming);
}

// The installed family a font name matches. Matching a name the system
// lacks walks the fallback lists each time, so it is done once per name.
QString InstalledFamily(const std::string& name)
{
    static QHash<QString, QString> matched;
    QString key = QString::fromStdString(name);
    auto it = matched.constFind(key);
    if (it != matched.constEnd())
        return it.value();
    InstallSubstitutions();
    QString family = QFontInfo(QFont(key)).family();
    if (family.isEmpty())
        family = key;
    matched.insert(key, family);
    return family;
}

} // namespace

QFont ToQFont(const TFont& font)
{
    QFont result(InstalledFamily(font.Name()));
    if (font.Height() < 0)
        result.setPixelSize(-font.Height());
    else if (font.Height() > 0)
        result.setPixelSize(std::max(1, font.Height() * 3 / 4));
    result.setBold(font.Style() & fsBold);
    result.setItalic(font.Style() & fsItalic);
    result.setUnderline(font.Style() & fsUnderline);
    result.setStrikeOut(font.Style() & fsStrikeOut);
    return result;
}
