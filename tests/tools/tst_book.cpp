// The companion book, made from the worksheet sets into a temporary folder and read back with PDF
// tools of its own: a sound file of a size to download, a bookmark and a clean page per worksheet, and
// every answer of every key listed whole, in copyable text, under its worksheet's heading.
#include "worksheet/DataPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// exitCode stays -1 when the program timed out or did not exit normally.
struct Run {
    int exitCode = -1;
    QByteArray out, err;
};

// Output is read only after the process ends. If it runs past 120000 ms (two minutes), it is
// killed and "did not finish" is returned as its error.
Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = "did not finish";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// One word from pdftotext -bbox: its box in page units and its text.
struct Word {
    QRectF box;
    QString text;
};

}  // namespace

class TestBook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fileIsSoundAndSmall();
    void everyWorksheetHasABookmarkAndACleanPage();
    void answersAreListedWholeUnderTheirHeadings();
    void answerTextNeverRunsIntoOtherText();

private:
    QTemporaryDir m_dir;
    QString m_book;
    QJsonObject m_json;  // outlines and pages as the PDF tool reads them
    QStringList m_pages;  // text of each page, in drawing order
    // How many Form*.json definitions the two set folders hold, which is one per worksheet.
    int m_worksheets = 0;
};

void TestBook::initTestCase()
{
    // Both tools must be executable, otherwise nothing below can run.
    for (const char *tool : {LEXI_PDFTOTEXT, LEXI_QPDF})
        QVERIFY2(QFileInfo(QString::fromUtf8(tool)).isExecutable(), "pdftotext (poppler-utils) and qpdf are needed");
    QVERIFY(m_dir.isValid());
    const QString source = QStringLiteral(LEXI_SOURCE_DIR);
    m_book = m_dir.filePath(QStringLiteral("complete-ovenbird.pdf"));
    // The book is built from both set folders into the temporary folder, with the data folder
    // given for the answer keys.
    const Run made = run(QStringLiteral(LEXI_BOOK), {QStringLiteral("--out"), m_book, QStringLiteral("--data"), source + QStringLiteral("/data"),
                                                     source + QStringLiteral("/sets/part1"), source + QStringLiteral("/sets/part2")});
    QVERIFY2(made.exitCode == 0, made.err.constData());
    for (const QString &part : {QStringLiteral("part1"), QStringLiteral("part2")})
        m_worksheets += int(QDir(source + QStringLiteral("/sets/") + part).entryList({QStringLiteral("Form*.json")}, QDir::Files).size());

    const Run json = run(QStringLiteral(LEXI_QPDF), {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), QStringLiteral("--json-key=pages"), m_book});
    QVERIFY2(json.exitCode == 0, json.err.constData());
    m_json = QJsonDocument::fromJson(json.out).object();
    const Run text = run(QStringLiteral(LEXI_PDFTOTEXT), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), m_book, QStringLiteral("-")});
    QVERIFY2(text.exitCode == 0, text.err.constData());
    // pdftotext ends each page with a form feed, so entry i holds the text of page i + 1.
    m_pages = QString::fromUtf8(text.out).split(QLatin1Char('\f'));
    // Lets readAnswerKey find the same keys the book was made from.
    worksheet::setProgramFolder(source + QStringLiteral("/data"));
}

void TestBook::fileIsSoundAndSmall()
{
    const Run check = run(QStringLiteral(LEXI_QPDF), {QStringLiteral("--check"), m_book});
    QVERIFY2(check.exitCode == 0, (check.out + check.err).constData());
    // 5 * 1024 * 1024 is 5,242,880 bytes.
    QVERIFY2(QFileInfo(m_book).size() < 5 * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes").arg(QFileInfo(m_book).size())));
    const int pages = int(m_json.value(QStringLiteral("pages")).toArray().size());
    // More than two pages beyond the worksheets.
    QVERIFY2(pages > m_worksheets + 2, qPrintable(QStringLiteral("%1 pages").arg(pages)));
    // Every page but the title page says its number.
    for (int i = 1; i < pages; ++i)
        QVERIFY2(m_pages.value(i).contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages)), qPrintable(QStringLiteral("page %1").arg(i + 1)));
    // Text copied from the book is the text written: no ligature glyphs stand for letter pairs.
    static const QRegularExpression ligature(QStringLiteral("[\\x{FB00}-\\x{FB06}]"));
    for (int i = 0; i < m_pages.size(); ++i)
        QVERIFY2(!m_pages[i].contains(ligature), qPrintable(QStringLiteral("ligature on page %1").arg(i + 1)));
}

// Only top-level bookmarks titled "Part ..." are read, and each child names a worksheet. Each must
// point at its own positive page, on which its title stands as a whole line and the on-screen note
// on pressing Enter is absent.
void TestBook::everyWorksheetHasABookmarkAndACleanPage()
{
    const QJsonArray outlines = m_json.value(QStringLiteral("outlines")).toArray();
    QSet<int> sheetPages;
    for (const QJsonValue &top : outlines) {
        if (!top[QStringLiteral("title")].toString().startsWith(QLatin1String("Part ")))
            continue;
        for (const QJsonValue &sheet : top[QStringLiteral("kids")].toArray()) {
            const QString title = sheet[QStringLiteral("title")].toString();
            const int page = sheet[QStringLiteral("destpageposfrom1")].toInt();
            QVERIFY2(page > 0 && !sheetPages.contains(page), qPrintable(title));
            sheetPages << page;
            const QStringList lines = m_pages.value(page - 1).split(QLatin1Char('\n'));
            QVERIFY2(lines.contains(title), qPrintable(QStringLiteral("page %1 has no heading \"%2\"").arg(page).arg(title)));
            // A page to print: the note on pressing Enter is for the screen.
            QVERIFY2(!m_pages.value(page - 1).contains(QLatin1String("press 'Enter'")), qPrintable(title));
        }
    }
    // Distinct pages, so two worksheets on one page would fall short of the count.
    QCOMPARE(sheetPages.size(), m_worksheets);
}

// The "Answers" bookmark must have one child per worksheet. Its pages are joined into one run of
// words, and each sheet's title with its numbered answers must appear whole, in bookmark order.
void TestBook::answersAreListedWholeUnderTheirHeadings()
{
    const QJsonArray outlines = m_json.value(QStringLiteral("outlines")).toArray();
    QJsonArray sheets;
    for (const QJsonValue &top : outlines)
        if (top[QStringLiteral("title")].toString() == QLatin1String("Answers"))
            sheets = top[QStringLiteral("kids")].toArray();
    QCOMPARE(sheets.size(), m_worksheets);

    // The answer pages as one run of words, headings repeated after a column break taken out.
    const int first = sheets.first()[QStringLiteral("destpageposfrom1")].toInt();
    QVERIFY(first > 0);
    QString text = m_pages.mid(first - 1).join(QLatin1Char(' '));
    // Page footers and the repeated "(continued)" headings would otherwise break a list that runs
    // across a page or column.
    text.replace(QRegularExpression(QStringLiteral("Page \\d+ of \\d+")), QString());
    text = text.simplified();
    for (const QJsonValue &sheet : sheets)
        text.remove(sheet[QStringLiteral("title")].toString() + QStringLiteral(" (continued) "));

    qsizetype from = 0;
    for (const QJsonValue &sheet : sheets) {
        const QString title = sheet[QStringLiteral("title")].toString();
        const QStringList key = worksheet::readAnswerKey(worksheet::worksheetKey(title));
        QVERIFY2(!key.isEmpty(), qPrintable(title));
        QString expected = title;
        for (int i = 0; i < key.size(); ++i)
            expected += QStringLiteral(" %1. %2").arg(i + 1).arg(key[i].isEmpty() ? QStringLiteral("(nothing)") : key[i]);
        const qsizetype at = text.indexOf(expected.simplified(), from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("the answers of %1 are not listed whole, in order: %2").arg(title, expected)));
        // The next sheet is searched only after this one, so the lists must come in bookmark
        // order.
        from = at + expected.size();
    }
}

void TestBook::answerTextNeverRunsIntoOtherText()
{
    const Run bbox = run(QStringLiteral(LEXI_PDFTOTEXT), {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), m_book, QStringLiteral("-")});
    QVERIFY2(bbox.exitCode == 0, bbox.err.constData());
    const QJsonArray outlines = m_json.value(QStringLiteral("outlines")).toArray();
    // Page numbers of the Contents bookmark, the Answers bookmark and the first other top-level
    // bookmark, which is taken as the first worksheet page.
    int contents = -1, firstSheet = -1, firstAnswers = -1;
    for (const QJsonValue &top : outlines) {
        const QString title = top[QStringLiteral("title")].toString();
        const int page = top[QStringLiteral("destpageposfrom1")].toInt();
        if (title == QLatin1String("Contents"))
            contents = page;
        else if (title == QLatin1String("Answers"))
            firstAnswers = page;
        else if (firstSheet < 0)
            firstSheet = page;
    }
    // Contents must come before the worksheets, and the worksheets before the answers.
    QVERIFY(contents > 0 && firstSheet > contents && firstAnswers > firstSheet);

    // Words of the contents and answer pages: each inside its page, none over another.
    QXmlStreamReader xml(bbox.out);
    int page = 0;
    QSizeF size;
    QList<Word> words;
    // Returns the first problem on the current page, or an empty string. A word outside the page
    // size fails, and so does any pair overlapping more than 0.5 wide and 2 high; smaller touches
    // are let pass.
    auto checkPage = [&]() {
        for (int i = 0; i < words.size(); ++i) {
            const QRectF &a = words[i].box;
            if (a.left() < 0 || a.top() < 0 || a.right() > size.width() || a.bottom() > size.height())
                return QStringLiteral("page %1: \"%2\" lies off the page").arg(page).arg(words[i].text);
            for (int j = i + 1; j < words.size(); ++j) {
                const QRectF overlap = a.intersected(words[j].box);
                if (overlap.width() > 0.5 && overlap.height() > 2)
                    return QStringLiteral("page %1: \"%2\" runs into \"%3\"").arg(page).arg(words[i].text, words[j].text);
            }
        }
        return QString();
    };
    while (!xml.atEnd()) {
        xml.readNext();
        // A new page resets the size and the word list.
        if (xml.isStartElement() && xml.name() == QLatin1String("page")) {
            ++page;
            size = QSizeF(xml.attributes().value(QLatin1String("width")).toDouble(), xml.attributes().value(QLatin1String("height")).toDouble());
            words.clear();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("word")) {
            const auto at = xml.attributes();
            const QRectF box(QPointF(at.value(QLatin1String("xMin")).toDouble(), at.value(QLatin1String("yMin")).toDouble()),
                             QPointF(at.value(QLatin1String("xMax")).toDouble(), at.value(QLatin1String("yMax")).toDouble()));
            // readElementText reads up to the word's end element.
            words.append({box, xml.readElementText()});
        } else if (xml.isEndElement() && xml.name() == QLatin1String("page") && ((page >= contents && page < firstSheet) || page >= firstAnswers)) {
            const QString problem = checkPage();
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // The XML must have reached the answer pages, or those pages were never checked.
    QVERIFY(page >= firstAnswers);
}

QTEST_MAIN(TestBook)
#include "tst_book.moc"
