// Build step: the companion book. A title page, the contents, every worksheet as a clean page to print
// (drawn from its window as it opens, without the text cursor, the greyed boxes of questions not yet
// reached or the note on pressing Enter), then the answers, numbered under each worksheet's heading.
// Every page but the first carries its number; each worksheet has a bookmark, and the contents link
// to the worksheets and their answers.
//   lexi-book --out FILE.pdf --data DIR <setdir>...
#include "PdfOutline.h"
#include "SetFiles.h"
#include "index/PartValues.h"
#include "index/Sets.h"
#include "support/FakeDesktop.h"
#include "worksheet/DataPaths.h"
#include "worksheet/WorksheetController.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Builds a printable PDF book of worksheets in two passes over the same measurements. The first
// pass opens each set's windows to collect captions and answer keys, then lays out the contents
// and the answers with ColumnFlow. That yields every sheet's page, every answer heading's page and
// the total page count, before anything is drawn. The second pass draws the pages in order,
// replaying the positions recorded in the Placed lists, and renders each window again, made
// printable. Finally the outline and the contents links are added to the finished file. Page
// numbers are zero-based throughout and printed as number + 1.
struct SetData {
    SetFiles files;
    std::unique_ptr<forms::FormRegistry> registry;
    QStringList forms;  // its worksheet windows in number order
};

// One worksheet: `set` indexes `sets`, `form` is the name used to recreate its window, and `page`
// is filled in only once the contents have been laid out.
struct Sheet {
    int set = 0;
    QString form, caption;
    QStringList answers;
    int page = 0;  // pages count from 0
};

QFont bookFont(qreal points, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    // One glyph to a letter: text copied from the book is the text written (no "fi" or "fl" ligature).
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Text broken into lines no wider than `width`: between words, or inside a word longer than a line.
class TextBlock {
public:
    // Lines are made until the layout runs out of text, each placed at the running height, so
    // m_height ends as the block's total height. The device is passed so the metrics match the
    // PDF's resolution, as in the drawing pass.
    TextBlock(const QString &text, const QFont &font, qreal width, QPaintDevice *device) : m_layout(text, font, device)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, m_height));
            m_height += line.height();
        }
        m_layout.endLayout();
    }
    qreal height() const { return m_height; }
    // `at` is the block's top-left corner; the text is drawn in the font the block was built with.
    void draw(QPainter &p, QPointF at) const { m_layout.draw(&p, at); }

private:
    QTextLayout m_layout;
    qreal m_height = 0;
};

// Blocks placed down columns, page after page; the first page may start lower (under its title).
class ColumnFlow {
public:
    // On page 0, every column starts at firstTop (top() depends only on the page), so all
    // first-page columns begin under the title.
    ColumnFlow(const QRectF &area, int columns, qreal gap, qreal firstTop)
        : m_area(area), m_columns(columns), m_gap(gap), m_y(firstTop), m_firstTop(firstTop) {}
    // Example: width 1000, 4 columns, gap 28 gives (1000 - 84) / 4 = 229 per column.
    qreal columnWidth() const { return (m_area.width() - m_gap * (m_columns - 1)) / m_columns; }
    // Where a block of `height` goes; `keep` more must fit below it in the same column (a heading
    // stays with its first line).
    struct Spot { int page; QPointF at; };
    Spot place(qreal height, qreal keep = 0)
    {
        // The block moves on only if the column already holds something; a block taller than a
        // whole column goes at the top of a fresh column and runs past the bottom, instead of
        // moving on for ever.
        if (m_y + height + keep > m_area.bottom() && m_y > top())
            next();
        const Spot s{m_page, QPointF(m_area.left() + m_column * (columnWidth() + m_gap), m_y)};
        m_y += height;
        return s;
    }
    // Mirrors place()'s test without `keep`: true in an empty column whatever the height, so a
    // caller can tell whether the next place() will break.
    bool fits(qreal height) const { return m_y + height <= m_area.bottom() || m_y <= top(); }
    // Clamped to the bottom, so a gap never carries into the next column; the next place() then
    // moves on, because m_y is above top().
    void skip(qreal space) { m_y = std::min(m_y + space, m_area.bottom()); }
    // Counts the current page even when nothing has been placed on it yet.
    int pages() const { return m_page + 1; }

private:
    qreal top() const { return m_page == 0 ? m_firstTop : m_area.top(); }
    void next()
    {
        // Columns fill left to right; a new page starts only after the last column.
        if (++m_column == m_columns) {
            m_column = 0;
            ++m_page;
        }
        m_y = top();
    }
    QRectF m_area;
    int m_columns;
    qreal m_gap;
    int m_page = 0, m_column = 0;
    qreal m_y, m_firstTop;
};

// The window as a page to print: every answer box open and blank of the cursor, the line on pressing
// Enter (a note for the screen, named by the definition) left out, and text without ligatures.
void makePrintable(forms::FormWindow &w)
{
    // Enabling each box removes the greyed look of questions not yet reached; clearing focus
    // removes the text cursor.
    for (forms::Control *c : w.controls()) {
        if (auto *box = dynamic_cast<forms::TextBoxControl *>(c)) {
            box->setEnabled(true);
            box->clearFocus();
        }
    }
    // The line to hide is named in the definition's options; if get() finds no such label, nothing
    // is hidden.
    if (auto *howTo = w.get<forms::LabelControl>(worksheet::readOptions(w.definition()).options.howToLine))
        howTo->setShown(false);
    for (QWidget *widget : w.findChildren<QWidget *>()) {
        QFont f = widget->font();
        // PreferNoShaping is OR'ed in, so each widget's other style flags stay as they were.
        f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
        widget->setFont(f);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    // Defaults to the offscreen platform so the tool runs without a display; a platform the caller
    // has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString out, data;
    QStringList setDirs;
    const QStringList args = app.arguments();
    // A flag missing its value falls through and is taken as a set directory, like any other
    // argument.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == QLatin1String("--data") && i + 1 < args.size())
            data = args[++i];
        else
            setDirs << args[i];
    }
    // Exit code 2 for bad usage, 1 for the failures further on.
    if (out.isEmpty() || data.isEmpty() || setDirs.isEmpty()) {
        std::fprintf(stderr, "usage: lexi-book --out FILE.pdf --data DIR <setdir>...\n");
        return 2;
    }
    lexindex::applyCaptionSettings();
    worksheet::setProgramFolder(data);
    platform::FakeDesktop quiet;
    platform::setDesktop(&quiet);
    const QString source = QStringLiteral(LEXI_SOURCE_DIR);

    // The worksheets with their captions and answers, set after set.
    std::vector<SetData> sets;
    QList<Sheet> sheets;
    for (const QString &dir : setDirs) {
        // Reading errors are printed, but the set is still registered with whatever was read.
        SetData s{readSetFiles(dir, source), std::make_unique<forms::FormRegistry>(), {}};
        for (const QString &e : s.files.errors)
            std::fprintf(stderr, "%s\n", qPrintable(e));
        registerSetFiles(s.files, *s.registry);
        QList<std::pair<int, QString>> names;
        // The part's index form is left out; the rest are ordered by the number read from the form
        // name's fifth character on, then by name (toInt gives 0 when that text is not a number).
        for (const forms::FormDef &def : s.files.forms)
            if (def.form != lexindex::partValues(s.files.part).indexForm)
                names.append({def.form.mid(4).toInt(), def.form});
        std::sort(names.begin(), names.end());
        for (const auto &n : names) {
            std::unique_ptr<forms::FormWindow> w(s.registry->create(n.second));
            // A window that cannot be created is left out of the book entirely.
            if (!w)
                continue;
            w->show();
            QApplication::processEvents();
            s.forms << n.second;
            // The answers are looked up through the worksheet key derived from the caption. The
            // window is destroyed at the end of this pass and created again for drawing.
            sheets.append({int(sets.size()), n.second, w->caption(), worksheet::readAnswerKey(worksheet::worksheetKey(w->caption()))});
        }
        // Pushed only after its sheets are appended, so sets.size() was this set's index inside
        // the loop.
        sets.push_back(std::move(s));
    }
    if (sheets.isEmpty()) {
        std::fprintf(stderr, "lexi-book: no worksheets\n");
        return 1;
    }

    QPdfWriter pdf(out);
    pdf.setTitle(QStringLiteral("Ovenbird - the Lexiwell worksheets"));
    pdf.setCreator(QStringLiteral("Lexiwell"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    // At 96 dpi one window pixel is one device unit, so all the layout below is in window pixels.
    pdf.setResolution(96);  // the windows' own pixels
    QPainter p(&pdf);
    // pdf.width() and height() are the area inside the 12 mm margins, so `paper` is the printable
    // area, not the sheet.
    const QRectF paper(0, 0, pdf.width(), pdf.height());
    const QFont titleFont = bookFont(20, true), headFont = bookFont(10.5, true), bodyFont = bookFont(10), footFont = bookFont(8);
    // Two footer lines are reserved at the foot of every page; the page number sits in the lower
    // half.
    const qreal footer = QFontMetricsF(footFont, &pdf).height() * 2;
    const QRectF body = paper.adjusted(0, 0, 0, -footer);
    const qreal line = QFontMetricsF(bodyFont, &pdf).height();
    const qreal titleHeight = QFontMetricsF(titleFont, &pdf).height() * 1.6;
    const int columns = 4;
    const qreal gap = 28;

    // Contents: each part's worksheets under its name, with the pages of the sheet and of its answers.
    struct Placed { int page; QPointF at; int part; int sheet; };  // part heading when sheet < 0
    QList<Placed> contents;
    // The contents use two columns with twice the answers' gap.
    ColumnFlow contentsFlow(body, 2, gap * 2, body.top() + titleHeight);
    // Each number column is as wide as the word "answers" plus 12, so both headings fit; the entry
    // text gets the rest of the column.
    const qreal numberWidth = QFontMetricsF(bodyFont, &pdf).horizontalAdvance(QStringLiteral("answers")) + 12;
    const qreal entryWidth = contentsFlow.columnWidth() - 2 * numberWidth;
    for (int si = 0; si < int(sets.size()); ++si) {
        const TextBlock head(QStringLiteral("Part %1").arg(sets[si].files.part), headFont, entryWidth, &pdf);
        contentsFlow.skip(line / 2);
        // The `keep` of two lines stops a part heading being left at the foot of a column with
        // nothing under it.
        const auto spot = contentsFlow.place(head.height() + line / 4, line * 2);
        contents.append({spot.page, spot.at, sets[si].files.part, -1});
        for (int i = 0; i < sheets.size(); ++i) {
            if (sheets[i].set != si)
                continue;
            const auto at = contentsFlow.place(TextBlock(sheets[i].caption, bodyFont, entryWidth, &pdf).height());
            contents.append({at.page, at.at, 0, i});
        }
    }
    contentsFlow.skip(line / 2);
    const auto answersEntry = contentsFlow.place(TextBlock(QStringLiteral("Answers"), headFont, entryWidth, &pdf).height());
    // Page 0 is the title, and contents fill pages 1 to contentsFlow.pages(). Example: two
    // contents pages, so the first sheet is on page 3 (printed as 4).
    const int firstSheetPage = 1 + contentsFlow.pages();
    for (int i = 0; i < sheets.size(); ++i)
        sheets[i].page = firstSheetPage + i;
    // One page per sheet, so the answers start right after the last sheet.
    const int firstAnswersPage = firstSheetPage + int(sheets.size());

    // Answers: under each worksheet's heading, numbered, every one whole (long ones wrap).
    QList<Placed> answers;  // part: answer number (from 1); 0 for the heading, -1 for it again after a break
    // Holds absolute page numbers, unlike the flow-relative pages in the Placed lists.
    QHash<int, std::pair<int, qreal>> answersOf;  // sheet -> page and height of its heading
    ColumnFlow answerFlow(body, columns, gap, body.top() + titleHeight);
    // Room for a two-digit number and its point.
    const qreal indexWidth = QFontMetricsF(bodyFont, &pdf).horizontalAdvance(QStringLiteral("00. "));
    const qreal answerWidth = answerFlow.columnWidth() - indexWidth;
    auto answerText = [](const QString &a) { return a.isEmpty() ? QStringLiteral("(nothing)") : a; };
    auto continued = [](const QString &caption) { return caption + QStringLiteral(" (continued)"); };
    QFont contFont = headFont;
    contFont.setItalic(true);
    for (int i = 0; i < sheets.size(); ++i) {
        const qreal headHeight = TextBlock(sheets[i].caption, headFont, answerFlow.columnWidth(), &pdf).height();
        // The first answer's height is the heading's `keep`, so the heading never ends a column
        // alone; zero when the sheet has no answers.
        const qreal first = sheets[i].answers.isEmpty() ? 0 : TextBlock(answerText(sheets[i].answers[0]), bodyFont, answerWidth, &pdf).height();
        const auto head = answerFlow.place(headHeight + line / 6, first);
        answers.append({head.page, head.at, 0, i});
        answersOf.insert(i, {firstAnswersPage + head.page, head.at.y()});
        for (int k = 0; k < sheets[i].answers.size(); ++k) {
            const qreal height = TextBlock(answerText(sheets[i].answers[k]), bodyFont, answerWidth, &pdf).height();
            if (!answerFlow.fits(height)) {  // the heading again at the top of the next column
                // The repeated heading keeps the answer's height below it, so the two stay
                // together in the new column.
                const auto again = answerFlow.place(TextBlock(continued(sheets[i].caption), contFont, answerFlow.columnWidth(), &pdf).height() + line / 6, height);
                answers.append({again.page, again.at, -1, i});
            }
            const auto at = answerFlow.place(height);
            answers.append({at.page, at.at, k + 1, i});
        }
        // A gap between one sheet's answers and the next heading.
        answerFlow.skip(line * 0.6);
    }
    const int pageCount = firstAnswersPage + answerFlow.pages();

    // Places in PDF points, for bookmarks and links.
    const QRectF paint = pdf.pageLayout().paintRect(QPageLayout::Point);
    const qreal paperHeight = pdf.pageLayout().fullRect(QPageLayout::Point).height();
    const qreal toPoints = 72.0 / pdf.resolution();
    auto pointsY = [&](qreal y) { return paperHeight - (paint.top() + y * toPoints); };
    auto pointsX = [&](qreal x) { return paint.left() + x * toPoints; };
    QList<pdfoutline::Link> links;

    int pageNo = 0;
    // Each call starts the next page and draws its footer; the title page is drawn before any
    // call, so it has no number.
    auto newPage = [&] {
        pdf.newPage();
        ++pageNo;
        p.setFont(footFont);
        p.setPen(QColor(90, 90, 90));
        p.drawText(QRectF(paper.left(), paper.bottom() - footer / 2, paper.width(), footer / 2), Qt::AlignHCenter | Qt::AlignBottom,
                   QStringLiteral("Page %1 of %2").arg(pageNo + 1).arg(pageCount));
        p.setPen(Qt::black);
    };
    auto drawTitle = [&](const QString &text) {
        p.setFont(titleFont);
        p.drawText(QRectF(body.left(), body.top(), body.width(), titleHeight), Qt::AlignLeft | Qt::AlignTop, text);
    };

    // Title page.
    p.setFont(titleFont);
    // The title page is page 0, drawn across the whole paper.
    p.drawText(paper, Qt::AlignCenter,
               QStringLiteral("Ovenbird\nThe Lexiwell worksheets\n\n%1 worksheets to print, answers at the back").arg(sheets.size()));

    // Contents.
    newPage();
    drawTitle(QStringLiteral("Contents"));
    int contentsPage = 0;
    for (const Placed &c : contents) {
        // Flow page numbers are relative to the first contents page, so pages are added until the
        // entry's page is reached.
        while (contentsPage < c.page) {
            newPage();
            ++contentsPage;
        }
        if (c.sheet < 0) {
            p.setFont(headFont);
            TextBlock(QStringLiteral("Part %1").arg(c.part), headFont, entryWidth, &pdf).draw(p, c.at);
            p.setFont(bodyFont);
            p.setPen(QColor(90, 90, 90));
            p.drawText(QRectF(c.at.x() + entryWidth, c.at.y(), numberWidth, line), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("page"));
            p.drawText(QRectF(c.at.x() + entryWidth + numberWidth, c.at.y(), numberWidth, line), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("answers"));
            p.setPen(Qt::black);
            continue;
        }
        const Sheet &s = sheets[c.sheet];
        const TextBlock entry(s.caption, bodyFont, entryWidth, &pdf);
        entry.draw(p, c.at);
        p.setFont(bodyFont);
        const QRectF sheetNo(c.at.x() + entryWidth, c.at.y(), numberWidth, line);
        const QRectF answerNo(c.at.x() + entryWidth + numberWidth, c.at.y(), numberWidth, line);
        // Both links target absolute pages, taken from the layout pass.
        const auto [answerPage, answerTop] = answersOf.value(c.sheet);
        p.drawText(sheetNo, Qt::AlignRight | Qt::AlignTop, QString::number(s.page + 1));
        p.drawText(answerNo, Qt::AlignRight | Qt::AlignTop, QString::number(answerPage + 1));
        // The sheet link covers the caption and its page number, and leads to the top of the
        // sheet's page; the second link covers only the answers number.
        links.append({pageNo, pointsX(c.at.x()), pointsY(c.at.y() + entry.height()), pointsX(sheetNo.right()), pointsY(c.at.y()),
                      {s.page, pointsY(body.top())}});
        links.append({pageNo, pointsX(answerNo.left()), pointsY(answerNo.bottom()), pointsX(answerNo.right()), pointsY(answerNo.top()),
                      {answerPage, pointsY(answerTop)}});
    }

    // The closing "Answers" entry may fall on a later contents page than the last sheet entry.
    while (contentsPage < answersEntry.page) {
        newPage();
        ++contentsPage;
    }
    const TextBlock answersHead(QStringLiteral("Answers"), headFont, entryWidth, &pdf);
    answersHead.draw(p, answersEntry.at);
    p.setFont(bodyFont);
    // Spans both number columns, so the first answers page is right-aligned under the "answers"
    // column.
    const QRectF answersNo(answersEntry.at.x() + entryWidth, answersEntry.at.y(), 2 * numberWidth, answersHead.height());
    p.drawText(answersNo, Qt::AlignRight | Qt::AlignVCenter, QString::number(firstAnswersPage + 1));
    links.append({pageNo, pointsX(answersEntry.at.x()), pointsY(answersNo.bottom()), pointsX(answersNo.right()), pointsY(answersNo.top()),
                  {firstAnswersPage, pointsY(body.top())}});

    // The worksheets, each on its page, as large as the page allows.
    for (int si = 0; si < int(sets.size()); ++si) {
        // Called once per set, before that set's windows are created again.
        forms::drawPicturesFrom(sets[si].files.catalogue);
        for (const Sheet &s : sheets) {
            if (s.set != si)
                continue;
            std::unique_ptr<forms::FormWindow> w(sets[si].registry->create(s.form));
            // Page numbers already count this sheet, so a window that cannot be recreated ends the
            // build.
            if (!w)
                return 1;
            w->show();
            QApplication::processEvents();
            makePrintable(*w);
            // Events run again so makePrintable's changes show before rendering.
            QApplication::processEvents();
            newPage();
            drawTitle(s.caption);
            const QRectF area = body.adjusted(0, titleHeight, 0, 0);
            // Scaled to fit both ways, centred across and set at the top. Example: an 800×600
            // window in a 1000×600 area gives min(1.25, 1.0) = 1.0, offset 100 from the left.
            const qreal scale = std::min(area.width() / w->width(), area.height() / w->height());
            p.save();
            p.translate(area.left() + (area.width() - w->width() * scale) / 2, area.top());
            p.scale(scale, scale);
            w->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
            p.setPen(QColor(160, 160, 160));
            p.setBrush(Qt::NoBrush);
            // A grey frame marks the window's edge on the page.
            p.drawRect(QRectF(0, 0, w->width(), w->height()));
            p.restore();
        }
    }

    // The answers.
    newPage();
    drawTitle(QStringLiteral("Answers"));
    int answerPage = 0;
    for (const Placed &a : answers) {
        while (answerPage < a.page) {
            newPage();
            ++answerPage;
        }
        const Sheet &s = sheets[a.sheet];
        // Part 0 is the heading; -1 is the italic "continued" heading after a column break.
        if (a.part <= 0) {
            TextBlock(a.part == 0 ? s.caption : continued(s.caption), a.part == 0 ? headFont : contFont, answerFlow.columnWidth(), &pdf).draw(p, a.at);
            continue;
        }
        p.setFont(bodyFont);
        // The number is right-aligned, 4 px short of where the answer text begins.
        p.drawText(QRectF(a.at.x(), a.at.y(), indexWidth - 4, line), Qt::AlignRight | Qt::AlignTop, QStringLiteral("%1.").arg(a.part));
        TextBlock(answerText(s.answers[a.part - 1]), bodyFont, answerWidth, &pdf).draw(p, a.at + QPointF(indexWidth, 0));
    }
    p.end();
    // Layout and drawing must agree on the page count, or the footers, links and bookmarks point
    // at the wrong pages.
    if (pageNo + 1 != pageCount) {
        std::fprintf(stderr, "lexi-book: %d pages laid out, %d written\n", pageCount, pageNo + 1);
        return 1;
    }

    // Bookmarks: the contents, each part's worksheets, and the answers of each.
    QList<pdfoutline::Bookmark> marks{{QStringLiteral("Contents"), {1, pointsY(body.top())}, false, {}}};
    pdfoutline::Bookmark answerMarks{QStringLiteral("Answers"), {firstAnswersPage, pointsY(body.top())}, false, {}};
    for (int si = 0; si < int(sets.size()); ++si) {
        pdfoutline::Bookmark part{QStringLiteral("Part %1").arg(sets[si].files.part), {}, true, {}};
        for (int i = 0; i < sheets.size(); ++i) {
            if (sheets[i].set != si)
                continue;
            if (part.children.isEmpty())
                part.place = {sheets[i].page, pointsY(body.top())};
            part.children.append({sheets[i].caption, {sheets[i].page, pointsY(body.top())}, false, {}});
            // Each answer bookmark lands on the page and height of that sheet's answer heading.
            answerMarks.children.append({sheets[i].caption, {answersOf.value(i).first, pointsY(answersOf.value(i).second)}, false, {}});
        }
        marks.append(part);
    }
    marks.append(answerMarks);
    // The outline and links are added to the file already written; a non-empty string is the
    // error.
    if (const QString e = pdfoutline::addOutline(out, marks, links); !e.isEmpty()) {
        std::fprintf(stderr, "lexi-book: %s: %s\n", qPrintable(out), qPrintable(e));
        return 1;
    }
    std::printf("%s: %d worksheets, %d pages\n", qPrintable(out), int(sheets.size()), pageCount);
    return 0;
}
