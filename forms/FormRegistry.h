#pragma once
// Creation of window instances by form name, from the definitions a program carries.
#include "Definition.h"
#include "FormWindow.h"

#include <functional>

class QDir;

namespace forms {

using ControllerFactory = std::function<FormController *(const FormDef &)>;

class FormRegistry {
public:
    // Registers every definition found under ":/<bundle>/forms/" by its file name (FormN.json names
    // FormN); each is read when it is first needed. `factory` makes the handlers of each window.
    // Returns the files that name no form.
    QStringList addBundle(const QString &bundle, const ControllerFactory &factory);
    QStringList addFolder(const QString &folder, const QString &bundle, const ControllerFactory &factory);
    void add(const FormDef &def, const QString &bundle, const ControllerFactory &factory);

    bool has(const QString &formName) const;
    QStringList formNames() const;
    // The definition, read on first use; nullptr when it is missing or cannot be read (see errors()).
    const FormDef *definition(const QString &formName) const;
    QStringList errors(const QString &formName) const;

    // A new, loaded instance (Load has run); nullptr for a form name this program does not have.
    // The caller shows it, unless its Load handler refused (FormWindow::showRefused).
    FormWindow *create(const QString &formName) const;

    static FormRegistry &instance();

private:
    QStringList addFiles(const QDir &dir, const QStringList &files, const QString &bundle, const ControllerFactory &factory);
    struct Entry {
        QString path;  // empty once read
        QString bundle;
        ControllerFactory factory;
        mutable std::shared_ptr<const FormDef> def;
        mutable QStringList errors;
    };
    const Entry *read(const QString &formName) const;
    QHash<QString, Entry> m_entries;  // by form name, letter case ignored
};

}  // namespace forms
