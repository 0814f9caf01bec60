/*
 * Shared steps of the printouts, each working on printer::Printer::current(): the no-printer
 * guard, the notice and its timer, a composition that abandons the document on error, the title,
 * the footer and wrapped plain text.
 */
#include "reports/Stampa.h"

#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/printer/Printer.h"
#include "platform/printer/Printers.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"
#include "platform/ui/Timer.h"
#include "reports/frmStampaInCorso.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr int DurataAvviso = 3000;  // ms

// The pieces of a line that fit `colonne` characters each, broken after a blank where one falls.
QStringList ACapo(QString riga, int colonne)
{
    QStringList pezzi;
    while (riga.size() > colonne) {
        // Breaks after the last blank at or before index colonne: "ab cd" at 3 gives "ab " and
        // "cd"; a blank exactly at colonne is dropped with the cut, and with none (or only at 0)
        // the line is cut at colonne.
        const qsizetype blank = riga.lastIndexOf(u' ', colonne);
        const qsizetype taglio = blank > 0 ? blank + 1 : colonne;
        pezzi << riga.left(std::min<qsizetype>(taglio, colonne));
        riga = riga.mid(taglio);
    }
    pezzi << riga;
    return pezzi;
}

}  // namespace

bool NessunaStampante()
{
    if (Stampante != -1 && printer::noneInstalled())
        Stampante = -1;  // the printers read again leave none: as at a start without printers
    if (Stampante != -1)
        return false;
    ui::MsgBox(msgNessunaStampante);
    return true;
}

void MostraAvvisoStampa(const ui::ChildWindow& finestra, ui::Timer& tmrStampa)
{
    frmStampaInCorso::Mostra(finestra);
    // Setting the interval after enabling starts the 3000 ms from now, even when the timer was
    // already running.
    tmrStampa.setEnabled(true);
    tmrStampa.setInterval(DurataAvviso);
}

void FineAvvisoStampa(ui::Timer& tmrStampa)
{
    tmrStampa.setEnabled(false);
    frmStampaInCorso::Chiudi();
}

bool ComponiStampa(const QString& titolo, const std::function<void()>& composizione)
{
    try {
        printer::Printer::current().setTitle(titolo);
        composizione();
        return true;
    } catch (const std::exception& errore) {
        // The partly composed document is dropped before the error is shown, so none of it is
        // printed.
        printer::Printer::current().KillDoc();
        ui::MostraErrore(errore);
        return false;
    }
}

void StampaTitolo(const QString& titolo)
{
    printer::Printer& p = printer::Printer::current();
    p.setFontName(QStringLiteral("COURIER NEW"));
    p.setFontSize(14);
    p.setFontBold(true);
    const QString stampato = titolo.toUpper();
    p.setCurrentX((p.ScaleWidth() - p.TextWidth(stampato)) / 2);
    p.setCurrentY(400);
    p.Print(stampato);
}

void StampaPiePagina(int32_t margine, int16_t pagina)
{
    printer::Printer& p = printer::Printer::current();
    // The top of the page's last full line, rounded; the rule goes 100 above it.
    const double y = std::nearbyint(p.ScaleHeight() - p.TextHeight(QStringLiteral("A")));
    const QString testo = txtPagina + QLatin1Char(' ') + QString::number(pagina);
    p.setCurrentY(y);
    // Measured before the switch to 8 points, in the size in force.
    p.setCurrentX(p.ScaleWidth() - p.TextWidth(testo + QStringLiteral("  ")));
    p.setFontSize(8);
    p.Print(testo);
    p.setCurrentY(y);
    p.Line(margine, y - 100, p.ScaleWidth() - margine, y - 100);
    p.setFontSize(10);
}

void StampaTesto(const QStringList& righe)
{
    printer::Printer& p = printer::Printer::current();
    p.setFontName(QStringLiteral("COURIER NEW"));
    p.setFontSize(10);
    p.setFontBold(false);
    p.setCurrentX(0);
    p.setCurrentY(0);
    const double altezza = p.TextHeight(QStringLiteral("A"));
    // At least one column, so ACapo always advances through the line.
    const int colonne = std::max(1, static_cast<int>(p.ScaleWidth() / p.TextWidth(QStringLiteral(" "))));
    for (const QString& riga : righe)
        for (const QString& pezzo : ACapo(riga, colonne)) {
            if (p.CurrentY() + altezza > p.ScaleHeight())
                p.NewPage();
            p.Print(pezzo);
        }
    p.EndDoc();
}
