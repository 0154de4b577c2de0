/*
 * Loads one set from disk and registers its windows. readSetFiles reads the part from set.json,
 * then the picture catalogues: the shared ones first, then the set's own. It then reads the window
 * definitions from the set folder and from the index folder of that part, collecting every error
 * along the way. registerSetFiles, called afterwards, makes the catalogue the source of pictures
 * and adds each form with one controller factory for the part.
 */
#pragma once
// Reading a set straight from the source tree, for the review and check tools.
#include "forms/Definition.h"
#include "forms/FormRegistry.h"
#include "forms/Catalogue.h"
#include "index/PartValues.h"
#include "index/Sets.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// A part of 0 means unknown, and registerSetFiles then adds no windows.
struct SetFiles {
    int part = 0;
    QList<forms::FormDef> forms;
    forms::Catalogue catalogue;
    QStringList errors;
};

inline SetFiles readSetFiles(const QString &setDir, const QString &sourceDir)
{
    SetFiles s;
    const QDir dir(setDir);
    // The set says which program it belongs to (set.json), whatever its folder is called.
    QFile setFile(dir.filePath(QStringLiteral("set.json")));
    // A missing set.json, or a part that is not a number, reads as 0 and fails the next test.
    if (setFile.open(QIODevice::ReadOnly))
        s.part = QJsonDocument::fromJson(setFile.readAll()).object().value(QLatin1String("part")).toInt();
    // Any part other than 1 or 2 returns at once, with an empty catalogue and no forms.
    if (s.part != 1 && s.part != 2) {
        s.part = 0;
        s.errors << QStringLiteral("%1: the set's part (1 or 2) is missing or unreadable").arg(setFile.fileName());
        return s;
    }
    forms::readCatalogueFile(sourceDir + QStringLiteral("/forms/pictures.json"), s.catalogue, s.errors);
    forms::readCatalogueFile(sourceDir + QStringLiteral("/index/pictures.json"), s.catalogue, s.errors);
    const QDir pics(dir.filePath(QStringLiteral("pictures")));
    for (const QString &f : pics.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        forms::readCatalogueFile(pics.filePath(f), s.catalogue, s.errors);
    const QDir indexDir(sourceDir + QStringLiteral("/index/") + lexindex::partValues(s.part).bundle);
    QStringList files;
    // The set's own Form*.json files come first, then the part's index forms, each group sorted by
    // name.
    for (const QString &f : dir.entryList({QStringLiteral("Form*.json")}, QDir::Files, QDir::Name))
        files << dir.filePath(f);
    for (const QString &f : indexDir.entryList({QStringLiteral("Form*.json")}, QDir::Files, QDir::Name))
        files << indexDir.filePath(f);
    for (const QString &f : files) {
        const forms::ReadResult r = forms::readDefinitionFile(f);
        s.errors << r.errors;
        // A definition that fails to read adds only its errors.
        if (r.def)
            s.forms << *r.def;
    }
    return s;
}

// Registers the windows of a set with their handlers; their pictures are drawn from the catalogues.
inline void registerSetFiles(const SetFiles &set, forms::FormRegistry &registry)
{
    // Pictures are installed even when the part is unknown.
    forms::drawPicturesFrom(set.catalogue);
    if (set.part == 0)
        return;
    const forms::ControllerFactory factory = lexindex::controllerFactory(lexindex::partValues(set.part), registry);
    for (const forms::FormDef &def : set.forms)
        registry.add(def, lexindex::partValues(set.part).bundle, factory);
}
