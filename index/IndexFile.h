#pragma once
// The index file: records of two text fields, the title shown in the list and the form name it opens.
#include <QList>
#include <QString>

namespace lexindex {

struct IndexRecord {
    QString title;
    QString form;  // empty when the file ends before the record's second field
};

// At most `limit` records; `more` tells whether the file goes on after them.
QList<IndexRecord> readIndexRecords(const QString &text, int limit, bool *more = nullptr);

}  // namespace lexindex
