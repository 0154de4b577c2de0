/*
 * Turns the JSON text of a window definition into a FormDef and its control tree, gathering every
 * problem as a line "file: where: what" instead of stopping at the first. Reader's helpers each
 * read one key, report a wrong type or range and leave their target untouched on failure;
 * readControl checks each record's keys against what its type allows and recurses into children. A
 * definition is handed back only when no error was recorded. Captions get ${name} placeholders
 * filled from a process-wide table, so settings must be made before a definition is read.
 */
#include "Definition.h"

#include <QFile>
#include <functional>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <cmath>

namespace forms {

// Gives back the exact text parseType accepts for each type; the empty result after the switch is
// reached only by a value outside the listed enumerators.
QString controlTypeName(ControlType t)
{
    switch (t) {
    case ControlType::Label: return QStringLiteral("Label");
    case ControlType::TextBox: return QStringLiteral("TextBox");
    case ControlType::CommandButton: return QStringLiteral("CommandButton");
    case ControlType::Image: return QStringLiteral("Image");
    case ControlType::ListBox: return QStringLiteral("ListBox");
    case ControlType::Frame: return QStringLiteral("Frame");
    case ControlType::Timer: return QStringLiteral("Timer");
    case ControlType::MediaPlayer: return QStringLiteral("MediaPlayer");
    }
    return {};
}

static std::optional<ControlType> parseType(const QString &s)
{
    static const QHash<QString, ControlType> types = {
        {"Label", ControlType::Label},   {"TextBox", ControlType::TextBox},
        {"CommandButton", ControlType::CommandButton}, {"Image", ControlType::Image},
        {"ListBox", ControlType::ListBox}, {"Frame", ControlType::Frame},
        {"Timer", ControlType::Timer},   {"MediaPlayer", ControlType::MediaPlayer}};
    auto it = types.find(s);
    if (it == types.end())
        return std::nullopt;
    return *it;
}

// Traced: "&H80000005&" gives 0x80000005, high bit set and nothing in bits 8 to 30, so it is
// accepted; "&HFF&" gives 0xFF and is accepted; "&H1000000&" has a non-zero top byte without the
// high bit and is rejected.
std::optional<ColorValue> parseColor(const QString &text)
{
    // &H, one to eight hexadecimal digits, &
    if (text.size() < 4 || text.size() > 11 || !text.startsWith(QLatin1String("&H")) || !text.endsWith(QLatin1Char('&')))
        return std::nullopt;
    quint32 v = 0;
    // The characters between the leading "&H" and the trailing "&"; any non-hexadecimal one
    // rejects the whole text.
    for (const QChar c : QStringView(text).mid(2, text.size() - 3)) {
        const int digit = c >= u'0' && c <= u'9' ? c.unicode() - '0'
                          : c >= u'a' && c <= u'f' ? c.unicode() - 'a' + 10
                          : c >= u'A' && c <= u'F' ? c.unicode() - 'A' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        v = v << 4 | quint32(digit);
    }
    // With the high bit set only the low byte may carry a value; without it the value must fit in
    // 24 bits.
    if ((v & 0x80000000u) ? (v & 0x7FFFFF00u) != 0 : (v & 0xFF000000u) != 0)
        return std::nullopt;
    return ColorValue{v};
}

// "Box(3)" for element 3 of an array, the bare name for a negative index; used as the 'where' of
// error messages.
QString ControlDef::displayName() const
{
    return index >= 0 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name;
}

// Depth-first, each control before its children, in file order. The pointers point into the
// definition's own lists and stay good only while those lists are not changed.
QList<const ControlDef *> FormDef::allControls() const
{
    QList<const ControlDef *> out;
    std::function<void(const QList<ControlDef> &)> walk = [&](const QList<ControlDef> &list) {
        for (const ControlDef &c : list) {
            out.append(&c);
            walk(c.children);
        }
    };
    walk(controls);
    return out;
}

// A linear scan over every level, so a control inside a frame is found too; the index must match
// exactly, the first match wins and nullptr means none.
const ControlDef *FormDef::find(const QString &name, int index) const
{
    for (const ControlDef *c : allControls())
        if (c->name == name && c->index == index)
            return c;
    return nullptr;
}

static QHash<QString, QString> &settings()
{
    static QHash<QString, QString> s;
    return s;
}

void setCaptionSetting(const QString &name, const QString &value) { settings().insert(name, value); }

// Each stored name is replaced wherever ${name} appears; placeholders with no setting stay as
// written. With app set to Quiz, "About ${app}" becomes "About Quiz".
QString expandSettings(const QString &text)
{
    if (!text.contains(QLatin1String("${")))
        return text;
    QString out = text;
    for (auto it = settings().cbegin(); it != settings().cend(); ++it)
        out.replace(QStringLiteral("${%1}").arg(it.key()), it.value());
    return out;
}

namespace {

// Holds the file name that prefixes every message and the messages so far; no helper throws or
// stops the read.
struct Reader {
    QString file;
    QStringList errors;

    void error(const QString &where, const QString &what) { errors << QStringLiteral("%1: %2: %3").arg(file, where, what); }

    // Returns true only when a value was stored; on any failure `out` keeps what it held, so a
    // field keeps its default. `required` decides only whether a missing key is reported.
    bool readInt(const QJsonObject &o, const char *key, int &out, const QString &where, bool required)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (required)
                error(where, QStringLiteral("'%1' is missing").arg(key));
            return false;
        }
        // The range first: converting a number beyond any integer type to one is undefined.
        const double d = v.toDouble();
        // A text or boolean fails isDouble; 3.5 fails the truncation test and 40000 the range, so
        // each is reported and `out` is left alone.
        if (!v.isDouble() || !(d >= -32768 && d <= 32767) || d != std::trunc(d)) {
            error(where, QStringLiteral("'%1' must be a 16-bit integer").arg(key));
            return false;
        }
        out = int(d);
        return true;
    }

    // A missing key is not an error here; a value that is not true or false is reported and `out`
    // left as it was.
    bool readBool(const QJsonObject &o, const char *key, bool &out, const QString &where)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return false;
        if (!v.isBool()) {
            error(where, QStringLiteral("'%1' must be true or false").arg(key));
            return false;
        }
        out = v.toBool();
        return true;
    }

    bool readString(const QJsonObject &o, const char *key, QString &out, const QString &where)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return false;
        if (!v.isString()) {
            error(where, QStringLiteral("'%1' must be a text").arg(key));
            return false;
        }
        out = v.toString();
        return true;
    }

    // nullopt both when the key is missing, silently, and when its text is not a colour, with a
    // message; callers cannot tell the two apart.
    std::optional<ColorValue> readColor(const QJsonObject &o, const char *key, const QString &where)
    {
        QString s;
        if (!readString(o, key, s, where))
            return std::nullopt;
        auto c = parseColor(s);
        if (!c)
            error(where, QStringLiteral("'%1' is not a colour value: %2").arg(key, s));
        return c;
    }

    // Returns a FontDef whenever 'font' is an object, even one with bad fields; those are
    // reported, which is enough to make the whole read fail.
    std::optional<FontDef> readFont(const QJsonObject &o, const QString &where)
    {
        const QJsonValue v = o.value(QLatin1String("font"));
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isObject()) {
            error(where, QStringLiteral("'font' must be an object"));
            return std::nullopt;
        }
        const QJsonObject f = v.toObject();
        FontDef font;
        for (auto it = f.begin(); it != f.end(); ++it) {
            static const QSet<QString> known = {"name", "size", "bold", "italic", "underline", "strikethrough"};
            if (!known.contains(it.key()))
                error(where, QStringLiteral("font: unknown field '%1'").arg(it.key()));
        }
        if (!readString(f, "name", font.name, where) || font.name.isEmpty())
            error(where, QStringLiteral("font: 'name' is missing"));
        const QJsonValue size = f.value(QLatin1String("size"));
        // The size may be fractional but must lie above 0 and at most 200; a missing size fails
        // isDouble and is reported.
        if (!size.isDouble() || size.toDouble() <= 0 || size.toDouble() > 200)
            error(where, QStringLiteral("font: 'size' must be a positive number of points"));
        else
            font.size = size.toDouble();
        readBool(f, "bold", font.bold, where);
        readBool(f, "italic", font.italic, where);
        readBool(f, "underline", font.underline, where);
        readBool(f, "strikethrough", font.strikethrough, where);
        return font;
    }

    // Keeps the allowed events in order. A type with an empty set rejects every event it lists; a
    // non-text entry is reported with empty quotes.
    QStringList readEvents(const QJsonObject &o, const QString &where, const QSet<QString> &allowed)
    {
        QStringList out;
        const QJsonValue v = o.value(QLatin1String("events"));
        if (v.isUndefined())
            return out;
        if (!v.isArray()) {
            error(where, QStringLiteral("'events' must be a list"));
            return out;
        }
        for (const QJsonValue e : v.toArray()) {
            if (!e.isString() || !allowed.contains(e.toString()))
                error(where, QStringLiteral("event '%1' cannot be bound here").arg(e.toString()));
            else
                out << e.toString();
        }
        return out;
    }

    void readHandler(const QJsonObject &o, QJsonObject &out, const QString &where)
    {
        const QJsonValue v = o.value(QLatin1String("handler"));
        if (v.isUndefined())
            return;
        if (!v.isObject()) {
            error(where, QStringLiteral("'handler' must be an object"));
            return;
        }
        out = v.toObject();
    }

    // `position` names the record as "control #n" until its name is known. Only a non-object
    // record, a missing name or an unknown type drops the control; other problems are reported and
    // the control is still returned.
    std::optional<ControlDef> readControl(const QJsonValue &value, int position)
    {
        const QString anon = QStringLiteral("control #%1").arg(position);
        if (!value.isObject()) {
            error(anon, QStringLiteral("a control record must be an object"));
            return std::nullopt;
        }
        const QJsonObject o = value.toObject();
        ControlDef c;
        if (!readString(o, "name", c.name, anon) || c.name.isEmpty()) {
            error(anon, QStringLiteral("'name' is missing"));
            return std::nullopt;
        }
        if (o.contains(QLatin1String("index"))) {
            // A negative index is reported and set to 0 so that later messages still show it as an
            // array element.
            if (readInt(o, "index", c.index, c.name, true) && c.index < 0) {
                error(c.name, QStringLiteral("'index' must not be negative"));
                c.index = 0;
            }
        }
        const QString where = c.displayName();
        QString typeText;
        // A missing or non-text type leaves typeText empty, which parseType rejects as unknown
        // type ''.
        readString(o, "type", typeText, where);
        const auto type = parseType(typeText);
        if (!type) {
            error(where, QStringLiteral("unknown control type '%1'").arg(typeText));
            return std::nullopt;
        }
        c.type = *type;

        // Keys outside the common set and the type's own are reported, but reading goes on.
        static const QSet<QString> common = {"name", "index", "type", "left", "top", "width", "height", "tabIndex", "events"};
        QSet<QString> allowed = common;
        switch (c.type) {
        case ControlType::Label: allowed.unite(QSet<QString>{"caption", "backColor", "foreColor", "visible", "alignment", "autoSize", "font"}); break;
        case ControlType::TextBox: allowed.unite(QSet<QString>{"alignment", "font", "visible"}); break;
        case ControlType::CommandButton: allowed.unite(QSet<QString>{"caption", "visible", "font"}); break;
        case ControlType::Image: allowed.unite(QSet<QString>{"picture", "visible", "stretch"}); break;
        case ControlType::ListBox: allowed.unite(QSet<QString>{"font"}); break;
        case ControlType::Frame: allowed.unite(QSet<QString>{"backColor", "borderStyle", "children"}); break;
        case ControlType::Timer: allowed.unite(QSet<QString>{"interval"}); break;
        case ControlType::MediaPlayer: allowed.unite(QSet<QString>{"visible", "player"}); break;
        }
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!allowed.contains(it.key()))
                error(where, QStringLiteral("property '%1' does not belong to a %2").arg(it.key(), typeText));

        // A timer has no rectangle: left and top are optional and width or height is an error.
        if (c.type == ControlType::Timer) {
            c.hasRect = false;
            readInt(o, "left", c.left, where, false);
            readInt(o, "top", c.top, where, false);
            if (o.contains(QLatin1String("width")) || o.contains(QLatin1String("height")))
                error(where, QStringLiteral("a timer has no size"));
        } else {
            readInt(o, "left", c.left, where, true);
            readInt(o, "top", c.top, where, true);
            if (readInt(o, "width", c.width, where, true) && c.width < 0)
                error(where, QStringLiteral("'width' must not be negative"));
            if (readInt(o, "height", c.height, where, true) && c.height < 0)
                error(where, QStringLiteral("'height' must not be negative"));
        }
        readInt(o, "tabIndex", c.tabIndex, where, false);

        // Label, Image, Frame and MediaPlayer take an empty set, so any event they list is
        // reported.
        QSet<QString> events;
        switch (c.type) {
        case ControlType::TextBox: events = {"KeyPress"}; break;
        case ControlType::CommandButton: events = {"Click"}; break;
        case ControlType::ListBox: events = {"Click"}; break;
        case ControlType::Timer: events = {"Timer"}; break;
        default: break;
        }
        c.events = readEvents(o, where, events);

        // Placeholders are filled at read time; a setting made later does not change this caption.
        if (readString(o, "caption", c.caption, where))
            c.caption = expandSettings(c.caption);
        c.backColor = readColor(o, "backColor", where);
        c.foreColor = readColor(o, "foreColor", where);
        readBool(o, "visible", c.visible, where);
        if (readInt(o, "alignment", c.alignment, where, false) && (c.alignment < 0 || c.alignment > 2))
            error(where, QStringLiteral("'alignment' must be 0, 1 or 2"));
        readBool(o, "autoSize", c.autoSize, where);
        c.font = readFont(o, where);
        readString(o, "picture", c.picture, where);
        readBool(o, "stretch", c.stretch, where);
        // A missing or malformed interval is reported twice, once by readInt and once here,
        // because readInt then returns false.
        if (c.type == ControlType::Timer && (!readInt(o, "interval", c.interval, where, true) || c.interval <= 0))
            error(where, QStringLiteral("a timer needs a positive 'interval'"));
        if (c.type == ControlType::CommandButton && !o.contains(QLatin1String("caption")))
            error(where, QStringLiteral("a command button needs a 'caption'"));
        if (c.type == ControlType::Frame)
            readInt(o, "borderStyle", c.borderStyle, where, false);
        if (o.contains(QLatin1String("player"))) {
            if (!o.value(QLatin1String("player")).isObject())
                error(where, QStringLiteral("'player' must be an object"));
            else
                c.player = o.value(QLatin1String("player")).toObject().toVariantMap();
        }
        if (o.contains(QLatin1String("children"))) {
            const QJsonValue ch = o.value(QLatin1String("children"));
            if (!ch.isArray()) {
                error(where, QStringLiteral("'children' must be a list"));
            } else {
                int i = 0;
                // Child positions start again at 0, so a nameless child is "control #0" within its
                // frame. A frame inside a frame is reported but still added.
                for (const QJsonValue child : ch.toArray()) {
                    auto cd = readControl(child, i++);
                    if (cd) {
                        if (cd->type == ControlType::Frame)
                            error(cd->displayName(), QStringLiteral("a frame cannot hold a frame"));
                        c.children << *cd;
                    }
                }
            }
        }
        return c;
    }
};

}  // namespace

// A parse failure or a top level that is not an object yields one message and no definition;
// otherwise every field is read so that all problems come out together.
ReadResult readDefinition(const QByteArray &json, const QString &fileName)
{
    ReadResult result;
    Reader r{fileName, {}};
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &perr);
    if (perr.error != QJsonParseError::NoError || !doc.isObject()) {
        r.error(QStringLiteral("window"), QStringLiteral("not a JSON object (%1 at offset %2)").arg(perr.errorString()).arg(perr.offset));
        result.errors = r.errors;
        return result;
    }
    const QJsonObject o = doc.object();
    FormDef def;
    def.file = fileName;
    static const QSet<QString> known = {"form", "caption", "clientWidth", "clientHeight", "backColor", "windowState", "maxButton", "font", "events", "handler", "controls"};
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!known.contains(it.key()))
            r.error(QStringLiteral("window"), QStringLiteral("unknown field '%1'").arg(it.key()));
    if (!r.readString(o, "form", def.form, QStringLiteral("window")) || def.form.isEmpty())
        r.error(QStringLiteral("window"), QStringLiteral("'form' is missing"));
    r.readString(o, "caption", def.caption, def.form);
    if (r.readInt(o, "clientWidth", def.clientWidth, def.form, true) && def.clientWidth <= 0)
        r.error(def.form, QStringLiteral("'clientWidth' must be positive"));
    if (r.readInt(o, "clientHeight", def.clientHeight, def.form, true) && def.clientHeight <= 0)
        r.error(def.form, QStringLiteral("'clientHeight' must be positive"));
    if (auto c = r.readColor(o, "backColor", def.form))
        def.backColor = *c;
    // A missing windowState means normal; any value other than normal or maximized is reported and
    // treated as not maximized.
    QString state = QStringLiteral("normal");
    r.readString(o, "windowState", state, def.form);
    if (state != QLatin1String("normal") && state != QLatin1String("maximized"))
        r.error(def.form, QStringLiteral("'windowState' must be normal or maximized"));
    def.maximized = state == QLatin1String("maximized");
    r.readBool(o, "maxButton", def.maxButton, def.form);
    if (auto font = r.readFont(o, def.form))
        def.font = *font;
    def.events = r.readEvents(o, def.form, {"Load", "Activate", "Resize"});
    r.readHandler(o, def.handler, def.form);
    const QJsonValue controls = o.value(QLatin1String("controls"));
    if (!controls.isArray()) {
        r.error(def.form, QStringLiteral("'controls' must be a list"));
    } else {
        int i = 0;
        for (const QJsonValue v : controls.toArray())
            if (auto c = r.readControl(v, i++))
                def.controls << *c;
    }
    result.errors = r.errors;
    // The definition is moved in only when not a single error was recorded; the errors are
    // returned either way.
    if (r.errors.isEmpty())
        result.def = std::move(def);
    return result;
}

// A file that cannot be opened gives one message naming the path; otherwise the path becomes the
// file name in every message.
ReadResult readDefinitionFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ReadResult r;
        r.errors << QStringLiteral("%1: window: cannot be read (%2)").arg(path, f.errorString());
        return r;
    }
    return readDefinition(f.readAll(), path);
}

}  // namespace forms
