/*
 * Runs the checks that every window definition and picture catalogue must pass, and collects one
 * message per fault instead of stopping at the first. validateDefinition makes three passes over
 * the definition's controls: tab indices, then names and arrays, then images with their pictures.
 * validateCatalogue checks only that each text item of a picture lies inside that picture. Each
 * message gives the file, the control or picture, and the fault. An empty list means nothing was
 * found.
 */
#include "Validator.h"

#include <QMap>
#include <QSet>

namespace forms {

QStringList validateDefinition(const FormDef &def, const Catalogue &catalogue)
{
    QStringList out;
    // Each definition message has the form "file: control: what".
    auto err = [&](const QString &control, const QString &what) { out << QStringLiteral("%1: %2: %3").arg(def.file, control, what); };
    const QList<const ControlDef *> all = def.allControls();

    // Tab indices.
    QMap<int, const ControlDef *> tabs;
    for (const ControlDef *c : all) {
        // Images and timers must not have a tab index, and every other control must have one. When
        // two controls share an index, the first one keeps the slot in the map and the second is
        // reported.
        const bool needs = c->type != ControlType::Image && c->type != ControlType::Timer;
        if (!needs) {
            if (c->tabIndex >= 0)
                err(c->displayName(), QStringLiteral("an image or timer takes no tab index"));
            continue;
        }
        if (c->tabIndex < 0) {
            err(c->displayName(), QStringLiteral("has no tab index"));
            continue;
        }
        if (tabs.contains(c->tabIndex))
            err(c->displayName(), QStringLiteral("tab index %1 is also held by %2").arg(c->tabIndex).arg(tabs.value(c->tabIndex)->displayName()));
        else
            tabs.insert(c->tabIndex, c);
    }
    // QMap walks its keys in ascending order, so counting up from 0 finds the first gap. For keys
    // 0, 1 and 3, the key 3 meets the expected value 2 and is reported. Only the first gap is
    // named.
    int expected = 0;
    for (auto it = tabs.cbegin(); it != tabs.cend(); ++it, ++expected) {
        if (it.key() != expected) {
            err(it.value()->displayName(), QStringLiteral("tab index %1 leaves a gap: %2 is missing").arg(it.key()).arg(expected));
            break;
        }
    }

    // Names and arrays.
    QMap<QString, QList<const ControlDef *>> byName;
    // Each name collects its controls in the order of allControls, so the first member of a group
    // is the earliest record with that name.
    for (const ControlDef *c : all)
        byName[c->name].append(c);
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        const auto &members = it.value();
        // The first member decides whether the whole group is an array. Later members without an
        // index are reported as a mix.
        const bool array = members.first()->isArrayMember();
        if (!array) {
            if (members.size() > 1)
                err(it.key(), QStringLiteral("the name is used by %1 controls outside an array").arg(members.size()));
            continue;
        }
        QSet<int> indices;
        for (const ControlDef *m : members) {
            if (!m->isArrayMember())
                err(it.key(), QStringLiteral("mixes an array with a control without index"));
            else if (indices.contains(m->index))
                err(m->displayName(), QStringLiteral("index %1 is given twice").arg(m->index));
            indices.insert(m->index);
            if (m->type != members.first()->type)
                err(m->displayName(), QStringLiteral("is a %1 in an array of %2").arg(controlTypeName(m->type), controlTypeName(members.first()->type)));
        }
        // For n distinct indices, the loop reports the smallest number below n that is absent. For
        // indices {0, 1, 3} the set size is 3, so 2 is reported as "name(2)".
        for (int i = 0; i < indices.size(); ++i)
            if (!indices.contains(i)) {
                err(QStringLiteral("%1(%2)").arg(it.key()).arg(i), QStringLiteral("missing: the indices of %1 leave a gap").arg(it.key()));
                break;
            }
    }

    // Pictures.
    for (int i = 0; i < all.size(); ++i) {
        const ControlDef *c = all[i];
        // Only images that name a picture are checked.
        if (c->type != ControlType::Image || c->picture.isEmpty())
            continue;
        if (!catalogue.contains(c->picture)) {
            err(c->displayName(), QStringLiteral("picture '%1' is not in the picture catalogue").arg(c->picture));
            continue;
        }
        const PictureDef &pic = catalogue.value(c->picture);
        // Each picture pixel is 15 twips. A 32 x 16 pixel picture must therefore sit in a 480 x
        // 240 twip unstretched image.
        if (!c->stretch && (c->width != pic.width * 15 || c->height != pic.height * 15))
            err(c->displayName(), QStringLiteral("is %1 x %2 twips but its picture '%3' is %4 x %5 pixels (expected %6 x %7)")
                                      .arg(c->width).arg(c->height).arg(c->picture).arg(pic.width).arg(pic.height)
                                      .arg(pic.width * 15).arg(pic.height * 15));
        // Stretched images and pictures without text items skip the overlap check.
        if (c->stretch || pic.text.isEmpty())
            continue;
        // Boxes and mark slots drawn over this picture (earlier records in the same container).
        const QRect picRect(c->left, c->top, c->width, c->height);
        for (int j = 0; j < i; ++j) {
            const ControlDef *o = all[j];
            // Only visible text boxes and stretched images among the earlier records count as
            // covering the picture.
            const bool covers = o->type == ControlType::TextBox || (o->type == ControlType::Image && o->stretch);
            if (!covers || !o->visible)
                continue;
            const QRect r(o->left, o->top, o->width, o->height);
            if (!r.intersects(picRect))
                continue;
            // The covering rectangle in picture pixels.
            const QRect px(QPoint((o->left - c->left) / 15, (o->top - c->top) / 15),
                           QPoint((o->left + o->width - c->left + 14) / 15 - 1, (o->top + o->height - c->top + 14) / 15 - 1));
            for (const TextItem &t : pic.text) {
                // Each text item under each covering control gives its own message.
                if (textItemRect(t).intersects(px))
                    err(c->displayName(), QStringLiteral("text \"%1\" of picture '%2' lies under %3").arg(t.text, c->picture, o->displayName()));
            }
        }
    }
    return out;
}

QStringList validateCatalogue(const Catalogue &catalogue)
{
    QStringList out;
    for (const PictureDef &p : catalogue) {
        const QRect bounds(0, 0, p.width, p.height);
        for (const TextItem &t : p.text) {
            const QRect r = textItemRect(t);
            // A text item that reaches past the picture's edge on any side is reported with its
            // own pixel rectangle.
            if (!bounds.contains(r))
                out << QStringLiteral("%1: picture %2: text \"%3\" (%4,%5 %6 x %7 px) does not fit the picture's %8 x %9 px")
                           .arg(p.file, p.id, t.text).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(p.width).arg(p.height);
        }
    }
    return out;
}

}  // namespace forms
