// Fonts and colours as the definitions give them, on the fonts this machine has.
#include "Controls.h"

#include <QFontDatabase>

namespace forms {

static QString installedFamily(const QString &name)
{
    static QHash<QString, QString> chosen;
    auto it = chosen.constFind(name);
    if (it != chosen.constEnd())
        return *it;
    QStringList candidates{name};
    if (name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        candidates << QStringLiteral("Liberation Sans") << QStringLiteral("DejaVu Sans");
    else if (name.compare(QLatin1String("Comic Sans MS"), Qt::CaseInsensitive) == 0)
        candidates << QStringLiteral("Comic Neue") << QStringLiteral("DejaVu Sans");
    const QStringList families = QFontDatabase::families();
    QString result = name;
    for (const QString &c : candidates) {
        if (families.contains(c, Qt::CaseInsensitive)) {
            result = c;
            break;
        }
    }
    chosen.insert(name, result);
    return result;
}

// Liberation Sans stands in for "MS Sans Serif", the bitmap font the windows were laid out with (its 8, 10
// and 12 point sizes are 11, 13 and 16 pixels here). Against that font's character widths, which give
// the stored width of every caption that sizes itself to the pixel, Liberation Sans sets regular English
// text wider at 11 and 16 pixels and about as wide at 13: over 1,270 English lines the 99th percentile
// of the width ratio is 1.059, 1.014 and 1.029. At those sizes it is condensed by that much, so that
// text sized for the bitmap font fits; bold (narrower than the bitmap font's) and other sizes are left
// as they are. Text is never widened.
static int standInStretch(const QString &requested, const QString &family, int pixelSize, bool bold)
{
    if (bold || family.compare(QLatin1String("Liberation Sans"), Qt::CaseInsensitive) != 0
        || requested.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) != 0)
        return 100;
    switch (pixelSize) {
    case 11: return 94;
    case 13: return 98;
    case 16: return 97;
    default: return 100;
    }
}

QFont makeFont(const FontDef &font)
{
    const QString family = installedFamily(font.name);
    QFont f(family);
    // Points at 96 dots per inch, whatever the screen reports: the windows are laid out in pixels.
    const int pixels = std::max(1, qRound(font.size * 96.0 / 72.0));
    f.setPixelSize(pixels);
    if (const int stretch = standInStretch(font.name, family, pixels, font.bold); stretch != 100)
        f.setStretch(stretch);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikethrough);
    return f;
}

QColor resolveColor(ColorValue c, const QPalette &pal)
{
    if (!c.isSystem())
        return c.rgb();
    switch (c.systemIndex()) {
    case 5: return pal.color(QPalette::Base);           // window background
    case 8: return pal.color(QPalette::Text);           // window text
    case 15: return pal.color(QPalette::Button);        // button face
    case 18: return pal.color(QPalette::ButtonText);    // button text
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    default: return pal.color(QPalette::Window);
    }
}

}  // namespace forms
