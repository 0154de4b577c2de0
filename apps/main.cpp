// The program of one part: its index window first, then whatever the learner opens from it.
#include "index/Sets.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList problems;
    forms::FormWindow *index = lexindex::startProgram(LEXIWELL_PART, forms::FormRegistry::instance(), &problems);
    if (!problems.isEmpty())
        QMessageBox::warning(nullptr, lexindex::partValues(LEXIWELL_PART).programTitle,
                             QStringLiteral("Some windows of this program cannot be built:\n") + problems.join(QLatin1Char('\n')));
    if (!index) {
        QMessageBox::critical(nullptr, lexindex::partValues(LEXIWELL_PART).programTitle, QStringLiteral("The index window of this program is missing."));
        return 1;
    }
    return app.exec();
}
