// Renders a window of a set, as the learner sees it when it opens, to a PNG file:
//   lexi-review <setdir> <FormN> <out.png> [--answer N] [--data DIR]
// --data names the folder that holds txt/ and mp3/ (the source tree's data/ when not given).
// With --answer N the first N answers of the answer key are typed in and submitted before the picture
// is taken (wrong-answer messages are printed, not shown).
#include "SetFiles.h"
#include "index/IndexController.h"
#include "index/PartValues.h"
#include "index/Sets.h"
#include "support/FakeDesktop.h"
#include "worksheet/DataPaths.h"
#include "worksheet/WorksheetController.h"

#include <QApplication>
#include <QKeyEvent>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: lexi-review <setdir> <FormN> <out.png> [--answer N] [--data DIR]\n");
        return 2;
    }
    lexindex::applyCaptionSettings();
    const QString source = QStringLiteral(LEXI_SOURCE_DIR);
    worksheet::setProgramFolder(source + QStringLiteral("/data"));
    for (int i = 4; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--data")
            worksheet::setProgramFolder(QString::fromLocal8Bit(argv[i + 1]));
    platform::FakeDesktop fake;
    platform::setDesktop(&fake);
    int answers = 0;
    for (int i = 4; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--answer")
            answers = QByteArray(argv[i + 1]).toInt();

    SetFiles set = readSetFiles(QString::fromLocal8Bit(argv[1]), source);
    for (const QString &e : set.errors)
        std::fprintf(stderr, "%s\n", qPrintable(e));
    const lexindex::PartValues &values = lexindex::partValues(set.part);
    forms::FormRegistry registry;
    registerSetFiles(set, registry);
    forms::FormWindow *w = registry.create(QString::fromLocal8Bit(argv[2]));
    if (!w) {
        std::fprintf(stderr, "no window %s in %s\n", argv[2], argv[1]);
        return 1;
    }
    if (w->formName() == values.indexForm) {
        lexindex::IndexController::setStartupWindow(w);
        w->setWindowState(Qt::WindowNoState);
    }
    w->show();
    QApplication::processEvents();
    if (auto *ctl = dynamic_cast<worksheet::WorksheetController *>(w->controller())) {
        for (int i = 0; i < answers && ctl->currentBox() < ctl->answerCount(); ++i) {
            auto *b = w->get<forms::TextBoxControl>(QStringLiteral("Text1"), ctl->currentBox());
            b->setText(ctl->expectedAnswer(ctl->currentBox()));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(b, &enter);
        }
    }
    for (const auto &m : fake.messages)
        std::printf("message [%s]: %s\n", qPrintable(m.title), qPrintable(QString(m.text).replace(QLatin1String("\r\n"), QLatin1String(" | "))));
    QApplication::processEvents();
    const QPixmap shot = w->grab();
    if (!shot.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("%s: %s, %d x %d px\n", argv[3], qPrintable(w->caption()), shot.width(), shot.height());
    return 0;
}
