// Reading data files, the worksheet key, data paths, and the score and time lines.
#include "worksheet/DataPaths.h"
#include "worksheet/ScoreLines.h"
#include "worksheet/TextFields.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace worksheet;

class TextFieldsTest : public QObject {
    Q_OBJECT
private slots:
    // Rows for readFields, which splits text into fields at commas and line ends and honours
    // double quotes.
    void fields_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("fields");
        // The rules' own examples
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("comma and lines") << "one,two\r\nthree\r\n" << QStringList{"one", "two", "three"};
        QTest::newRow("no final line end") << "one\r\ntwo\r\nthree" << QStringList{"one", "two", "three"};
        QTest::newRow("quoted comma") << "\"a, b\",c\r\n" << QStringList{"a, b", "c"};
        QTest::newRow("leading blanks") << "  x\r\n" << QStringList{"x"};
        QTest::newRow("empty between commas") << "x,,y\r\n" << QStringList{"x", "", "y"};
        QTest::newRow("blank line") << "x\r\n\r\ny\r\n" << QStringList{"x", "", "y"};
        // A blank line gives one empty field, but the final line end alone gives none.
        QTest::newRow("extra blank line at end") << "x\r\n\r\n" << QStringList{"x", ""};
        // The open cases, as chosen
        QTest::newRow("trailing blanks removed") << "two  ,three\t\r\n" << QStringList{"two", "three"};
        QTest::newRow("tab before field skipped") << "\tx\r\n" << QStringList{"x"};
        // Text after a closing quote is skipped up to the next comma.
        QTest::newRow("junk after closing quote") << "\"a\"bc,d\r\n" << QStringList{"a", "d"};
        // A line end inside quotes stays part of the field, CR and LF both.
        QTest::newRow("line end inside quotes") << "\"a\r\nb\",c\r\n" << QStringList{"a\r\nb", "c"};
        QTest::newRow("lone LF") << "a\nb\n" << QStringList{"a", "b"};
        QTest::newRow("lone CR") << "a\rb\r" << QStringList{"a", "b"};
        QTest::newRow("comma before line end") << "a,\r\nb\r\n" << QStringList{"a", "", "b"};
        QTest::newRow("number signs are text") << "#1 May#\r\n" << QStringList{"#1 May#"};
        // Blanks alone after the last line end give no field, unlike the blank line two rows
        // above.
        QTest::newRow("blanks alone at end") << "a\r\n   " << QStringList{"a"};
        // An unclosed quote runs to the end of the text.
        QTest::newRow("unclosed quote") << "\"abc" << QStringList{"abc"};
        QTest::newRow("quoted empty") << "\"\",x\r\n" << QStringList{"", "x"};
        // Only the ASCII double quote delimits; curly quotes are ordinary characters.
        QTest::newRow("typographic quotes are text") << QString::fromUtf8("\u2018first\u2019\r\n") << QStringList{QString::fromUtf8("\u2018first\u2019")};
    }
    void fields()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, fields);
        QCOMPARE(readFields(content), fields);
    }

    void limitTellsOfMore()
    {
        bool more = false;
        // The second argument caps the number of fields. The flag tells whether a field existed
        // past the cap.
        QCOMPARE(readFields("a,b,c\r\n", 2, &more), (QStringList{"a", "b"}));
        QVERIFY(more);
        // Exactly two fields with a cap of 2 clear the flag again, though it was true from the
        // previous call. The function therefore writes false as well as true.
        QCOMPARE(readFields("a,b\r\n", 2, &more), (QStringList{"a", "b"}));
        QVERIFY(!more);
    }

    void windows1252()
    {
        // The literal is split after each escape because a hex escape takes every following hex
        // digit: "\x91first" would swallow the "f". The length is given explicitly so that all 18
        // bytes are kept.
        const QByteArray bytes("\x91" "first\x92 \x80" "5 \xA3" "3 caf\xE9", 18);
        const QString text = decodeWindows1252(bytes);
        QCOMPARE(text, QString::fromUtf8("\u2018first\u2019 \u20AC5 \u00A33 caf\u00E9"));
        // Encoding gives back the same bytes, so the two directions agree on every character used
        // here.
        QCOMPARE(encodeWindows1252(text), bytes);
    }

    void worksheetKeys_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::newRow("P32") << "P32 Using Numbers 1" << "P32";
        QTest::newRow("Pg2") << "Pg2 - Alphabet" << "Pg2";
        QTest::newRow("58A") << "58A Using Personal Pronouns 6" << "58A";
        QTest::newRow("100") << "100 Good Advice 3" << "100";
        QTest::newRow("short") << "P3" << "P3";
        QTest::newRow("empty") << "" << "";
        // Every row keeps at most the first three characters. Here they are three accented
        // characters, counted as characters and not as UTF-8 bytes.
        QTest::newRow("characters not bytes") << QString::fromUtf8("\u00E9\u00E8\u00EAx") << QString::fromUtf8("\u00E9\u00E8\u00EA");
    }
    void worksheetKeys()
    {
        QFETCH(QString, caption);
        QFETCH(QString, key);
        QCOMPARE(worksheetKey(caption), key);
    }

    void dataPathsJoinTheProgramFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::newRow("drive root") << "C:/" << "C:/txt/P32.txt";
        QTest::newRow("drive root, backslash") << "C:\\" << "C:/txt/P32.txt";
        QTest::newRow("root") << "/" << "/txt/P32.txt";
        QTest::newRow("network path") << "//server/share/Lexiwell" << "//server/share/Lexiwell/txt/P32.txt";
        // Backslashes become forward slashes, and a trailing separator does not double.
        QTest::newRow("network path, backslashes") << "\\\\server\\share\\Lexiwell\\" << "//server/share/Lexiwell/txt/P32.txt";
        QTest::newRow("network share itself") << "//server/share/" << "//server/share/txt/P32.txt";
        QTest::newRow("folder") << "C:/Program Files/Lexiwell" << "C:/Program Files/Lexiwell/txt/P32.txt";
        QTest::newRow("folder, trailing separator") << "/opt/lexiwell/" << "/opt/lexiwell/txt/P32.txt";
    }
    void dataPathsJoinTheProgramFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        setProgramFolder(folder);
        // The result comes back in the platform's native separators, so the expected path is
        // converted the same way.
        QCOMPARE(answerKeyPath(QStringLiteral("P32")), QDir::toNativeSeparators(path));
        // The folder is global state, so it is reset to keep later tests from inheriting it.
        setProgramFolder({});
    }

    void dataPathsTakeAnyLetterCase()
    {
        QTemporaryDir dir;
        // Only an upper-case folder and file exist, yet the key "Pg5" finds them: the lookup
        // ignores letter case.
        testsupport::writeFile(dir.path() + "/TXT/pg5.TXT", "x");
        setProgramFolder(dir.path() + "/");
        // The trailing separator given to setProgramFolder is dropped.
        QCOMPARE(programFolder(), dir.path());
        const QString path = answerKeyPath(QStringLiteral("Pg5"));
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(path, dir.path() + "/TXT/pg5.TXT");
        // The exact name wins; a missing file gives the plain path
        testsupport::writeFile(dir.path() + "/txt/Pg5.txt", "y");
        // With both spellings present, on a file system that can hold both, the exact name is
        // chosen.
        QCOMPARE(answerKeyPath(QStringLiteral("Pg5")), dir.path() + "/txt/Pg5.txt");
        // No sound file exists, so the path is built plainly under mp3.
        QCOMPARE(completionSoundPath(QStringLiteral("P99")), dir.path() + "/mp3/P99.mp3");
        setProgramFolder({});
    }

    void timeLine_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("answers");
        QTest::addColumn<QString>("line");
        QTest::newRow("0/1") << 0 << 1 << "T/Q . S";
        QTest::newRow("7/1") << 7 << 1 << "T/Q 7. S";
        // Two places, rounded half up, with trailing zeros dropped. A zero integer part is left
        // out, while the dot always stays: 2/3 gives ".67", 100/4 gives "25.", and 0/1 gives ".".
        QTest::newRow("10/3") << 10 << 3 << "T/Q 3.33 S";
        QTest::newRow("2/3") << 2 << 3 << "T/Q .67 S";
        QTest::newRow("5/2") << 5 << 2 << "T/Q 2.5 S";
        QTest::newRow("1/8") << 1 << 8 << "T/Q .13 S";
        QTest::newRow("45/12") << 45 << 12 << "T/Q 3.75 S";
        QTest::newRow("125/12") << 125 << 12 << "T/Q 10.42 S";
        QTest::newRow("100/4") << 100 << 4 << "T/Q 25. S";
        QTest::newRow("32767/1") << 32767 << 1 << "T/Q 32767. S";
        // 3/40 is 0.075 exactly, which rounds up to .08.
        QTest::newRow("3/40 exact half") << 3 << 40 << "T/Q .08 S";
        QTest::newRow("1/200 half up") << 1 << 200 << "T/Q .01 S";
        QTest::newRow("32767/101") << 32767 << 101 << "T/Q 324.43 S";
    }
    void timeLine()
    {
        QFETCH(int, seconds);
        QFETCH(int, answers);
        QFETCH(QString, line);
        QCOMPARE(worksheet::timeLine(seconds, answers), line);
    }

    void timeLineAgreesWithDecimalRounding()
    {
        // Every reachable pair: the exact rule and a 15-digit decimal rounding give one text.
        for (int answers = 1; answers <= 101; ++answers) {
            // Every second up to 2000, then every seventh, keeps the loop short while still
            // reaching 32767 seconds with up to 101 answers.
            for (int seconds = 0; seconds <= 32767; seconds += (seconds < 2000 ? 1 : 7)) {
                // Fifteen significant digits, with which the expected text is built from the
                // decimal form and not from the binary double.
                const QString decimal = QString::number(double(seconds) / answers, 'g', 15);
                // round the decimal text half up to two places
                const int dot = decimal.indexOf('.');
                qint64 hundredths;
                // Without a dot the quotient is whole. An exponent form is rounded from the double
                // instead.
                if (dot < 0 || decimal.contains('e')) {
                    hundredths = qRound64(double(seconds) / answers * 100);
                } else {
                    // Padding with zeros guarantees a third fractional digit, which decides the
                    // rounding. For 3/40, "0.075" gives "075000": 7 hundredths plus 1 because '5'
                    // >= '5', so 8.
                    QString frac = decimal.mid(dot + 1) + "000";
                    hundredths = decimal.left(dot).toLongLong() * 100 + frac.left(2).toInt() + (frac.at(2).toLatin1() >= '5' ? 1 : 0);
                }
                // A zero integer part is left out, so 8 hundredths becomes "." and then ".08".
                QString expected = (hundredths / 100 ? QString::number(hundredths / 100) : QString()) + ".";
                QString f = QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
                // Trailing zeros go: 250 hundredths gives "2." and "50", which ends as "2.5"; 2500
                // gives "25.".
                while (f.endsWith('0'))
                    f.chop(1);
                expected += f;
                if (formatAverage(seconds, answers) != expected)
                    QFAIL(qPrintable(QStringLiteral("%1/%2: %3 vs %4").arg(seconds).arg(answers).arg(formatAverage(seconds, answers), expected)));
            }
        }
    }

    void scoreLine()
    {
        // The second argument is the total, and the wrong count is total minus right: 3 of 5 gives
        // 2 wrong.
        QCOMPARE(worksheet::scoreLine(1, 1), QStringLiteral("Correct Ans = 1, Wrong Ans = 0"));
        QCOMPARE(worksheet::scoreLine(0, 1), QStringLiteral("Correct Ans = 0, Wrong Ans = 1"));
        QCOMPARE(worksheet::scoreLine(3, 5), QStringLiteral("Correct Ans = 3, Wrong Ans = 2"));
    }
};

QTEST_GUILESS_MAIN(TextFieldsTest)
#include "tst_textfields.moc"
