#include "WorksheetOptions.h"

#include <QJsonValue>
#include <QMap>
#include <QSet>

namespace worksheet {

OptionsRead readOptions(const forms::FormDef &def)
{
    OptionsRead r;
    WorksheetOptions &out = r.options;
    auto error = [&](const QString &what) { r.errors << QStringLiteral("%1: %2: handler: %3").arg(def.file, def.form, what); };
    const QJsonObject &h = def.handler;
    static const QSet<QString> known = {"markSlots", "rightMark", "wrongMark", "lockBeforeSound"};
    for (auto it = h.begin(); it != h.end(); ++it)
        if (!known.contains(it.key()))
            error(QStringLiteral("unknown field '%1'").arg(it.key()));
    for (auto [key, field] : {std::pair{"markSlots", &out.markSlots}, {"rightMark", &out.rightMark}, {"wrongMark", &out.wrongMark}}) {
        const QJsonValue v = h.value(QLatin1String(key));
        if (v.isUndefined())
            continue;
        if (!v.isString())
            error(QStringLiteral("'%1' must be a text").arg(key));
        else if (v.toString().isEmpty())
            error(QStringLiteral("'%1' must name a control").arg(key));
        else
            *field = v.toString();
    }
    const QJsonValue lock = h.value(QLatin1String("lockBeforeSound"));
    if (lock.isBool())
        out.lockBeforeSound = lock.toBool();
    else if (!lock.isUndefined())
        error(QStringLiteral("'lockBeforeSound' must be true or false"));
    return r;
}

QStringList checkOptions(const forms::FormDef &def)
{
    const OptionsRead r = readOptions(def);
    QStringList out = r.errors;
    const WorksheetOptions &h = r.options;
    if (h == WorksheetOptions{})
        return out;  // the common names: the skeleton check looks for those
    auto err = [&](const QString &control, const QString &what) { out << QStringLiteral("%1: %2: %3").arg(def.file, control, what); };
    QMap<QString, QList<const forms::ControlDef *>> byName;
    for (const forms::ControlDef *c : def.allControls())
        byName[c->name].append(c);
    const auto members = byName.value(h.markSlots);
    if (members.isEmpty() || members.first()->type != forms::ControlType::Image || !members.first()->isArrayMember())
        err(h.markSlots, QStringLiteral("the handler's mark slots must be an array of images"));
    for (const QString &mark : {h.rightMark, h.wrongMark}) {
        const auto holder = byName.value(mark);
        if (holder.size() != 1 || holder.first()->type != forms::ControlType::Image || holder.first()->isArrayMember())
            err(mark, QStringLiteral("the handler's mark holder must be one image"));
    }
    return out;
}

}  // namespace worksheet
