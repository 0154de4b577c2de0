/*
 * Reads the index text as text fields taken two at a time into records. It stops at the limit or
 * at the end of the text, and reports whether any fields were left over.
 */
#include "IndexFile.h"
#include "worksheet/TextFields.h"

namespace lexindex {

QList<IndexRecord> readIndexRecords(const QString &text, int limit, bool *more)
{
    worksheet::TextFieldReader reader(text);
    QList<IndexRecord> out;
    while (!reader.atEnd() && out.size() < limit) {
        IndexRecord r;
        r.title = reader.readField();
        r.form = reader.atEnd() ? QString() : reader.readField();
        out << r;
    }
    if (more)
        *more = !reader.atEnd();
    return out;
}

}  // namespace lexindex
