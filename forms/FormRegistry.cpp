#include "FormRegistry.h"

#include <QDir>

namespace forms {

static QString norm(const QString &name) { return name.toLower(); }

QStringList FormRegistry::addBundle(const QString &bundle, const ControllerFactory &factory)
{
    QStringList problems;
    const QDir dir(QStringLiteral(":/%1/forms").arg(bundle));
    for (const QString &file : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const ReadResult r = readDefinitionFile(dir.filePath(file));
        if (!r.def) {
            problems << r.errors;
            continue;
        }
        add(*r.def, bundle, factory);
    }
    return problems;
}

void FormRegistry::add(const FormDef &def, const QString &bundle, const ControllerFactory &factory)
{
    m_entries.insert(norm(def.form), Entry{std::make_shared<const FormDef>(def), bundle, factory});
}

bool FormRegistry::has(const QString &formName) const { return m_entries.contains(norm(formName)); }

QStringList FormRegistry::formNames() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.def->form;
    out.sort();
    return out;
}

const FormDef *FormRegistry::definition(const QString &formName) const
{
    auto it = m_entries.constFind(norm(formName));
    return it == m_entries.constEnd() ? nullptr : it->def.get();
}

FormWindow *FormRegistry::create(const QString &formName) const
{
    auto it = m_entries.constFind(norm(formName));
    if (it == m_entries.constEnd())
        return nullptr;
    FormController *controller = it->factory ? it->factory(*it->def) : nullptr;
    auto *w = new FormWindow(it->def, it->bundle, controller);
    w->load();
    return w;
}

FormRegistry &FormRegistry::instance()
{
    static FormRegistry r;
    return r;
}

}  // namespace forms
