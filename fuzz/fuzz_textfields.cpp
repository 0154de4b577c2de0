// Answer key files as read: bytes decoded from Windows-1252, then split into text fields, through
// readFields (with and without a limit) and through the reader's own loop.
#include "FuzzCheck.h"
#include "worksheet/TextFields.h"

#include <cstdint>

using namespace worksheet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = decodeWindows1252(bytes);
    FUZZ_CHECK(text.size() == bytes.size());  // one character per byte
    // Every byte the code page defines comes back as itself (the five it leaves undefined do not).
    bool defined = true;
    for (char b : bytes)
        defined = defined && uchar(b) != 0x81 && uchar(b) != 0x8D && uchar(b) != 0x8F && uchar(b) != 0x90 && uchar(b) != 0x9D;
    if (defined)
        FUZZ_CHECK(encodeWindows1252(text) == bytes);

    bool more = true;
    const QStringList all = readFields(text, -1, &more);
    FUZZ_CHECK(!more);
    // Every field takes at least one character of the text.
    FUZZ_CHECK(all.size() <= text.size());

    // The reader's own loop, as the readers above it use it, gives the same fields and always moves on.
    TextFieldReader reader(text);
    QStringList looped;
    while (!reader.atEnd()) {
        FUZZ_CHECK(looped.size() <= text.size());
        looped << reader.readField();
    }
    FUZZ_CHECK(looped == all);
    FUZZ_CHECK(reader.atEnd());

    // A limit cuts the same fields short and tells whether any were left.
    for (int limit : {0, 1, 2, 101}) {
        bool left = false;
        const QStringList cut = readFields(text, limit, &left);
        FUZZ_CHECK(cut == all.mid(0, limit));
        FUZZ_CHECK(left == (all.size() > limit));
    }
    return 0;
}
