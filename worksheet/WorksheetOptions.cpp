/*
 * Reads a window definition's handler object into WorksheetOptions, starting from the defaults and
 * replacing only the fields that are present and valid; each bad or unknown field adds a message
 * instead. checkOptions reads the options again and, when the window renames its mark slots or
 * mark holders, checks that those names belong to controls of the right shape.
 */
#include "WorksheetOptions.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QMap>
#include <QSet>

namespace worksheet {

namespace {

struct Reader {
    const forms::FormDef &def;
    QStringList &errors;
    void error(const QString &what) { errors << QStringLiteral("%1: %2: handler: %3").arg(def.file, def.form, what); }

    // A control's name; `mayBeEmpty`: an empty text says the window has no such control.
    void name(const char *key, QString &out, bool mayBeEmpty = false)
    {
        // A missing key leaves the default; a key of the wrong type, or an empty name where none
        // is allowed, also leaves it, with an error.
        const QJsonValue v = def.handler.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isString())
            error(QStringLiteral("'%1' must be a text").arg(key));
        else if (v.toString().isEmpty() && !mayBeEmpty)
            error(QStringLiteral("'%1' must name a control").arg(key));
        else
            out = v.toString();
    }

    std::optional<forms::FontDef> font(const char *key)
    {
        const QJsonValue v = def.handler.value(QLatin1String(key));
        if (v.isUndefined())
            return std::nullopt;
        // A value that is not an object reads as an empty one, so it fails below on its empty
        // name.
        const QJsonObject o = v.toObject();
        forms::FontDef fontDef;
        fontDef.name = o.value(QLatin1String("name")).toString();
        fontDef.size = o.value(QLatin1String("size")).toDouble();
        fontDef.bold = o.value(QLatin1String("bold")).toBool();
        const QStringList keys = o.keys();
        const QSet<QString> fields(keys.begin(), keys.end());
        // A valid font needs a name, a size above zero, no keys beyond the three, and a boolean
        // for bold when bold is given; a missing bold reads as false.
        if (!v.isObject() || fontDef.name.isEmpty() || !(fontDef.size > 0) || !(fields - QSet<QString>{"name", "size", "bold"}).isEmpty()
            || (o.contains(QLatin1String("bold")) && !o.value(QLatin1String("bold")).isBool())) {
            error(QStringLiteral("'%1' must be a font: {\"name\": ..., \"size\": ...} and optionally \"bold\"").arg(key));
            return std::nullopt;
        }
        return fontDef;
    }

    std::optional<forms::ColorValue> color(const char *key)
    {
        const QJsonValue v = def.handler.value(QLatin1String(key));
        if (v.isUndefined())
            return std::nullopt;
        // A value that is not text is handed to parseColor as empty text; an error is added
        // whenever parseColor gives nothing.
        const auto c = forms::parseColor(v.toString());
        if (!c)
            error(QStringLiteral("'%1' must be a colour value").arg(key));
        return c;
    }
};

}  // namespace

OptionsRead readOptions(const forms::FormDef &def)
{
    OptionsRead r;
    WorksheetOptions &out = r.options;
    Reader read{def, r.errors};
    const QJsonObject &h = def.handler;
    static const QSet<QString> known = {"markSlots", "rightMark", "wrongMark", "lockBeforeSound", "hiddenLabel", "howToLine",
                                        "creditWords", "logo", "windowFont", "answerFont", "answerAlignment", "markSlotSize",
                                        "lineBackColor", "lineForeColor"};
    // Unknown fields are reported, but the known ones are still read.
    for (auto it = h.begin(); it != h.end(); ++it)
        if (!known.contains(it.key()))
            read.error(QStringLiteral("unknown field '%1'").arg(it.key()));

    read.name("markSlots", out.markSlots);
    read.name("rightMark", out.rightMark);
    read.name("wrongMark", out.wrongMark);
    // Only a JSON boolean is accepted; a number or a text here is an error, and the default stays.
    const QJsonValue lock = h.value(QLatin1String("lockBeforeSound"));
    if (lock.isBool())
        out.lockBeforeSound = lock.toBool();
    else if (!lock.isUndefined())
        read.error(QStringLiteral("'lockBeforeSound' must be true or false"));

    read.name("hiddenLabel", out.hiddenLabel);
    read.name("howToLine", out.howToLine);
    read.name("logo", out.logo, true);
    // An empty array clears the credit words, which makes checkSkeleton skip the credit labels;
    // two texts set them; anything else is an error.
    if (const QJsonValue v = h.value(QLatin1String("creditWords")); !v.isUndefined()) {
        const QJsonArray a = v.toArray();
        if (!v.isArray() || !(a.isEmpty() || (a.size() == 2 && a[0].isString() && a[1].isString())))
            read.error(QStringLiteral("'creditWords' must list the two labels \"Content\" and \"Code\", or none"));
        else
            out.creditWords = a.isEmpty() ? QStringList() : QStringList{a[0].toString(), a[1].toString()};
    }
    if (const auto f = read.font("windowFont"))
        out.windowFont = *f;
    // An absent or invalid field gives no answer font, which lets checkSkeleton accept either
    // common size.
    out.answerFont = read.font("answerFont");
    if (const QJsonValue v = h.value(QLatin1String("answerAlignment")); !v.isUndefined()) {
        // toInt(-1) yields -1 for anything but an integer, so 1, 2.5 and the text "2" are all
        // rejected.
        if (v.toInt(-1) != 0 && v.toInt(-1) != 2)
            read.error(QStringLiteral("'answerAlignment' must be 0 (left) or 2 (centred)"));
        else
            out.answerAlignment = v.toInt();
    }
    if (const QJsonValue v = h.value(QLatin1String("markSlotSize")); !v.isUndefined()) {
        const QJsonArray a = v.toArray();
        if (!v.isArray() || a.size() != 2 || a[0].toInt(-1) <= 0 || a[1].toInt(-1) <= 0)
            read.error(QStringLiteral("'markSlotSize' must be [width, height] in twips"));
        else
            out.markSlotSize = QSize(a[0].toInt(), a[1].toInt());
    }
    if (const auto c = read.color("lineBackColor"))
        out.lineBackColor = *c;
    // An absent or invalid field leaves no text colour, and the skeleton check then skips it.
    out.lineForeColor = read.color("lineForeColor");
    return r;
}

QStringList checkOptions(const forms::FormDef &def)
{
    const OptionsRead r = readOptions(def);
    QStringList out = r.errors;
    const WorksheetOptions &h = r.options;
    const WorksheetOptions common;
    // Example: a window that renames only wrongMark still has all three names checked below.
    if (h.markSlots == common.markSlots && h.rightMark == common.rightMark && h.wrongMark == common.wrongMark)
        return out;  // the common names: the skeleton check looks for those
    auto err = [&](const QString &control, const QString &what) { out << QStringLiteral("%1: %2: %3").arg(def.file, control, what); };
    // Groups every control by name, so the members of an array and the duplicates of a name can be
    // counted.
    QMap<QString, QList<const forms::ControlDef *>> byName;
    for (const forms::ControlDef *c : def.allControls())
        byName[c->name].append(c);
    const auto members = byName.value(h.markSlots);
    if (members.isEmpty() || members.first()->type != forms::ControlType::Image || !members.first()->isArrayMember())
        err(h.markSlots, QStringLiteral("the handler's mark slots must be an array of images"));
    for (const QString &mark : {h.rightMark, h.wrongMark}) {
        const auto holder = byName.value(mark);
        // A holder name must belong to exactly one control, an image outside any array.
        if (holder.size() != 1 || holder.first()->type != forms::ControlType::Image || holder.first()->isArrayMember())
            err(mark, QStringLiteral("the handler's mark holder must be one image"));
    }
    return out;
}

}  // namespace worksheet
