/*
 * Adds bookmarks and links to an existing PDF by appending an incremental update. Document reads
 * the newest cross-reference table and its trailer, maps object numbers to file offsets, returns
 * object bodies and walks the page tree. Scanner and readDictionary split a dictionary into raw
 * key and value pairs. Writer numbers new objects from the old /Size upward and holds both new
 * bodies and replaced ones (catalogue, pages, annotation arrays); finish() turns them into the
 * appended bytes. addOutline does every check and builds every object before it opens the file for
 * appending, so a failing input leaves the file unchanged.
 */
#include "PdfOutline.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <functional>

namespace pdfoutline {

namespace {

// PDF whitespace is space, LF, CR, tab, form feed and NUL.
bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
// These characters end a name or a bare token even without whitespace.
bool isDelimiter(char c) { return QByteArrayView("()<>[]{}/%").contains(c); }

// Reads PDF objects from text as far as to tell where each ends; enough for the entries of a
// dictionary, whatever their values hold.
class Scanner {
public:
    // Keeps only a reference to the text, so the text must outlive the scanner.
    Scanner(const QByteArray &text, qsizetype at) : m_text(text), m_at(at) {}
    qsizetype at() const { return m_at; }

    void skipSpace()
    {
        while (m_at < m_text.size()) {
            // A comment runs from % to the line end; the line break is then skipped as whitespace.
            if (m_text[m_at] == '%') {
                while (m_at < m_text.size() && m_text[m_at] != '\n' && m_text[m_at] != '\r')
                    ++m_at;
            } else if (isSpace(m_text[m_at])) {
                ++m_at;
            } else {
                return;
            }
        }
    }
    // The bound check keeps sliced() in range; at the very end the view is empty, so every test
    // fails and the loops in skipObject stop through its end check.
    bool startsWith(const char *s) const { return m_at <= m_text.size() && QByteArrayView(m_text).sliced(m_at).startsWith(s); }

    // Moves past one object (a reference "n g R" counts as one); false where the text ends first.
    bool skipObject(int depth = 0)
    {
        skipSpace();
        // The depth cap stops deeply nested arrays or dictionaries from recursing without limit.
        if (m_at >= m_text.size() || depth > 64)
            return false;
        const char c = m_text[m_at];
        // "<<" is tested before '<', so a dictionary is not taken for a hex string.
        if (startsWith("<<")) {
            m_at += 2;
            for (skipSpace(); !startsWith(">>"); skipSpace())
                if (!skipObject(depth + 1))
                    return false;
            m_at += 2;
        } else if (c == '[') {
            ++m_at;
            for (skipSpace(); !startsWith("]"); skipSpace())
                if (!skipObject(depth + 1))
                    return false;
            ++m_at;
        } else if (c == '(') {
            // Counts nested parentheses, and a backslash skips the next byte: for "(a\)b)" the
            // escaped ')' is not counted and the loop stops at the last ')'.
            int open = 0;
            for (; m_at < m_text.size(); ++m_at) {
                if (m_text[m_at] == '\\')
                    ++m_at;
                else if (m_text[m_at] == '(')
                    ++open;
                else if (m_text[m_at] == ')' && --open == 0)
                    break;
            }
            if (m_at >= m_text.size())
                return false;
            ++m_at;
        } else if (c == '<') {
            // A hex string ends at its first '>'.
            m_at = m_text.indexOf('>', m_at);
            if (m_at < 0)
                return false;
            ++m_at;
        } else if (c == '/' || !isDelimiter(c)) {
            const bool name = c == '/';
            if (name)
                ++m_at;
            while (m_at < m_text.size() && !isSpace(m_text[m_at]) && !isDelimiter(m_text[m_at]))
                ++m_at;
            if (!name) {  // a number, or the object number of a reference: its generation and R follow
                const qsizetype after = m_at;
                // For "12 0 R" the token read is "12", and " 0 R" follows; the lookahead requires
                // R to stand alone, so the three tokens are skipped as one object. Only the next
                // 32 bytes are searched.
                const QRegularExpression reference(QStringLiteral("^\\s+\\d+\\s+R(?![^\\s()<>\\[\\]{}/%])"));
                const auto m = reference.match(QString::fromLatin1(m_text.mid(after, 32)));
                if (m.hasMatch())
                    m_at = after + m.capturedLength();
            }
        } else {
            // A ')', '>', ']', '{' or '}' cannot start an object here.
            return false;
        }
        return true;
    }

private:
    const QByteArray &m_text;
    qsizetype m_at;
};

using Entries = QList<std::pair<QByteArray, QByteArray>>;  // key (with its slash), value as written

// The entries of the dictionary that starts at `at`, in their order; false where there is none.
bool readDictionary(const QByteArray &text, qsizetype at, Entries &entries)
{
    Scanner s(text, at);
    s.skipSpace();
    if (!s.startsWith("<<"))
        return false;
    // The whole dictionary is first skipped on its own, so an unclosed dictionary fails before any
    // entry is read.
    Scanner whole(text, s.at());
    if (!whole.skipObject())  // the dictionary ends before the text does
        return false;
    Scanner items(text, s.at() + 2);
    for (items.skipSpace(); !items.startsWith(">>"); items.skipSpace()) {
        const qsizetype key = items.at();
        // Each key must be a name; its value may be any object.
        if (text[key] != '/' || !items.skipObject())
            return false;
        // The key keeps its slash, e.g. "/Size".
        const QByteArray name = text.mid(key, items.at() - key);
        items.skipSpace();
        const qsizetype value = items.at();
        if (!items.skipObject())
            return false;
        // The value is kept exactly as written, e.g. "12 0 R" or "[<ab> <cd>]".
        entries.append({name, text.mid(value, items.at() - value)});
    }
    return true;
}

// Returns the first matching value, or an empty array when the key is absent, so callers test
// isEmpty().
QByteArray valueOf(const Entries &entries, const QByteArray &key)
{
    for (const auto &[k, v] : entries)
        if (k == key)
            return v;
    return {};
}

// Holds the whole file and the in-use objects of its last cross-reference table.
class Document {
public:
    explicit Document(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // Reads the last cross-reference table and its trailer.
    QString read()
    {
        // The last startxref is taken because it belongs to the newest section.
        const qsizetype start = m_bytes.lastIndexOf("startxref");
        if (start < 0)
            return QStringLiteral("no startxref");
        bool ok = false;
        // The number on the line after "startxref" (9 bytes long): "startxref\n1234\n%%EOF" gives
        // 1234, which must point at "xref".
        m_xref = m_bytes.mid(start + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        if (!ok || !m_bytes.mid(m_xref, 4).startsWith("xref"))
            return QStringLiteral("no cross-reference table where startxref points");
        const qsizetype trailer = m_bytes.indexOf("trailer", m_xref);
        if (trailer < 0)
            return QStringLiteral("no trailer");
        const QList<QByteArray> lines = m_bytes.mid(m_xref + 4, trailer - m_xref - 4).split('\n');
        qint64 next = -1, left = 0;
        for (const QByteArray &raw : lines) {
            const QByteArray line = raw.trimmed();
            if (line.isEmpty())
                continue;
            const QList<QByteArray> f = line.split(' ');
            // A header "first count" such as "0 3" numbers the following three entries 0, 1 and 2;
            // each entry is "offset generation n|f".
            if (left == 0 && f.size() == 2) {
                next = f[0].toLongLong();
                left = f[1].toLongLong();
            } else if (left > 0 && f.size() == 3) {
                // Free entries ('f') still advance the number but get no offset.
                if (f[2] == "n")
                    m_offsets.insert(int(next), f[0].toLongLong());
                ++next;
                --left;
            } else {
                return QStringLiteral("unreadable cross-reference line \"%1\"").arg(QString::fromLatin1(line));
            }
        }
        // 7 skips the word "trailer".
        if (!readDictionary(m_bytes, trailer + 7, m_trailer))
            return QStringLiteral("unreadable trailer");
        // Files with an earlier section are refused, since only one table is read and objects
        // listed only in older sections would not be found.
        if (!valueOf(m_trailer, "/Prev").isEmpty())
            return QStringLiteral("the file was updated before");
        m_size = valueOf(m_trailer, "/Size").toLongLong();
        // /Root must be written as an "n 0 R" reference.
        const auto root = QRegularExpression(QStringLiteral("^(\\d+)\\s+0\\s+R$")).match(QString::fromLatin1(valueOf(m_trailer, "/Root")));
        m_root = root.hasMatch() ? root.captured(1).toInt() : -1;
        if (m_size <= 0 || m_root <= 0)
            return QStringLiteral("trailer without /Size or /Root");
        return {};
    }

    // The bytes between "obj" and the next "endobj", trimmed; for "5 0 obj << /A 1 >> endobj" this
    // is "<< /A 1 >>". Unknown numbers give an empty array.
    QByteArray object(int n) const
    {
        if (!m_offsets.contains(n))
            return {};
        const qsizetype at = m_offsets.value(n);
        const qsizetype body = m_bytes.indexOf("obj", at) + 3;
        return m_bytes.mid(body, m_bytes.indexOf("endobj", body) - body).trimmed();
    }

    // The first "key n 0 R" anywhere in the text; -1 where the key is missing or its value is not
    // a reference.
    static int reference(const QByteArray &dict, const char *key)
    {
        const QRegularExpression re(QString::fromLatin1(key) + QStringLiteral("\\s+(\\d+)\\s+0\\s+R"));
        const auto m = re.match(QString::fromLatin1(dict));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // The page objects in document order, through the page tree.
    void collectPages(int node, QList<int> &pages, int depth = 0) const
    {
        const QByteArray dict = object(node);
        // Depth and empty bodies end the walk, so a looping or broken tree cannot recurse forever.
        if (depth > 32 || dict.isEmpty())
            return;
        // Any node not typed /Pages is taken as a page; \b keeps /Page from matching.
        if (!QRegularExpression(QStringLiteral("/Type\\s*/Pages\\b")).match(QString::fromLatin1(dict)).hasMatch()) {
            pages << node;
            return;
        }
        // Without an inline /Kids array the capture is empty and nothing is visited.
        const auto kids = QRegularExpression(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]")).match(QString::fromLatin1(dict));
        auto refs = QRegularExpression(QStringLiteral("(\\d+)\\s+0\\s+R")).globalMatch(kids.captured(1));
        while (refs.hasNext())
            collectPages(refs.next().captured(1).toInt(), pages, depth + 1);
    }

    int size() const { return int(m_size); }
    int root() const { return m_root; }
    const Entries &trailer() const { return m_trailer; }
    qint64 xref() const { return m_xref; }
    qint64 length() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
    // Holds only entries marked 'n'.
    QHash<int, qint64> m_offsets;
    Entries m_trailer;
    qint64 m_xref = -1, m_size = -1;
    int m_root = -1;
};

// A UTF-16BE hex string with a byte order mark, one QChar per four digits: "Ab" gives
// <FEFF00410062>.
QByteArray textString(const QString &s)
{
    QByteArray out("<FEFF");
    for (QChar c : s)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

// Two decimals, e.g. 72 gives "72.00".
QByteArray num(double v) { return QByteArray::number(v, 'f', 2); }

// Collects the object bodies of the update; finish() turns them into the bytes to append.
class Writer {
public:
    // Numbering starts at the old /Size, the first number the old table does not use.
    Writer(const Document &doc, const QList<int> &pages) : m_doc(doc), m_pages(pages), m_next(doc.size()) {}

    int reserve() { return m_next++; }
    // A number from the old file replaces that object. The QMap keeps the numbers sorted for the
    // cross-reference section.
    void put(int n, const QByteArray &body) { m_objects.insert(n, body); }

    // Pages are given by index: with pages[2] = 14, Place{2, 700} gives "[14 0 R /XYZ null 700.00
    // null]", and a negative top fits the whole page.
    QByteArray destination(const Place &p) const
    {
        const QByteArray page = QByteArray::number(m_pages.value(p.page)) + " 0 R";
        return p.top < 0 ? "[" + page + " /Fit]" : "[" + page + " /XYZ null " + num(p.top) + " null]";
    }

    // Appended bytes: the objects, the cross-reference section and the trailer.
    QByteArray finish() const
    {
        // The leading newline makes the first object start on its own line. Offsets count from the
        // start of the file: the old length plus the position in the appended bytes.
        QByteArray out("\n");
        QMap<int, qint64> offsets;
        for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
            offsets.insert(it.key(), m_doc.length() + out.size());
            out += QByteArray::number(it.key()) + " 0 obj\n" + it.value() + "\nendobj\n";
        }
        const qint64 xref = m_doc.length() + out.size();
        out += "xref\n";
        // Runs of consecutive numbers form subsections: objects 3, 40, 41 and 42 give "3 1" and
        // "40 3".
        for (auto it = offsets.begin(); it != offsets.end();) {
            auto end = it;
            int count = 0;
            while (end != offsets.end() && end.key() == it.key() + count) {
                ++end;
                ++count;
            }
            out += QByteArray::number(it.key()) + ' ' + QByteArray::number(count) + '\n';
            for (; it != end; ++it)
                out += QByteArray::number(it.value()).rightJustified(10, '0') + " 00000 n \n";
        }
        // The old trailer's entries stay (/Root, /Info, /ID and any other); /Size and /Prev are new.
        out += "trailer\n<<\n/Size " + QByteArray::number(m_next) + '\n';
        for (const auto &[key, value] : m_doc.trailer())
            if (key != "/Size" && key != "/Prev")
                out += key + ' ' + value + '\n';
        // /Prev leads readers to the old table for every object the update leaves alone.
        out += "/Prev " + QByteArray::number(m_doc.xref()) + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return out;
    }

private:
    const Document &m_doc;
    QList<int> m_pages;
    int m_next;
    QMap<int, QByteArray> m_objects;
};

// Entries seen when `items` are shown: each item, and the entries under those that are open.
int visibleCount(const QList<Bookmark> &items)
{
    // Two items, the first open with three closed children: 1 + 3 + 1 = 5.
    int n = 0;
    for (const Bookmark &b : items)
        n += 1 + (b.open ? visibleCount(b.children) : 0);
    return n;
}

// Writes `items` as the children of outline object `parent`; returns their object numbers.
QList<int> writeItems(Writer &w, const QList<Bookmark> &items, int parent)
{
    // All sibling numbers are reserved before any is written, so /Prev and /Next can point
    // forward; the children get their numbers later, in the recursion.
    QList<int> ids;
    for (int i = 0; i < items.size(); ++i)
        ids << w.reserve();
    for (int i = 0; i < items.size(); ++i) {
        const Bookmark &b = items[i];
        QByteArray d = "<<\n/Title " + textString(b.title) + "\n/Parent " + QByteArray::number(parent) + " 0 R\n";
        if (i > 0)
            d += "/Prev " + QByteArray::number(ids[i - 1]) + " 0 R\n";
        if (i + 1 < items.size())
            d += "/Next " + QByteArray::number(ids[i + 1]) + " 0 R\n";
        // /Count is negative for a closed item, so its children start hidden.
        if (!b.children.isEmpty()) {
            const QList<int> kids = writeItems(w, b.children, ids[i]);
            const int count = visibleCount(b.children);
            d += "/First " + QByteArray::number(kids.first()) + " 0 R\n/Last " + QByteArray::number(kids.last())
                 + " 0 R\n/Count " + QByteArray::number(b.open ? count : -count) + '\n';
        }
        d += "/Dest " + w.destination(b.place) + "\n>>";
        w.put(ids[i], d);
    }
    return ids;
}

}  // namespace

// Runs read, page collection, outline building, catalogue rewrite, links and bookmark checks, and
// only then appends.
QString addOutline(const QString &path, const QList<Bookmark> &bookmarks, const QList<Link> &links)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(path);
    Document doc(file.readAll());
    file.close();
    if (const QString e = doc.read(); !e.isEmpty())
        return e;
    const QByteArray catalogue = doc.object(doc.root());
    QList<int> pages;
    // A catalogue without a /Pages reference gives object(-1), which is empty, so no pages are
    // found.
    doc.collectPages(Document::reference(catalogue, "/Pages"), pages);
    // The catalogue is rewritten by cutting its closing ">>", so it must be exactly one
    // dictionary.
    if (pages.isEmpty() || !catalogue.startsWith("<<") || !catalogue.endsWith(">>"))
        return QStringLiteral("no page tree found");
    Entries catalogueEntries;
    if (!readDictionary(catalogue, 0, catalogueEntries))
        return QStringLiteral("unreadable catalogue");
    if (!valueOf(catalogueEntries, "/Outlines").isEmpty())
        return QStringLiteral("the document has bookmarks already");
    auto onPage = [&](const Place &p) { return p.page >= 0 && p.page < pages.size(); };

    Writer w(doc, pages);
    // The outline root is reserved first and gets the lowest new number.
    const int outlines = w.reserve();
    const QList<int> top = writeItems(w, bookmarks, outlines);
    QByteArray root = "<<\n/Type /Outlines\n/Count " + QByteArray::number(visibleCount(bookmarks)) + '\n';
    if (!top.isEmpty())
        root += "/First " + QByteArray::number(top.first()) + " 0 R\n/Last " + QByteArray::number(top.last()) + " 0 R\n";
    w.put(outlines, root + ">>");
    // The catalogue keeps its own number; the new version replaces it in the update.
    w.put(doc.root(), catalogue.chopped(2).trimmed() + "\n/Outlines " + QByteArray::number(outlines)
                          + " 0 R\n/PageMode /UseOutlines\n>>");

    // Links join the annotations of their page: its annotation array is written anew.
    QMap<int, QList<int>> linksOfPage;
    for (const Link &l : links) {
        // Returning here discards the Writer, so objects already put are never written.
        if (!onPage(l.to) || l.page < 0 || l.page >= pages.size())
            return QStringLiteral("a link to or on a page past the end");
        const int id = w.reserve();
        w.put(id, "<<\n/Type /Annot\n/Subtype /Link\n/Rect [" + num(l.left) + ' ' + num(l.bottom) + ' ' + num(l.right)
                      + ' ' + num(l.top) + "]\n/Border [0 0 0]\n/Dest " + w.destination(l.to) + "\n>>");
        linksOfPage[l.page] << id;
    }
    // Links are grouped per page so that each page's annotations are rewritten once.
    for (auto it = linksOfPage.begin(); it != linksOfPage.end(); ++it) {
        const int page = pages[it.key()];
        const QByteArray pageDict = doc.object(page);
        QByteArray refs;
        for (int id : it.value())
            refs += QByteArray::number(id) + " 0 R ";
        const int annots = Document::reference(pageDict, "/Annots");
        // An indirect annotation array is extended in place: its ']' is cut and the new references
        // are added before a new one.
        if (annots > 0) {
            const QByteArray old = doc.object(annots);
            if (!old.startsWith('[') || !old.endsWith(']'))
                return QStringLiteral("page %1: annotations are not an array").arg(it.key() + 1);
            w.put(annots, old.chopped(1) + ' ' + refs + ']');
        } else if (!pageDict.contains("/Annots") && pageDict.endsWith(">>")) {
            w.put(page, pageDict.chopped(2).trimmed() + "\n/Annots [" + refs + "]\n>>");
        } else {
            return QStringLiteral("page %1: annotations written in a way not handled").arg(it.key() + 1);
        }
    }
    // Bookmark places are checked recursively, children after their parent.
    std::function<QString(const QList<Bookmark> &)> check = [&](const QList<Bookmark> &items) {
        for (const Bookmark &b : items) {
            if (!onPage(b.place))
                return QStringLiteral("bookmark \"%1\" past the last page").arg(b.title);
            if (const QString e = check(b.children); !e.isEmpty())
                return e;
        }
        return QString();
    };
    if (const QString e = check(bookmarks); !e.isEmpty())
        return e;

    // Append mode leaves the original bytes as they are.
    if (!file.open(QIODevice::Append))
        return QStringLiteral("cannot write %1").arg(path);
    const QByteArray tail = w.finish();
    // Success only when the whole tail was written.
    return file.write(tail) == tail.size() ? QString() : QStringLiteral("cannot write %1").arg(path);
}

}  // namespace pdfoutline
