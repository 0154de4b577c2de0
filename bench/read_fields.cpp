// Reading a 10 MB answer key file: the file read, decoded from Windows-1252 and split into text
// fields, as a worksheet reads its key but with no limit on the fields.
#include "BenchSupport.h"
#include "worksheet/TextFields.h"

#include <QElapsedTimer>
#include <QTemporaryFile>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Lines as answer key files have them: plain answers, quoted ones with commas and line ends,
    // empty fields, several fields on a line, Windows-1252 punctuation.
    const QByteArray lines[] = {"three\r\n", "\"Paris, France\"\r\n", "cold,colder,coldest\r\n", "\"\"\r\n",
                                "twenty-one\r\n", "  It\x92s raining  \r\n", "\"two\r\nlines\"\r\n", "\r\n",
                                "the first of May\r\n", "\x93quoted\x94,x\r\n"};
    QByteArray content;
    const qsizetype target = 10 * 1024 * 1024;
    content.reserve(target + 64);
    for (int i = 0; content.size() < target; ++i)
        content += lines[i % std::size(lines)];

    QTemporaryFile file;
    if (!file.open() || file.write(content) != content.size() || !file.flush())
        bench::fail(QStringLiteral("cannot write the answer key file"));
    const QString path = file.fileName();
    file.close();

    std::vector<double> whole, split;
    qsizetype fields = 0;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer t;
        t.start();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            bench::fail(QStringLiteral("cannot read the answer key file"));
        const QString text = worksheet::decodeWindows1252(f.readAll());
        QElapsedTimer s;
        s.start();
        const QStringList out = worksheet::readFields(text);
        split.push_back(bench::ms(s.nsecsElapsed()));
        whole.push_back(bench::ms(t.nsecsElapsed()));
        fields = out.size();
    }
    const double mbytes = content.size() / (1024.0 * 1024.0);
    bench::figure(QStringLiteral("read a %1 MB answer key file (%2 fields), read + decode + readFields: median %3 ms (%4 MB/s); readFields alone: median %5 ms")
                      .arg(mbytes, 0, 'f', 1).arg(fields).arg(bench::median(whole), 0, 'f', 1)
                      .arg(mbytes / (bench::median(whole) / 1000.0), 0, 'f', 0).arg(bench::median(split), 0, 'f', 1));
    return 0;
}
