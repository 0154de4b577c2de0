// Index files as read: bytes decoded from Windows-1252, then read as records of a title and a form
// name, at most 101 of them.
#include "FuzzCheck.h"
#include "index/IndexFile.h"
#include "worksheet/TextFields.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = worksheet::decodeWindows1252(bytes);
    const int limit = 101;
    bool more = false;
    const QList<lexindex::IndexRecord> records = lexindex::readIndexRecords(text, limit, &more);
    FUZZ_CHECK(records.size() <= limit);

    // The records are the file's text fields taken two by two; a last record may lack its form name.
    const QStringList fields = worksheet::readFields(text);
    const qsizetype expected = std::min<qsizetype>(limit, (fields.size() + 1) / 2);
    FUZZ_CHECK(records.size() == expected);
    for (qsizetype i = 0; i < records.size(); ++i) {
        FUZZ_CHECK(records[i].title == fields[2 * i]);
        FUZZ_CHECK(records[i].form == fields.value(2 * i + 1));
    }
    FUZZ_CHECK(more == (fields.size() > 2 * limit));
    return 0;
}
