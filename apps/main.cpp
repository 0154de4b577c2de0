// The program of one part: its index window first, then whatever the learner opens from it.
#include "forms/Pictures.h"
#include "index/Sets.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quennick Works"));
    QApplication::setApplicationName(LEXIWELL_PART == 1 ? QStringLiteral("Lexiwell") : QStringLiteral("LexiwellPart2"));
    QApplication::setApplicationVersion(QStringLiteral("1.00"));
    QApplication::setWindowIcon(QIcon(forms::PictureCache::get(QStringLiteral("common"), QStringLiteral("icon-32"))));
    QApplication::setApplicationDisplayName(LEXIWELL_PART == 1 ? QStringLiteral("Lexiwell") : QStringLiteral("Lexiwell Part 2"));

    auto &registry = forms::FormRegistry::instance();
    const QStringList problems = lexindex::registerPart(LEXIWELL_PART, registry);
    if (!problems.isEmpty())
        QMessageBox::warning(nullptr, QApplication::applicationDisplayName(),
                             QStringLiteral("Some windows of this program cannot be built:\n") + problems.join(QLatin1Char('\n')));
    if (!lexindex::startIndexWindow(LEXIWELL_PART, registry)) {
        QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), QStringLiteral("The index window of this program is missing."));
        return 1;
    }
    return app.exec();
}
