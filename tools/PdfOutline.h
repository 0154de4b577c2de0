#pragma once
// Bookmarks and in-document links added to a finished PDF (as QPdfWriter writes it: one classic
// cross-reference table) by an incremental update: the original bytes stay as they are, and new
// objects, a new catalogue and a new cross-reference section are appended.
#include <QList>
#include <QString>

namespace pdfoutline {

// A place in the document: a page (from 0) and the height on it, in points from the page's foot
// (below 0: the page's top).
struct Place {
    int page = 0;
    double top = -1;
};

struct Bookmark {
    QString title;
    Place place;
    bool open = false;  // children shown at first
    QList<Bookmark> children;
};

// A clickable area on a page, in points from the page's lower left corner, leading to a place.
struct Link {
    int page = 0;
    double left = 0, bottom = 0, right = 0, top = 0;
    Place to;
};

// Appends the bookmarks (shown when the document opens) and links to the PDF file at `path`.
// Returns an empty string, or what is wrong with the file.
QString addOutline(const QString &path, const QList<Bookmark> &bookmarks, const QList<Link> &links);

}  // namespace pdfoutline
