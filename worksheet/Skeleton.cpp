/*
 * Checks a window definition against the fixed worksheet layout and returns one message per fault
 * found. checkSkeleton starts from the option errors of checkOptions, then reads the window's
 * WorksheetOptions to learn which control names, fonts, sizes and colours this window uses in
 * place of the common ones. Two lambdas look controls up: one reports a single control that is
 * missing or of the wrong type, and members collects an indexed array. Every check appends to the
 * same list and carries on, so one pass reports all faults instead of stopping at the first.
 */
#include "Skeleton.h"
#include "WorksheetOptions.h"


namespace worksheet {

using forms::ControlDef;
using forms::ControlType;
using forms::FontDef;

QVariantMap mediaPlayerSettings()
{
    // The values a worksheet's media player must hold; sameSettings compares a control's stored
    // player map with this one, key by key.
    return QVariantMap{{"URL", ""},           {"rate", 1},          {"balance", 0},          {"currentPosition", 0},
                       {"defaultFrame", ""},  {"playCount", 1},     {"autoStart", false},    {"currentMarker", 0},
                       {"invokeURLs", true},  {"baseURL", ""},      {"volume", 51},          {"mute", false},
                       {"uiMode", "full"},    {"stretchToFit", false}, {"windowlessVideo", false}, {"enabled", true},
                       {"enableContextMenu", true}, {"fullScreen", false}, {"SAMIStyle", ""}, {"SAMILang", ""},
                       {"SAMIFilename", ""},  {"captioningID", ""}, {"enableErrorDialogs", false}};
}

// Two settings maps match when they hold the same keys and each pair of values matches by kind:
// booleans must both be booleans and equal, texts must both be texts and equal, and anything else
// is compared as a number.
static bool sameSettings(const QVariantMap &a, const QVariantMap &b)
{
    // QVariantMap returns its keys sorted, so this compares the key sets; an extra or missing key
    // fails at once.
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const QVariant &x = it.value(), &y = b.value(it.key());
        if (x.typeId() == QMetaType::Bool || y.typeId() == QMetaType::Bool) {
            if (x.typeId() != y.typeId() || x.toBool() != y.toBool())
                return false;
        } else if (x.typeId() == QMetaType::QString || y.typeId() == QMetaType::QString) {
            if (x.toString() != y.toString() || x.typeId() != y.typeId())
                return false;
        } else if (x.toDouble() != y.toDouble()) {
            return false;
        }
    }
    return true;
}

// Builds an expected font from name, size and boldness, to compare with a control's font.
static FontDef font(double size, bool bold = false, const QString &name = QStringLiteral("MS Sans Serif"))
{
    FontDef fontDef;
    fontDef.name = name;
    fontDef.size = size;
    fontDef.bold = bold;
    return fontDef;
}

QStringList checkSkeleton(const forms::FormDef &def)
{
    // checkOptions reads the options itself, so the errors of the second read below are dropped
    // and none is reported twice.
    QStringList out = checkOptions(def);
    auto err = [&](const QString &c, const QString &what) { out << QStringLiteral("%1: %2: %3").arg(def.file, c, what); };
    // Where this window's design departs from the common worksheet, its definition says so.
    const WorksheetOptions h = readOptions(def).options;

    // The window
    if (def.backColor.raw != 0x00FFFFFF)
        err(QStringLiteral("window"), QStringLiteral("back colour must be white"));
    if (def.maximized || def.maxButton)
        err(QStringLiteral("window"), QStringLiteral("a worksheet window opens normal, without a maximize button"));
    // The event list must be exactly Load; an extra bound event fails as well as a missing one.
    if (def.events != QStringList{QStringLiteral("Load")})
        err(QStringLiteral("window"), QStringLiteral("binds exactly the Load event"));
    if (!(def.font == h.windowFont))
        err(QStringLiteral("window"), QStringLiteral("has the wrong window font"));
    // Only the length is checked: any caption of three characters or more passes.
    if (def.caption.size() < 3)
        err(QStringLiteral("window"), QStringLiteral("the caption must begin with the worksheet key"));

    // Returns the control only when it exists with the expected type, after reporting a missing or
    // mistyped one, so callers skip further checks on null.
    auto one = [&](const QString &name, ControlType type) -> const ControlDef * {
        const ControlDef *c = def.find(name);
        if (!c)
            err(name, QStringLiteral("is missing"));
        else if (c->type != type)
            err(name, QStringLiteral("must be a %1").arg(forms::controlTypeName(type)));
        else
            return c;
        return nullptr;
    };
    auto members = [&](const QString &name) {
        QList<const ControlDef *> m;
        // Asks find for index 0, 1, 2 and so on and stops at the first one missing, so a gap in
        // the indices ends the array there.
        while (const ControlDef *c = def.find(name, int(m.size())))
            m << c;
        return m;
    };

    // Answer boxes
    const auto boxes = members(QStringLiteral("Text1"));
    if (boxes.isEmpty())
        err(QStringLiteral("Text1"), QStringLiteral("the answer boxes are missing"));
    for (const ControlDef *b : boxes) {
        if (b->type != ControlType::TextBox)
            err(b->displayName(), QStringLiteral("an answer box must be a text box"));
        if (b->events != QStringList{QStringLiteral("KeyPress")})
            err(b->displayName(), QStringLiteral("must bind KeyPress"));
        const FontDef boxFont = b->font.value_or(def.font);
        // A box without its own font uses the window font. With an answer font in the options the
        // box must match it exactly; otherwise either common size passes, and the next check keeps
        // all boxes on the same one.
        if (h.answerFont ? !(boxFont == *h.answerFont) : !(boxFont == font(12) || boxFont == font(9.75)))
            err(b->displayName(), QStringLiteral("has a font of %1 %2").arg(boxFont.name).arg(boxFont.size));
        if (!(boxFont == boxes.first()->font.value_or(def.font)))
            err(b->displayName(), QStringLiteral("the boxes of a window share one font"));
        if (b->alignment != h.answerAlignment)
            err(b->displayName(), QStringLiteral("has the wrong text alignment"));
        if (!b->visible)
            err(b->displayName(), QStringLiteral("must be visible"));
    }

    // Mark slots, paired with the boxes by index
    const auto markSlotList = members(h.markSlots);
    const int slotW = h.markSlotSize.width(), slotH = h.markSlotSize.height();
    // A count mismatch is reported once; each slot is still checked on its own below.
    if (markSlotList.size() != boxes.size())
        err(h.markSlots, QStringLiteral("%1 mark slots for %2 answer boxes").arg(markSlotList.size()).arg(boxes.size()));
    for (const ControlDef *s : markSlotList) {
        if (s->type != ControlType::Image || !s->stretch || !s->picture.isEmpty() || !s->visible)
            err(s->displayName(), QStringLiteral("a mark slot is a visible stretching image without a picture"));
        if (s->width != slotW || s->height != slotH)
            err(s->displayName(), QStringLiteral("a mark slot is %1 x %2").arg(slotW).arg(slotH));
    }

    // Mark holders
    auto holder = [&](const QString &name, const QString &picture) {
        // The holders keep the picture that text1KeyPress copies into a mark slot; they stay
        // hidden themselves.
        if (const ControlDef *c = one(name, ControlType::Image)) {
            if (c->picture != picture || c->visible || !c->stretch || c->width != 375 || c->height != 375)
                err(name, QStringLiteral("holds '%1', hidden, stretching, 375 x 375").arg(picture));
        }
    };
    holder(h.rightMark, QStringLiteral("right-mark"));
    holder(h.wrongMark, QStringLiteral("wrong-mark"));

    // Score and time lines
    const auto line7 = one(QStringLiteral("Label7"), ControlType::Label);
    const auto line9 = one(QStringLiteral("Label9"), ControlType::Label);
    // A label already reported by one as missing or mistyped comes in as null and is skipped.
    for (const ControlDef *l : {line7, line9}) {
        if (!l)
            continue;
        if (!l->caption.isEmpty() || !l->visible || !(l->font.value_or(def.font) == font(9.75)) || l->height != 405)
            err(l->displayName(), QStringLiteral("empty, visible, MS Sans Serif 9.75, 405 high"));
        // A label without its own back colour fails, since there is nothing to compare with the
        // option's colour.
        if (!l->backColor || !(*l->backColor == h.lineBackColor))
            err(l->displayName(), QStringLiteral("has the wrong back colour"));
        // The text colour is checked only when the options name one.
        if (h.lineForeColor && (!l->foreColor || !(*l->foreColor == *h.lineForeColor)))
            err(l->displayName(), QStringLiteral("has the wrong text colour"));
    }
    // Compared only when both lines exist, since a missing one was already reported.
    if (line7 && line9 && line7->alignment != line9->alignment)
        err(QStringLiteral("Label9"), QStringLiteral("must share the score line's alignment"));

    // Check button, timer, player
    if (const ControlDef *c = one(QStringLiteral("Command1"), ControlType::CommandButton)) {
        if (c->caption != QLatin1String("&Check answers") || c->visible || !(c->font.value_or(def.font) == font(12))
            || c->width != 2655 || c->height != 400 || c->events != QStringList{QStringLiteral("Click")})
            err(c->name, QStringLiteral("\"&Check answers\", hidden, MS Sans Serif 12, 2655 x 400, binding Click"));
    }
    if (const ControlDef *c = one(QStringLiteral("Timer1"), ControlType::Timer)) {
        if (c->interval != 1000 || c->events != QStringList{QStringLiteral("Timer")})
            err(c->name, QStringLiteral("ticks every 1000 ms and binds Timer"));
    }
    if (const ControlDef *c = one(QStringLiteral("WindowsMediaPlayer1"), ControlType::MediaPlayer)) {
        if (c->visible || c->height != 495)
            err(c->name, QStringLiteral("hidden and 495 high"));
        // The whole stored player map must match mediaPlayerSettings by sameSettings' rules.
        if (!sameSettings(c->player, mediaPlayerSettings()))
            err(c->name, QStringLiteral("the player settings differ from the worksheet player's"));
    }

    // Hidden label, how-to line, credit lines, logo
    if (const ControlDef *c = one(h.hiddenLabel, ControlType::Label))
        if (c->visible || !c->caption.isEmpty())
            err(h.hiddenLabel, QStringLiteral("the hidden label has no caption and is not visible"));
    const QString howTo = QStringLiteral("Key in answer in each box and press 'Enter' key to submit the answer.");
    if (const ControlDef *c = one(h.howToLine, ControlType::Label)) {
        if (c->caption != howTo || !c->backColor || c->backColor->raw != 0x00C0FFFF || !(c->font.value_or(def.font) == font(9.75, true)))
            err(h.howToLine, QStringLiteral("the how-to line: its caption, light yellow, MS Sans Serif 9.75 bold"));
    }
    // The credit labels are checked only when the options list two names; an empty creditWords
    // list skips them.
    if (h.creditWords.size() == 2) {
        const QString &contentWord = h.creditWords[0], &codeWord = h.creditWords[1];
        if (const ControlDef *c = one(contentWord, ControlType::Label); c && c->caption != QLatin1String("Content"))
            err(contentWord, QStringLiteral("the credit word is \"Content\""));
        if (const ControlDef *c = one(codeWord, ControlType::Label); c && c->caption != QLatin1String("Code"))
            err(codeWord, QStringLiteral("the credit word is \"Code\""));
    }
    // The expected captions come from forms::expandSettings, so the labels must equal whatever
    // these placeholders expand to.
    const QString content = forms::expandSettings(QStringLiteral("${CONTENT_HOST}"));
    const QString code = forms::expandSettings(QStringLiteral("${CODE_HOST}"));
    if (const ControlDef *c = one(QStringLiteral("Label2"), ControlType::Label); c && c->caption != content)
        err(QStringLiteral("Label2"), QStringLiteral("the content provider's address"));
    if (const ControlDef *c = one(QStringLiteral("Label4"), ControlType::Label); c && c->caption != code)
        err(QStringLiteral("Label4"), QStringLiteral("the code provider's address"));
    // An empty logo option means the window has no logo, so nothing is looked up.
    if (!h.logo.isEmpty()) {
        if (const ControlDef *c = one(h.logo, ControlType::Image); c && c->picture != QLatin1String("logo"))
            err(h.logo, QStringLiteral("shows the logo picture"));
    }
    return out;
}

}  // namespace worksheet
