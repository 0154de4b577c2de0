// The bookmark and link writer of the companion book on a PDF of two pages made here, read back with
// a PDF tool of its own (qpdf): what it appends, what it keeps of the file, and the files it refuses
// to touch, which it leaves as they were.
#include "tools/PdfOutline.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using pdfoutline::Bookmark;
using pdfoutline::Link;

namespace {

// The objects of the fixture, numbered from 1: a catalogue, a page tree of two pages (the second with
// its annotations in an array of their own), the array and a document information dictionary.
QList<QByteArray> fixtureObjects()
{
    // The order fixes each object's number: entry i becomes object i + 1. That makes the catalogue
    // 1 0 R, the page tree 2, the pages 3 and 4, the empty annotations array 5 and the information
    // dictionary 6. The `with` helper below counts from 1 for this reason.
    return {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Annots 5 0 R >>",
        "[]",
        "<< /Title (Fixture \\(two pages\\)) >>",
    };
}

// The trailer's two identifiers, written here in upper-case hex. The first test expects qpdf's
// JSON to give them back in lower case with a "b:" prefix.
const QByteArray kFixtureId = "/ID [<00112233445566778899AABBCCDDEEFF> <00112233445566778899AABBCCDDEEFF>]";

// A PDF of the objects with one cross-reference table, as the book's PDF writer makes one; the trailer
// holds /Size and then the given entries.
QByteArray pdf(const QList<QByteArray> &objects, const QByteArray &trailer)
{
    QByteArray out("%PDF-1.4\n");
    // Byte offset of each object's "N 0 obj" line, taken before the object is written, in object
    // order.
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // Where the "xref" keyword starts; startxref must hold exactly this offset.
    const qsizetype xref = out.size();
    // One subsection from object 0 with objects + 1 entries. Entry 0 is the free head with
    // generation 65535, as a one-table file needs.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype at : offsets)
        out += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    // /Size counts the free entry too, so the fixture's six objects give /Size 7. It is written
    // first, so rows can leave /Size in place and still drop /Root or add /Prev.
    out += "trailer\n<<\n/Size " + QByteArray::number(objects.size() + 1) + '\n' + trailer + "\n>>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// The untouched fixture: root, information dictionary and identifiers. The refusal rows build
// their trailers without /ID instead.
QByteArray fixture() { return pdf(fixtureObjects(), "/Root 1 0 R\n/Info 6 0 R\n" + kFixtureId); }

struct Run {
    // Stays -1 when the tool times out or does not exit normally, so a check for 0 fails instead
    // of passing.
    int exitCode = -1;
    QByteArray out, err;
};

// Runs the qpdf found at the LEXI_QPDF path and gathers both output streams after it ends.
Run qpdf(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(LEXI_QPDF), args);
    Run r;
    // On a 60-second timeout the process is killed and waited for, so the QProcess is not
    // destroyed while its child still runs. The empty Run goes back with exitCode -1.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash gives -1 rather than whatever exitCode() reports for an abnormal end.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opens and every byte is written. Truncate matters because the
    // refusal rows reuse one file name: without it, a shorter row would keep the tail of a longer
    // earlier one and fail the byte-for-byte comparison.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty array, which then shows up as a mismatch in the
    // comparisons.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestPdfOutline : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Every test runs qpdf, so a missing executable stops the run here with a clear reason.
        QVERIFY2(QFileInfo(QStringLiteral(LEXI_QPDF)).isExecutable(), "qpdf is needed");
        QVERIFY(m_dir.isValid());
    }

    // Two bookmarks (one to a height on the first page, one to the whole second page) and one link
    // on the first page to the second: appended after the file's own bytes, read back by the tool.
    void bookmarksAndALinkAreAppended()
    {
        const QString path = m_dir.filePath(QStringLiteral("two-pages.pdf"));
        const QByteArray before = fixture();
        QVERIFY(writeFile(path, before));
        // Each destination is a page counted from 0 and a height. A height of -1 gives a /Fit
        // destination for the whole page, as the expected second destination shows. {0, 250}
        // becomes [3 0 R /XYZ null 250 null].
        const QList<Bookmark> bookmarks{{QStringLiteral("Première page"), {0, 250}, false, {}},
                                        {QStringLiteral("Second page"), {1, -1}, false, {}}};
        // A link on page 0 with the rectangle 10, 20, 110, 40, to height 120 on page 1. It is read
        // back below as /Rect [10 20 110 40] and [4 0 R /XYZ null 120 null].
        const QList<Link> links{{0, 10, 20, 110, 40, {1, 120}}};
        // An empty string is success; any other string is the reason for refusing.
        QCOMPARE(pdfoutline::addOutline(path, bookmarks, links), QString());

        const QByteArray after = readFile(path);
        // An incremental update: the original bytes must stay the prefix of the file, with
        // everything new appended after them.
        QVERIFY(after.startsWith(before));
        const Run check = qpdf({QStringLiteral("--check"), path});
        QVERIFY2(check.exitCode == 0, (check.out + check.err).constData());

        // JSON version 2 limited to the outline, page and object keys, so the object table and the
        // trailer can be looked up directly.
        const Run json = qpdf({QStringLiteral("--json=2"), QStringLiteral("--json-key=outlines"), QStringLiteral("--json-key=pages"),
                               QStringLiteral("--json-key=qpdf"), path});
        QVERIFY2(json.exitCode == 0, json.err.constData());
        const QJsonObject doc = QJsonDocument::fromJson(json.out).object();

        const QJsonArray outlines = doc.value(QStringLiteral("outlines")).toArray();
        QCOMPARE(outlines.size(), 2);
        QCOMPARE(outlines[0][QStringLiteral("title")].toString(), QStringLiteral("Première page"));
        QCOMPARE(outlines[0][QStringLiteral("destpageposfrom1")].toInt(), 1);
        QCOMPARE(outlines[1][QStringLiteral("title")].toString(), QStringLiteral("Second page"));
        QCOMPARE(outlines[1][QStringLiteral("destpageposfrom1")].toInt(), 2);

        // The "qpdf" key holds an array whose second element maps "obj:N 0 R" and "trailer" to
        // entries carrying a "value". The `value` lambda turns a reference such as "1 0 R" into
        // that value.
        const QJsonObject objects = doc.value(QStringLiteral("qpdf")).toArray().at(1).toObject();
        auto value = [&](const QString &ref) { return objects.value(QStringLiteral("obj:") + ref).toObject().value(QStringLiteral("value")); };
        QCOMPARE(outlines[0][QStringLiteral("dest")].toArray(),
                 (QJsonArray{QStringLiteral("3 0 R"), QStringLiteral("/XYZ"), QJsonValue::Null, 250, QJsonValue::Null}));
        QCOMPARE(outlines[1][QStringLiteral("dest")].toArray(), (QJsonArray{QStringLiteral("4 0 R"), QStringLiteral("/Fit")}));

        // The catalogue opens with the bookmarks shown.
        const QJsonObject catalogue = value(QStringLiteral("1 0 R")).toObject();
        QCOMPARE(catalogue.value(QStringLiteral("/PageMode")).toString(), QStringLiteral("/UseOutlines"));
        // The rewritten catalogue keeps its existing /Pages entry beside the added /PageMode.
        QCOMPARE(catalogue.value(QStringLiteral("/Pages")).toString(), QStringLiteral("2 0 R"));

        // The link: on the first page, nothing on the second (its array stays empty).
        const QJsonArray pages = doc.value(QStringLiteral("pages")).toArray();
        QCOMPARE(pages.size(), 2);
        // A page's /Annots can be a direct array or a reference string such as "5 0 R". The lambda
        // follows the reference so both forms give an array.
        auto annotationsOf = [&](const QJsonValue &page) {
            const QJsonValue annots = value(page[QStringLiteral("object")].toString()).toObject().value(QStringLiteral("/Annots"));
            return annots.isString() ? value(annots.toString()).toArray() : annots.toArray();
        };
        const QJsonArray annotations = annotationsOf(pages[0]);
        QCOMPARE(annotations.size(), 1);
        // The second page still refers to object 5. Adding a link to the first page does not touch
        // another page's annotations.
        QCOMPARE(value(pages[1][QStringLiteral("object")].toString()).toObject().value(QStringLiteral("/Annots")), QJsonValue(QStringLiteral("5 0 R")));
        QCOMPARE(annotationsOf(pages[1]), QJsonArray());
        const QJsonObject link = value(annotations[0].toString()).toObject();
        QCOMPARE(link.value(QStringLiteral("/Subtype")).toString(), QStringLiteral("/Link"));
        QCOMPARE(link.value(QStringLiteral("/Rect")).toArray(), (QJsonArray{10, 20, 110, 40}));
        QCOMPARE(link.value(QStringLiteral("/Dest")).toArray(),
                 (QJsonArray{QStringLiteral("4 0 R"), QStringLiteral("/XYZ"), QJsonValue::Null, 120, QJsonValue::Null}));

        // The new trailer keeps every entry of the old one but its size, and points back to it.
        const QJsonObject trailer = objects.value(QStringLiteral("trailer")).toObject().value(QStringLiteral("value")).toObject();
        QCOMPARE(trailer.value(QStringLiteral("/Root")).toString(), QStringLiteral("1 0 R"));
        QCOMPARE(trailer.value(QStringLiteral("/Info")).toString(), QStringLiteral("6 0 R"));
        QCOMPARE(trailer.value(QStringLiteral("/ID")).toArray(),
                 (QJsonArray{QStringLiteral("b:00112233445566778899aabbccddeeff"), QStringLiteral("b:00112233445566778899aabbccddeeff")}));
        // Seven table entries of the original file plus four new objects.
        QCOMPARE(trailer.value(QStringLiteral("/Size")).toInt(), 11);  // 6 objects and the free one, 2 bookmarks, their root, 1 link
        // /Prev must be the old table's offset, which is where its "xref" keyword starts. The +1
        // steps past the newline found before it, which gives the value of the original startxref.
        QCOMPARE(trailer.value(QStringLiteral("/Prev")).toInteger(), before.indexOf("\nxref\n") + 1);
    }

    // Files it refuses: each with the reason, the file left byte for byte as it was.
    void refusesAndLeavesTheFileAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<Bookmark>>("bookmarks");
        QTest::addColumn<QList<Link>>("links");
        QTest::addColumn<QString>("reason");
        // A single whole-page bookmark that every fixture can satisfy, so each row stops only at
        // its own refusal.
        const QList<Bookmark> one{{QStringLiteral("One"), {0, -1}, false, {}}};
        // No /ID, unlike fixture(), so rows built with pdf() differ only where they mean to.
        const QByteArray trailer = "/Root 1 0 R\n/Info 6 0 R";
        // Swaps the body of one object, numbered from 1 as in fixtureObjects().
        auto with = [](int object, const QByteArray &body) {
            QList<QByteArray> objects = fixtureObjects();
            objects[object - 1] = body;
            return objects;
        };
        QByteArray noStartxref = fixture();
        // A change of case, so the keyword is no longer found.
        noStartxref.replace("startxref", "startXref");
        QByteArray startxrefElsewhere = fixture();
        // A digit 1 goes in front of the offset, so it points further into the file: an offset of
        // 300 would read 1300, where no table begins.
        startxrefElsewhere.replace("startxref\n", "startxref\n1");
        QByteArray badXrefLine = fixture();
        // Every entry gets an extra "x". The first one read is object 1 at offset 9, which is the
        // line the expected reason quotes.
        badXrefLine.replace(" 00000 n \n", " 00000 n x\n");

        QTest::newRow("no startxref") << noStartxref << one << QList<Link>{} << "no startxref";
        QTest::newRow("startxref points elsewhere") << startxrefElsewhere << one << QList<Link>{}
                                                    << "no cross-reference table where startxref points";
        QTest::newRow("unreadable cross-reference line") << badXrefLine << one << QList<Link>{}
                                                         << "unreadable cross-reference line \"0000000009 00000 n x\"";
        // A /Prev entry in the only trailer marks a file that was already updated incrementally.
        // Such files are refused.
        QTest::newRow("updated before") << pdf(fixtureObjects(), trailer + "\n/Prev 9") << one << QList<Link>{}
                                        << "the file was updated before";
        // pdf() always writes /Size, so this row reaches only the /Root half of the check.
        QTest::newRow("trailer without /Root") << pdf(fixtureObjects(), "/Info 6 0 R") << one << QList<Link>{}
                                               << "trailer without /Size or /Root";
        // The /ID array is left open, so the trailer dictionary cannot be read to its end.
        QTest::newRow("trailer not closed") << pdf(fixtureObjects(), trailer + "\n/ID [<00> <00>") << one
                                            << QList<Link>{} << "unreadable trailer";
        QTest::newRow("no page tree") << pdf(with(1, "<< /Type /Catalog >>"), trailer) << one << QList<Link>{}
                                      << "no page tree found";
        QTest::newRow("bookmarks there already") << pdf(with(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 6 0 R >>"), trailer)
                                                 << one << QList<Link>{} << "the document has bookmarks already";
        // The fixture's pages are 0 and 1, so page 2 is past the end.
        QTest::newRow("bookmark past the last page") << fixture() << QList<Bookmark>{{QStringLiteral("Third"), {2, -1}, false, {}}}
                                                     << QList<Link>{} << "bookmark \"Third\" past the last page";
        // Child bookmarks are checked too, and the reason names the inner title. A page of -1
        // counts as past the last page here.
        QTest::newRow("nested bookmark past the last page")
            << fixture() << QList<Bookmark>{{QStringLiteral("One"), {0, -1}, true, {{QStringLiteral("Inner"), {-1, -1}, false, {}}}}}
            << QList<Link>{} << "bookmark \"Inner\" past the last page";
        QTest::newRow("link to a page past the end") << fixture() << one << QList<Link>{{0, 0, 0, 10, 10, {2, -1}}}
                                                     << "a link to or on a page past the end";
        QTest::newRow("link on a page past the end") << fixture() << one << QList<Link>{{2, 0, 0, 10, 10, {0, -1}}}
                                                     << "a link to or on a page past the end";
        // Object 5, which the second page's /Annots refers to, becomes a dictionary. The reasons
        // number pages from 1, while Link and Bookmark count from 0.
        QTest::newRow("annotations not an array") << pdf(with(5, "<< /Type /Annot >>"), trailer) << one
                                                  << QList<Link>{{1, 0, 0, 10, 10, {0, -1}}}
                                                  << "page 2: annotations are not an array";
        // An /Annots array written inside the page dictionary is refused even though it is empty.
        QTest::newRow("annotations in the page") << pdf(with(3, "<< /Type /Page /Parent 2 0 R /Annots [] >>"), trailer) << one
                                                 << QList<Link>{{0, 0, 0, 10, 10, {1, -1}}}
                                                 << "page 1: annotations written in a way not handled";
    }
    void refusesAndLeavesTheFileAlone()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<Bookmark>, bookmarks);
        QFETCH(QList<Link>, links);
        QFETCH(QString, reason);
        const QString path = m_dir.filePath(QStringLiteral("refused.pdf"));
        QVERIFY(writeFile(path, bytes));
        QCOMPARE(pdfoutline::addOutline(path, bookmarks, links), reason);
        // The refusal must happen before any write: the file is compared byte for byte with what
        // the row wrote.
        QCOMPARE(readFile(path), bytes);
    }

    void refusesAFileItCannotRead()
    {
        const QString path = m_dir.filePath(QStringLiteral("missing.pdf"));
        QCOMPARE(pdfoutline::addOutline(path, {}, {}), QStringLiteral("cannot read %1").arg(path));
        // Refusing an unreadable path does not create a file there.
        QVERIFY(!QFileInfo::exists(path));
    }

private:
    // One temporary folder for the whole test object, removed with it. Each test writes its own
    // file name into it.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestPdfOutline)
#include "tst_pdfoutline.moc"
