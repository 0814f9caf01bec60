#pragma once
// Reads back a PDF that a test printer wrote, with poppler's tools: the text of its pages, the
// boxes of its words (in twips from the page's top left corner) and a page as a picture.
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

// The text of each page (pdftotext -layout), in order.
QStringList PdfTestoPagine(const QString& pdf);
// The lines of each page with their blanks collapsed, empty lines left out.
QList<QStringList> PdfRighePagine(const QString& pdf);

struct ParolaPdf {
    QString testo;  // as printed (no HTML entities)
    QRectF box;  // twips
};
// The words of page n (from 1), in reading order.
std::vector<ParolaPdf> PdfParole(const QString& pdf, int pagina);

// Page n (from 1) drawn at `dpi`.
QImage PdfImmagine(const QString& pdf, int pagina, int dpi);
