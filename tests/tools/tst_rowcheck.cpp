// The check tool's row measures on a window of one answer box and one picture line: which lines count
// as the box's question, and when their gap or middle is reported.
#include "tools/RowCheck.h"

#include <QFontMetricsF>
#include <QtTest>

using namespace forms;

namespace {

// The answer box: 300..400 px across, 100..126 px down; its middle 113 px down.
constexpr int kBoxLeft = 300, kBoxRight = 400, kBoxMiddle = 113;

// The first member of a control array, its rectangle given in pixels.
ControlDef member(const char *name, ControlType type, int left, int top, int width, int height)
{
    ControlDef c;
    c.name = QString::fromLatin1(name);
    c.index = 0;
    c.type = type;
    c.left = left * 15;
    c.top = top * 15;
    c.width = width * 15;
    c.height = height * 15;
    return c;
}

FormDef window(int pictureTop = 0, int pictureHeight = 200)
{
    FormDef def;
    def.file = QStringLiteral("Form99.json");
    ControlDef image = member("Image1", ControlType::Image, 0, pictureTop, 600, pictureHeight);
    image.picture = QStringLiteral("q0");
    def.controls = {member("Text1", ControlType::TextBox, kBoxLeft, 100, kBoxRight - kBoxLeft, 26), image};
    return def;
}

Catalogue catalogueWith(const TextItem &line, int pictureHeight = 200)
{
    PictureDef pic;
    pic.id = QStringLiteral("q0");
    pic.width = 600;
    pic.height = pictureHeight;
    pic.text = {line};
    return {{pic.id, pic}};
}

// The line's top for a middle `offset` px below the box's middle.
int topFor(double offset)
{
    TextItem probe;
    probe.size = 14;
    const QFont font = textItemFont(probe);
    return qRound(kBoxMiddle + offset - QFontMetrics(font).ascent() + QFontMetricsF(font).capHeight() / 2);
}

}  // namespace

class RowCheckTest : public QObject {
    Q_OBJECT
private slots:
    void measures_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("align");
        QTest::addColumn<double>("offset");
        QTest::addColumn<QString>("expected");  // a part of the one problem reported, or empty for none
        // "H" has about 1.3 px of white on either side of its ink at 14 px.
        QTest::newRow("question clear of its box") << kBoxLeft - 8 << "right" << 0.0 << "";
        QTest::newRow("question close before its box") << kBoxLeft - 2 << "right" << 0.0 << "the answer box after it (at least 6)";
        QTest::newRow("question low") << kBoxLeft - 8 << "right" << 3.0 << "px below the middle";
        QTest::newRow("question high") << kBoxLeft - 8 << "right" << -3.0 << "px above the middle";
        QTest::newRow("question far before its box, off its middle") << kBoxLeft - 150 << "right" << 4.0 << "";
        QTest::newRow("sentence on close after the box") << kBoxRight + 2 << "left" << 0.0 << "the answer box before it (at least 6)";
        QTest::newRow("sentence on after the box, low") << kBoxRight + 9 << "left" << 4.0 << "px below the middle";
        QTest::newRow("word list beside the boxes, off their middle") << kBoxRight + 20 << "left" << 4.0 << "";
        QTest::newRow("line between two rows") << kBoxLeft - 8 << "right" << 15.0 << "";
    }
    void measures()
    {
        QFETCH(int, x);
        QFETCH(QString, align);
        QFETCH(double, offset);
        QFETCH(QString, expected);
        const TextItem line{x, topFor(offset), 14, false, false, QStringLiteral("#000000"), align, QStringLiteral("HHH")};
        QList<rowcheck::RowException> none;
        const QStringList problems = rowcheck::checkRows(window(), catalogueWith(line), "P99", none);
        if (expected.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        } else {
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems[0].contains(expected), qPrintable(problems[0]));
            QVERIFY2(problems[0].startsWith("Form99.json: Image1(0) \"HHH\""), qPrintable(problems[0]));
        }
    }

    // A picture whose fixed place begins 10 px below the box's top: its first line can come no higher.
    void aLineAsNearAsItsPictureLetsItIsANote()
    {
        for (int y : {0, 1}) {
            const TextItem line{kBoxLeft - 8, y, 14, false, false, QStringLiteral("#000000"), QStringLiteral("right"), QStringLiteral("HHH")};
            QList<rowcheck::RowException> none;
            QStringList notes;
            const QStringList problems = rowcheck::checkRows(window(110, 40), catalogueWith(line, 40), "P99", none, &notes);
            QCOMPARE(problems.size() + notes.size(), 1);
            const QString said = problems.isEmpty() ? notes[0] : problems[0];
            QVERIFY2(said.contains("px below the middle"), qPrintable(said));
            QCOMPARE(notes.size(), y == 0 ? 1 : 0);  // one pixel lower, it could have stood higher
        }
    }

    void anExceptionExcusesOnlyItsLineAndMeasure()
    {
        const TextItem line{kBoxLeft - 2, topFor(3.0), 14, false, false, QStringLiteral("#000000"), QStringLiteral("right"), QStringLiteral("HHH")};
        QList<rowcheck::RowException> exceptions{
            {"P99", "q0", "HHH", "middle", "the picture begins below the box"},
            {"P98", "q0", "HHH", "gap", "another sheet"},
        };
        const QStringList problems = rowcheck::checkRows(window(), catalogueWith(line), "P99", exceptions);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems[0].contains("between its ink"), qPrintable(problems[0]));
        QVERIFY(exceptions[0].used);
        QVERIFY(!exceptions[1].used);
    }

    void exceptionsFileIsRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("rows.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"exceptions": [
            {"sheet": "P18", "picture": "p18-q0", "text": "new york", "measure": "middle", "reason": "fixed places"},
            {"sheet": "P18", "picture": "p18-q0", "text": "hong kong", "measure": "height", "reason": "no such measure"},
            {"sheet": "P18", "picture": "p18-q0", "text": "red sea", "measure": "gap"}
        ]})");
        f.close();
        QStringList problems;
        const QList<rowcheck::RowException> read = rowcheck::readRowExceptions(path, problems);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read[0].text, QStringLiteral("new york"));
        QCOMPARE(problems.size(), 2);
        problems.clear();
        QVERIFY(rowcheck::readRowExceptions(dir.filePath("missing.json"), problems).isEmpty());
        QCOMPARE(problems.size(), 1);
    }
};

QTEST_MAIN(RowCheckTest)
#include "tst_rowcheck.moc"
