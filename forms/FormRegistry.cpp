/*
 * Maps form names, letter case ignored, to where their definitions come from: a resource bundle, a
 * folder, or a definition handed in whole. Files are only registered at first; read() parses a
 * file the first time its form is asked for and keeps the definition or the errors on the entry,
 * so a read that gave either is not repeated. definition(), errors() and create() all go through
 * read(). create() then makes the handlers through the entry's factory, builds the window on the
 * shared definition and runs its Load handler.
 */
#include "FormRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QResource>
#include <algorithm>

namespace forms {

// Every key is lowered, so "form1" and "Form1" find the same entry.
static QString norm(const QString &name) { return name.toLower(); }

namespace {
// A folder of the program's resources, whose names are read from the resource tree itself: listing
// it through QDir asks for every file's details first, a good part of the program's start-up work
// before its first window.
struct ResourceFolder : QResource {
    using QResource::QResource;
    using QResource::children;
};
}  // namespace

QStringList FormRegistry::addBundle(const QString &bundle, const ControllerFactory &factory)
{
    const QString folder = QStringLiteral(":/%1/forms").arg(bundle);
    // The names come from the resource tree; sorting fixes their order, so the problems come back
    // in name order.
    QStringList files = ResourceFolder(folder).children();
    files.sort();
    return addFiles(QDir(folder), files, bundle, factory);
}

// "FormN.json" gives "FormN"; any other name gives an empty string.
static QString formOfFile(const QString &file)
{
    static const QLatin1String prefix("Form"), suffix(".json");
    if (!file.startsWith(prefix) || !file.endsWith(suffix))
        return {};
    // The part between "Form" and ".json": "Form12.json" gives "12", while "Form.json" gives an
    // empty part and is refused below.
    const QStringView digits = QStringView(file).mid(prefix.size(), file.size() - prefix.size() - suffix.size());
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return {};
    return file.left(file.size() - suffix.size());
}

QStringList FormRegistry::addFolder(const QString &folder, const QString &bundle, const ControllerFactory &factory)
{
    const QDir dir(folder);
    return addFiles(dir, dir.entryList(QDir::Files, QDir::Name), bundle, factory);
}

QStringList FormRegistry::addFiles(const QDir &dir, const QStringList &files, const QString &bundle, const ControllerFactory &factory)
{
    QStringList problems;
    // Names are matched here, not by a name filter: the program's start-up compiles no pattern.
    for (const QString &file : files) {
        if (!file.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
            continue;
        const QString form = formOfFile(file);
        if (form.isEmpty()) {
            problems << QStringLiteral("%1: window: a definition's file is named after its form, FormN.json").arg(dir.filePath(file));
            continue;
        }
        // A name registered again replaces the earlier entry; the file itself is not opened until
        // its form is first asked for.
        m_entries.insert(norm(form), Entry{dir.filePath(file), bundle, factory, nullptr, {}});
    }
    return problems;
}

void FormRegistry::add(const FormDef &def, const QString &bundle, const ControllerFactory &factory)
{
    m_entries.insert(norm(def.form), Entry{QString(), bundle, factory, std::make_shared<const FormDef>(def), {}});
}

const FormRegistry::Entry *FormRegistry::read(const QString &formName) const
{
    auto it = m_entries.constFind(norm(formName));
    if (it == m_entries.constEnd())
        return nullptr;
    const Entry &e = *it;
    // Only a file entry with no definition yet and no errors from an earlier read is parsed;
    // entries from add() already hold their definition.
    if (!e.path.isEmpty() && !e.def && e.errors.isEmpty()) {
        const ReadResult r = readDefinitionFile(e.path);
        e.errors = r.errors;
        // A file whose form field names another form keeps an error and no definition, so create()
        // gives nullptr for it.
        if (r.def && norm(r.def->form) != norm(formName))
            e.errors << QStringLiteral("%1: window: holds the form %2, not %3").arg(e.path, r.def->form, formName);
        else if (r.def)
            e.def = std::make_shared<const FormDef>(*r.def);
    }
    return &e;
}

QStringList FormRegistry::errors(const QString &formName) const
{
    const Entry *e = read(formName);
    // An unknown name gives a single message rather than an empty list, which would read as no
    // problem.
    return e ? e->errors : QStringList{QStringLiteral("no window %1").arg(formName)};
}

bool FormRegistry::has(const QString &formName) const { return m_entries.contains(norm(formName)); }

QStringList FormRegistry::formNames() const
{
    QStringList out;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        out << (it->def ? it->def->form : QFileInfo(it->path).completeBaseName());
    out.sort();
    return out;
}

const FormDef *FormRegistry::definition(const QString &formName) const
{
    const Entry *e = read(formName);
    return e ? e->def.get() : nullptr;
}

FormWindow *FormRegistry::create(const QString &formName) const
{
    const Entry *e = read(formName);
    if (!e || !e->def)
        return nullptr;
    // Without a factory, or when it returns nullptr, the window runs with no handlers.
    FormController *controller = e->factory ? e->factory(*e->def) : nullptr;
    auto *w = new FormWindow(e->def, e->bundle, controller);
    w->load();
    return w;
}

FormRegistry &FormRegistry::instance()
{
    static FormRegistry r;
    return r;
}

}  // namespace forms
