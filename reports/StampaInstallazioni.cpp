#include "reports/StampaInstallazioni.h"

#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/dao/Dao.h"
#include "platform/printer/Printer.h"
#include "reports/Stampa.h"

#include <QList>
#include <cmath>

namespace {

constexpr int32_t Margine = 200;
constexpr double CimaPagineSeguenti = 400;
constexpr int32_t GrigioBanda = 0xE0E0E0;
constexpr double DimensioneRighe = 9;  // points

enum class Riempimento { Numero, Testo, Manutenzione };

struct Colonna {
    const char* campo;
    const QString* titolo;
    int larghezza;  // characters
    Riempimento riempimento;
};

QList<Colonna> Colonne(int16_t lingua, ColonnaManutenzione manut)
{
    const Colonna id{"ID", &capId, 6, Riempimento::Numero}, nome{"Nome", &capInstallazione, 24, Riempimento::Testo},
        via{"Indir", &capIndirizzo, 20, Riempimento::Testo}, num{"Num", &capNumero, 6, Riempimento::Testo},
        cap{"Cap", &capCAP, 9, Riempimento::Testo}, citta{"Citta", &capCitta, 15, Riempimento::Testo},
        prov{"Prov", &capPv, 3, Riempimento::Testo}, persona{"Nominativo", &capPersona, 18, Riempimento::Testo},
        tel{"Tel", &capTel, 15, Riempimento::Testo}, commenti{"Commenti", &capCommenti, 20, Riempimento::Testo};
    QList<Colonna> colonne;
    switch (lingua) {
    case 2:
        colonne = {id, nome, num, via, citta, prov, cap, persona, tel, commenti};
        break;
    case 3:
        colonne = {id, nome, num, via, cap, citta, persona, tel, commenti};
        break;
    case 4:
        colonne = {id, nome, via, num, cap, citta, persona, tel, commenti};
        break;
    default:
        colonne = {id, nome, via, num, cap, citta, prov, persona, tel, commenti};
    }
    if (manut == ColonnaManutenzione::Si)
        colonne.append({"Manut", &capMan, lingua == 4 ? 5 : 4, Riempimento::Manutenzione});
    return colonne;
}

// Left-aligned, filled with blanks and cut to the width.
QString ASinistra(const QString& testo, int larghezza) { return testo.leftJustified(larghezza, u' ', true); }

QString Cella(const Colonna& c, const QString& testo)
{
    switch (c.riempimento) {
    case Riempimento::Numero:
        return (QString(c.larghezza - 1, u' ') + testo + u' ').right(c.larghezza);
    case Riempimento::Manutenzione:
        return ASinistra(u' ' + testo, c.larghezza);
    case Riempimento::Testo:
        break;
    }
    return ASinistra(testo, c.larghezza);
}

// The heading band's text in the columns of `lingua`.
QString IntestazioneInstallazioni(int16_t lingua, ColonnaManutenzione manut)
{
    QString testo;
    for (const Colonna& c : Colonne(lingua, manut))
        testo += c.riempimento == Riempimento::Numero ? Cella(c, c.titolo->toUpper())
                                                       : ASinistra(c.titolo->toUpper(), c.larghezza);
    return testo;
}

// The text of the current row of `righe`.
QString RigaInstallazione(const dao::Recordset& righe, int16_t lingua, ColonnaManutenzione manut)
{
    QString testo;
    for (const Colonna& c : Colonne(lingua, manut))
        testo += Cella(c, righe.text(QLatin1String(c.campo)));
    return testo;
}

double AltezzaRiga(printer::Printer& p) { return p.TextHeight(QStringLiteral("A")); }
double Spazi(printer::Printer& p, int n) { return p.TextWidth(QString(n, u' ')); }

// The grey band with the column headings, from the current vertical position; the position is
// left at the band's bottom edge.
void StampaIntestazione(printer::Printer& p, ColonnaManutenzione manut)
{
    const QString testo = IntestazioneInstallazioni(Lingua, manut);
    p.setFillStyle(printer::FillStyle::Solid);
    p.setFillColor(GrigioBanda);
    const double cima = p.CurrentY();
    p.Box(Margine, cima, Margine + p.TextWidth(testo), cima + AltezzaRiga(p) + 100);
    p.setFillStyle(printer::FillStyle::Transparent);
    p.setFillColor(0);
    p.setCurrentX(Margine);
    p.setCurrentY(std::nearbyint(cima) + 100);
    p.Print(testo);
}

// The column rules from the band's top to the page's last row, 30 twips left of each column
// boundary and on the right end of the rows, then the footer.
void StampaFinePagina(printer::Printer& p, ColonnaManutenzione manut, int32_t cima, int32_t fondo, int16_t pagina)
{
    const auto regola = [&](double x) { p.Line(x, cima, x, fondo); };
    const QList<Colonna> colonne = Colonne(Lingua, manut);
    regola(Margine);
    // Each place is taken to the nearest twip, as the steps add up.
    double x = std::nearbyint(Margine + Spazi(p, colonne[0].larghezza) - 30);
    regola(x);
    for (int i = 1; i < colonne.size(); ++i) {
        x = std::nearbyint(x + Spazi(p, colonne[i].larghezza));
        if (i == colonne.size() - 1)
            x += 30;
        regola(x);
    }
    StampaPiePagina(Margine, pagina);
}

}  // namespace

void StampaInstallazioni(const QString& titolo, dao::Recordset& righe, ColonnaManutenzione manut)
{
    printer::Printer& p = printer::Printer::current();
    p.setOrientation(printer::Orientation::Landscape);
    StampaTitolo(titolo);
    p.setFontSize(DimensioneRighe);
    p.Print();
    p.Print();

    auto cima = static_cast<int32_t>(std::nearbyint(p.CurrentY()));
    StampaIntestazione(p, manut);
    p.setFontBold(false);
    int16_t pagina = 1;
    for (righe.moveFirst(); !righe.eof(); righe.moveNext()) {
        p.Print();
        p.setCurrentX(Margine);
        const QString riga = RigaInstallazione(righe, Lingua, manut);
        p.Print(riga);
        const double y = p.CurrentY();
        p.Line(Margine, y, Margine + p.TextWidth(riga), y);
        const double altezza = AltezzaRiga(p);
        if (y + 3 * altezza > p.ScaleHeight() - altezza - 100) {
            StampaFinePagina(p, manut, cima, static_cast<int32_t>(std::nearbyint(y)), pagina);
            p.NewPage();
            // The page end leaves 10 points, in which the widest rows run past the right edge
            // of a landscape sheet: every page is printed in the first page's size.
            p.setFontSize(DimensioneRighe);
            p.setCurrentY(CimaPagineSeguenti);
            p.setCurrentX(0);
            cima = static_cast<int32_t>(CimaPagineSeguenti);
            StampaIntestazione(p, manut);
            ++pagina;
        }
    }
    StampaFinePagina(p, manut, cima, static_cast<int32_t>(std::nearbyint(p.CurrentY())), pagina);
    p.EndDoc();
}
