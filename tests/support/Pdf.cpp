/*
 * Runs poppler's pdftotext and pdftoppm as child processes and turns their output into page texts,
 * tidied lines, word boxes in twips and page pictures. Every tool run goes through esegui. A tool
 * that fails or runs past 30 seconds adds a gtest failure and gives empty output, so the reader
 * then returns an empty result and the test goes on. PdfRighePagine is built on PdfTestoPagine.
 */
#include "tests/support/Pdf.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QByteArray esegui(const QString& programma, const QStringList& argomenti)
{
    QProcess processo;
    processo.start(programma, argomenti);
    // waitForFinished is false both on a timeout and when the tool could not start.
    if (!processo.waitForFinished(30000) || processo.exitCode() != 0) {
        ADD_FAILURE() << programma.toStdString() << " failed: " << processo.readAllStandardError().toStdString();
        return {};
    }
    return processo.readAllStandardOutput();
}

// A point is 1/72 inch and a twip 1/1440, so 36 pt becomes 720 twips.
constexpr double TwipsPerPunto = 20;

// A word of pdftotext's HTML as it was printed.
QString SenzaEntita(QString testo)
{
    // &amp; is replaced last, so an escaped "&amp;lt;" becomes "&lt;" and not "<".
    return testo.replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

}  // namespace

QStringList PdfTestoPagine(const QString& pdf)
{
    // Pages are split at form feeds. A failed run splits into one empty piece, which the check
    // below drops, giving no pages.
    QStringList pagine = QString::fromUtf8(esegui(QStringLiteral("pdftotext"), {"-layout", pdf, "-"})).split(QLatin1Char('\f'));
    if (!pagine.isEmpty() && pagine.back().trimmed().isEmpty())
        pagine.removeLast();
    return pagine;
}

QList<QStringList> PdfRighePagine(const QString& pdf)
{
    QList<QStringList> pagine;
    for (const QString& testo : PdfTestoPagine(pdf)) {
        QStringList righe;
        for (const QString& riga : testo.split(QLatin1Char('\n')))
            if (!riga.trimmed().isEmpty())
                righe << riga.simplified();
        pagine << righe;
    }
    return pagine;
}

std::vector<ParolaPdf> PdfParole(const QString& pdf, int pagina)
{
    const QString n = QString::number(pagina);
    const QString html = QString::fromUtf8(esegui(QStringLiteral("pdftotext"), {"-bbox", "-f", n, "-l", n, pdf, "-"}));
    static const QRegularExpression parola(QStringLiteral(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
    std::vector<ParolaPdf> parole;
    for (const QRegularExpressionMatch& m : parola.globalMatch(html)) {
        const QPointF da(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF a(m.captured(3).toDouble(), m.captured(4).toDouble());
        // For example, xMin 72 and yMin 36 become a corner at 1440,720 twips.
        parole.push_back({SenzaEntita(m.captured(5)), QRectF(da * TwipsPerPunto, a * TwipsPerPunto)});
    }
    return parole;
}

QImage PdfImmagine(const QString& pdf, int pagina, int dpi)
{
    const QString n = QString::number(pagina);
    // Because of -singlefile, pdftoppm writes exactly radice + ".png" beside the PDF. If the tool
    // failed, the QImage is null.
    const QString radice = pdf + QStringLiteral("-pagina") + n;
    esegui(QStringLiteral("pdftoppm"), {"-png", "-r", QString::number(dpi), "-f", n, "-l", n, "-singlefile", pdf, radice});
    return QImage(radice + QStringLiteral(".png"));
}
