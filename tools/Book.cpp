// Build step: the companion book, a PDF of every worksheet as it opens (caption, instruction and
// questions, ready to print) followed by the answers.
//   lexi-book --out FILE.pdf --data DIR <setdir>...
#include "SetFiles.h"
#include "index/PartValues.h"
#include "index/Sets.h"
#include "platform/Desktop.h"
#include "worksheet/DataPaths.h"
#include "worksheet/TextFields.h"
#include "worksheet/WorksheetController.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdio>

namespace {

struct Sheet {
    QString caption;
    QImage picture;
    QStringList answers;
};

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString out, data;
    QStringList setDirs;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == QLatin1String("--data") && i + 1 < args.size())
            data = args[++i];
        else
            setDirs << args[i];
    }
    if (out.isEmpty() || data.isEmpty() || setDirs.isEmpty()) {
        std::fprintf(stderr, "usage: lexi-book --out FILE.pdf --data DIR <setdir>...\n");
        return 2;
    }
    lexindex::applyCaptionSettings();
    worksheet::setProgramFolder(data);
    platform::FakeDesktop quiet;
    platform::setDesktop(&quiet);
    const QString source = QStringLiteral(LEXI_SOURCE_DIR);

    QList<Sheet> sheets;
    for (const QString &dir : setDirs) {
        SetFiles set = readSetFiles(dir, source);
        for (const QString &e : set.errors)
            std::fprintf(stderr, "%s\n", qPrintable(e));
        forms::FormRegistry registry;
        registerSetFiles(set, registry);
        QList<std::pair<int, QString>> names;
        for (const forms::FormDef &def : set.forms)
            if (def.form != lexindex::partValues(set.part).indexForm)
                names.append({def.form.mid(4).toInt(), def.form});
        std::sort(names.begin(), names.end());
        for (const auto &n : names) {
            forms::FormWindow *w = registry.create(n.second);
            if (!w)
                continue;
            w->show();
            QApplication::processEvents();
            sheets.append({w->caption(), w->grab().toImage(), worksheet::readAnswerKey(worksheet::worksheetKey(w->caption()))});
            delete w;
        }
    }

    QPdfWriter pdf(out);
    pdf.setTitle(QStringLiteral("Ovenbird - the Lexiwell worksheets"));
    pdf.setCreator(QStringLiteral("Lexiwell"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(150);
    QPainter p(&pdf);
    const QRect page = p.viewport();
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(36);
    title.setBold(true);
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPixelSize(22);

    p.setFont(title);
    p.drawText(page, Qt::AlignCenter, QStringLiteral("Ovenbird\nThe Lexiwell worksheets\n\n%1 worksheets, answers at the back").arg(sheets.size()));
    for (const Sheet &s : sheets) {
        pdf.newPage();
        p.setFont(title);
        p.drawText(QRect(page.left(), page.top(), page.width(), 60), Qt::AlignLeft | Qt::AlignVCenter, s.caption);
        const QRect area(page.left(), page.top() + 80, page.width(), page.height() - 80);
        const QImage img = s.picture.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage(QPoint(area.left() + (area.width() - img.width()) / 2, area.top()), img);
    }

    // The answers, in columns, a worksheet after another.
    pdf.newPage();
    const int columns = 3, gap = 30;
    const int colWidth = (page.width() - gap * (columns - 1)) / columns;
    int col = 0, y = page.top();
    const int line = QFontMetrics(body).height();
    auto nextColumn = [&] {
        y = page.top();
        if (++col == columns) {
            col = 0;
            pdf.newPage();
        }
    };
    p.setFont(title);
    p.drawText(QRect(page.left(), y, page.width(), 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Answers"));
    y += 80;
    for (const Sheet &s : sheets) {
        if (y + 3 * line > page.bottom())
            nextColumn();
        const int x = page.left() + col * (colWidth + gap);
        QFont head = body;
        head.setBold(true);
        p.setFont(head);
        p.drawText(QRect(x, y, colWidth, line), Qt::AlignLeft, s.caption);
        y += line;
        p.setFont(body);
        for (int i = 0; i < s.answers.size(); ++i) {
            if (y + line > page.bottom()) {
                nextColumn();
            }
            const int cx = page.left() + col * (colWidth + gap);
            p.drawText(QRect(cx, y, colWidth, line), Qt::AlignLeft,
                       QStringLiteral("%1. %2").arg(i + 1).arg(s.answers[i].isEmpty() ? QStringLiteral("(empty)") : s.answers[i]));
            y += line;
        }
        y += line / 2;
    }
    p.end();
    std::printf("%s: %d worksheets\n", qPrintable(out), int(sheets.size()));
    return sheets.isEmpty() ? 1 : 0;
}
