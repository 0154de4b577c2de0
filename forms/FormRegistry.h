#pragma once
// Creation of window instances by form name, from the definitions a program carries.
#include "Definition.h"
#include "FormWindow.h"

#include <functional>

namespace forms {

using ControllerFactory = std::function<FormController *(const FormDef &)>;

class FormRegistry {
public:
    // Registers every definition found under ":/<bundle>/forms/"; `factory` makes the handlers of each.
    // Returns the problems met (a definition that cannot be read is not registered).
    QStringList addBundle(const QString &bundle, const ControllerFactory &factory);
    void add(const FormDef &def, const QString &bundle, const ControllerFactory &factory);

    bool has(const QString &formName) const;
    QStringList formNames() const;
    const FormDef *definition(const QString &formName) const;

    // A new, loaded instance (Load has run); nullptr for a form name this program does not have.
    // The caller shows it, unless its Load handler refused (FormWindow::showRefused).
    FormWindow *create(const QString &formName) const;

    static FormRegistry &instance();

private:
    struct Entry {
        std::shared_ptr<const FormDef> def;
        QString bundle;
        ControllerFactory factory;
    };
    QHash<QString, Entry> m_entries;  // by form name, letter case ignored
};

}  // namespace forms
