// Window definitions and picture catalogues as read: the same bytes go to both readers. A reader either
// gives a result or names what is wrong, never both and never neither.
#include "FuzzCheck.h"
#include "forms/Definition.h"
#include "forms/Catalogue.h"

#include <cstdint>

using namespace forms;

// A colour as a definition writes it: the reader's own form, to read back.
static QString colorText(ColorValue c)
{
    return QStringLiteral("&H%1&").arg(c.raw, 8, 16, QLatin1Char('0')).toUpper();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    const ReadResult r = readDefinition(json, QStringLiteral("fuzz.json"));
    FUZZ_CHECK(r.def.has_value() == r.errors.isEmpty());
    if (r.def) {
        const FormDef &def = *r.def;
        FUZZ_CHECK(!def.form.isEmpty());
        FUZZ_CHECK(def.clientWidth > 0 && def.clientHeight > 0);
        for (const ControlDef *c : def.allControls()) {
            FUZZ_CHECK(!c->name.isEmpty());
            FUZZ_CHECK(c->index >= -1);
            FUZZ_CHECK(c->width >= 0 && c->height >= 0);
            if (c->type == ControlType::Frame)
                for (const ControlDef &child : c->children)
                    FUZZ_CHECK(child.type != ControlType::Frame);
            else
                FUZZ_CHECK(c->children.isEmpty());
            if (c->backColor)
                FUZZ_CHECK(parseColor(colorText(*c->backColor)) == c->backColor);
        }
    }

    Catalogue catalogue;
    QStringList errors;
    readCatalogue(json, QStringLiteral("fuzz.json"), catalogue, errors);
    for (const PictureDef &p : catalogue) {
        FUZZ_CHECK(p.width >= 1 && p.width <= 2184 && p.height >= 1 && p.height <= 2184);
        FUZZ_CHECK(p.file == QLatin1String("fuzz.json"));
    }
    // A second file defining the same pictures is told, picture by picture, and adds none.
    if (!catalogue.isEmpty()) {
        Catalogue again = catalogue;
        QStringList twice;
        readCatalogue(json, QStringLiteral("again.json"), again, twice);
        FUZZ_CHECK(again.size() == catalogue.size());
        FUZZ_CHECK(twice.size() >= catalogue.size());
    }
    return 0;
}
