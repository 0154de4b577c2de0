// Checks the definitions, pictures and answer keys of sets in the source tree:
//   lexi-check <setdir>...
// Besides the validator and the skeleton check it reports answer keys whose field count differs from
// the boxes, every answer that its box, laid out with the fonts the programs use, cannot show whole,
// answer keys whose lines do not end in CR LF, and question lines that stand untidily beside their box
// (see checkRows). sets/row-exceptions.json lists the lines whose layout may differ, with the reason.
#include "RowCheck.h"
#include "SetFiles.h"
#include "forms/FormWindow.h"
#include "forms/Validator.h"
#include "index/PartValues.h"
#include "worksheet/DataPaths.h"
#include "worksheet/Skeleton.h"
#include "worksheet/TextFields.h"

#include <QApplication>
#include <QFile>
#include <QSet>
#include <cstdio>

namespace {

// Data files are written with CR LF line ends, as the programs' own text fields expect.
QStringList crlfProblem(const QString &file, const QByteArray &bytes)
{
    if (bytes.contains('\n') && bytes.count('\n') != bytes.count("\r\n"))
        return {QStringLiteral("%1: lines must end in CR LF").arg(file)};
    return {};
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lexindex::applyCaptionSettings();
    const QString source = QStringLiteral(LEXI_SOURCE_DIR);
    worksheet::setProgramFolder(source + QStringLiteral("/data"));
    QStringList problems;
    const QString exceptionsFile = source + QStringLiteral("/sets/row-exceptions.json");
    QList<rowcheck::RowException> exceptions = rowcheck::readRowExceptions(exceptionsFile, problems);
    int windows = 0;
    QSet<QString> checkedSheets;
    QStringList notes;
    for (int i = 1; i < argc; ++i) {
        SetFiles set = readSetFiles(QString::fromLocal8Bit(argv[i]), source);
        forms::drawPicturesFrom(set.catalogue);
        problems << set.errors << forms::validateCatalogue(set.catalogue);
        const QString indexForm = lexindex::partValues(set.part).indexForm;
        for (const forms::FormDef &def : set.forms) {
            ++windows;
            problems << forms::validateDefinition(def, set.catalogue);
            if (def.form == indexForm)
                continue;
            problems << worksheet::checkSkeleton(def);
            int boxes = 0;
            while (def.find(QStringLiteral("Text1"), boxes))
                ++boxes;
            const QString key = worksheet::worksheetKey(def.caption);
            problems << rowcheck::checkRows(def, set.catalogue, key, exceptions, &notes);
            checkedSheets << key;
            QFile f(worksheet::answerKeyPath(key));
            if (!f.open(QIODevice::ReadOnly)) {
                problems << QStringLiteral("%1: window: answer key file %2 is missing").arg(def.file, f.fileName());
                continue;
            }
            const QByteArray bytes = f.readAll();
            const QStringList answers = worksheet::readFields(worksheet::decodeWindows1252(bytes));
            const int fields = int(answers.size());
            forms::FormWindow window(def, lexindex::partValues(set.part).bundle, nullptr);
            for (int b = 0; b < std::min(fields, boxes); ++b) {
                const auto *box = window.get<forms::TextBoxControl>(QStringLiteral("Text1"), b);
                if (box && !box->showsWhole(answers[b]))
                    problems << QStringLiteral("%1: answer %2 \"%3\" is wider than its box Text1(%2)").arg(def.file).arg(b).arg(answers[b]);
            }
            if (fields != boxes)
                problems << QStringLiteral("%1: window: %2 holds %3 answers for %4 boxes").arg(def.file, f.fileName()).arg(fields).arg(boxes);
            problems << crlfProblem(f.fileName(), bytes);
        }
        QFile index(worksheet::dataPath(lexindex::partValues(set.part).indexFile));
        if (index.open(QIODevice::ReadOnly))
            problems << crlfProblem(index.fileName(), index.readAll());
        else
            problems << QStringLiteral("%1: index file is missing").arg(index.fileName());
    }
    for (const rowcheck::RowException &e : exceptions)  // an exception that no line needs any more goes
        if (!e.used && checkedSheets.contains(e.sheet))
                problems << QStringLiteral("%1: the exception for \"%2\" of picture '%3' (%4, %5) is not needed")
                                .arg(exceptionsFile, e.text, e.picture, e.sheet, e.measure);
    for (const QString &n : notes)
        std::printf("note: %s\n", qPrintable(n));
    for (const QString &p : problems)
        std::printf("%s\n", qPrintable(p));
    std::printf("%d windows checked, %d problems\n", windows, int(problems.size()));
    return problems.isEmpty() ? 0 : 1;
}
