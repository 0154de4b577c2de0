// The program of one part: its index window first, then whatever the learner opens from it.
#include "forms/Sound.h"
#include "index/Sets.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const lexindex::PartValues &values = lexindex::partValues(LEXIWELL_PART);
    QStringList problems;
    forms::FormWindow *index = lexindex::startProgram(values, forms::FormRegistry::instance(), &problems);
    if (!problems.isEmpty())
        QMessageBox::warning(nullptr, values.programTitle,
                             QStringLiteral("Some windows of this program cannot be built:\n") + problems.join(QLatin1Char('\n')));
    if (!index) {
        QMessageBox::critical(nullptr, values.programTitle, QStringLiteral("The index window of this program is missing."));
        return 1;
    }
    return forms::sound::endProgram(app.exec());
}
