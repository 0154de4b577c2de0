#pragma once
// Reading the data files: Windows-1252 text read as comma- and line-separated text fields.
//
// The rules: blanks before a field are skipped; a field that begins with a double quote runs to the
// next double quote (commas, blanks and line ends included) and the quotes are not part of it; any
// other field runs to the next comma or line end, which is consumed with it; a delimiter where a field
// should begin gives an empty field; a final line end adds no field, a further blank line adds one.
//
// Choices for the cases those rules leave open:
// - Blanks (and tabs) after an unquoted field are removed from its end; tabs before a field are skipped
//   like blanks.
// - After a closing quote, everything up to the next comma or line end is skipped.
// - A line end inside quotes belongs to the quoted field (CR LF kept as it stands).
// - A lone CR, a lone LF and CR LF each end a line.
// - A comma right before a line end ends its field; the line end then ends an empty field.
// - A field in number signs (#...#) is text like any other, number signs included.
// - Blanks alone after the last line end make no field.
// - A quoted field whose closing quote is missing runs to the end of the file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace worksheet {

QString decodeWindows1252(const QByteArray &bytes);
// A data file read whole and decoded; nothing when it cannot be opened.
std::optional<QString> readDataFile(const QString &path);
QByteArray encodeWindows1252(const QString &text);  // characters outside the code page become '?'

class TextFieldReader {
public:
    explicit TextFieldReader(QString text) : m_text(std::move(text)) {}
    // End of file: nothing but blanks and tabs is left.
    bool atEnd() const;
    QString readField();
private:
    QString m_text;
    qsizetype m_pos = 0;
};

// All fields of a text, at most `limit` of them (-1: no limit). `more` tells whether fields were left.
QStringList readFields(const QString &text, int limit = -1, bool *more = nullptr);

}  // namespace worksheet
