#include "reports/StampaCodici.h"

#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/dao/Dao.h"
#include "platform/printer/Printer.h"
#include "reports/Stampa.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t Margine = 20;
constexpr double CimaPagineSeguenti = 400;
constexpr int32_t GrigioBanda = 0xE0E0E0;
constexpr int CelleGrassetto = 30;  // the grey box spans the location, channels, code and V columns

enum class Tabella { Scheda, Manutentori };

int32_t Arrotonda(double twips) { return static_cast<int32_t>(std::nearbyint(twips)); }

QString Blank(int n) { return QString(n, u' '); }
// The last n characters of n blanks and the text: right-aligned, cut from the left.
QString ADestra(const QString& testo, int n) { return (Blank(n) + testo).right(n); }
// The first n characters of the text and n blanks: left-aligned, cut to n.
QString ASinistra(const QString& testo, int n) { return (testo + Blank(n)).left(n); }

struct DueParole {
    QString prima, seconda;
};
// A heading split at its first blank.
DueParole Dividi(const QString& testo)
{
    const qsizetype blank = testo.indexOf(u' ');
    if (blank < 0)
        return {testo, {}};
    return {testo.left(blank), testo.mid(blank + 1)};
}

// The text centred in n characters, the odd blank on the right; a longer text whole. The sheet
// centres by the length without surrounding blanks, yet places the text with them.
QString CentraTesto(const QString& testo, int n, Tabella tabella)
{
    const auto lunghezza = static_cast<int>((tabella == Tabella::Scheda ? testo.trimmed() : testo).size());
    const int sinistra = std::max(0, (n - lunghezza) / 2);
    const int destra = std::max(0, n - lunghezza - sinistra);
    return Blank(sinistra) + testo + Blank(destra);
}

struct TestoIntestazione {
    QString riga1, riga2;
};

// The two bold heading lines of the table in Lingua.
TestoIntestazione Intestazione(Tabella tabella)
{
    const bool tedesco = Lingua == 4;
    const auto centra = [tabella](const QString& testo, int n) { return CentraTesto(testo, n, tabella); };
    const DueParole codice = Dividi(capCodiceTrasmettitore);
    const DueParole cognome = Dividi(capCognomeUtente), nome = Dividi(capNomeUtente), info = Dividi(capInfoAggiuntive);
    const QString codice1 = Lingua == 2 ? codice.seconda : tedesco ? QStringLiteral("Sender-") : codice.prima;
    const QString codice2 = tedesco ? QStringLiteral("code") : QStringLiteral("Tx");
    const QString firma = tedesco ? QStringLiteral("Unter-") : txtFirma;

    QString primaColonna1, primaColonna2;
    if (tabella == Tabella::Scheda) {
        primaColonna1 = u' ' + capLocazioneMemoria.left(3) + u'.';
        primaColonna2 = u' ' + (tedesco ? QStringLiteral("plz.") : Dividi(capLocazioneMemoria).seconda.left(3) + u'.');
    } else {
        primaColonna1 = u' ' + capNumeroManutentore.left(3) + u'.';
        primaColonna2 = Blank(5);
    }
    TestoIntestazione t;
    t.riga1 = primaColonna1 + u' ' + centra(txtCanali.toUpper(), 11) + u' ' + centra(codice1, 9) + QStringLiteral(" V  ") +
              centra(cognome.prima, 14) + u' ' + centra(nome.prima, 14) + u' ' + centra(info.prima, 14) + u' ' +
              centra(txtData, 7) + u' ' + centra(firma, tabella == Tabella::Scheda ? 11 : 9);
    t.riga2 = primaColonna2 + QStringLiteral("  A  B  C  D ") + centra(codice2, 9) + Blank(4) + centra(cognome.seconda, 14) +
              u' ' + centra(nome.seconda, 14) + u' ' + centra(info.seconda, 14);
    if (tedesco)
        t.riga2 += u' ' + centra(Blank(2), 7) + u' ' + centra(QStringLiteral("zeichner"), 11);
    return t;
}

// Characters 0-30 of a row: location, channels, code and the virtual-code mark.
QString TestoGrassetto(const dao::Recordset& riga)
{
    QString testo = ADestra(riga.text(QStringLiteral("LocMem")), 5) + u' ';
    for (const char* canale : {"ChA", "ChB", "ChC", "ChD"})
        testo += ADestra(riga.text(QLatin1String(canale)), 2) + u' ';
    return testo + ADestra(riga.text(QStringLiteral("CodTrasm")), 9) + u' ' +
           (u' ' + riga.text(QStringLiteral("CodVirt")) + Blank(2)).right(3);
}

// Characters 31-82 of a row: the user's texts, then the empty date column.
QString TestoNormale(const dao::Recordset& riga)
{
    return ASinistra(riga.text(QStringLiteral("CogUte")), 14) + u' ' + ASinistra(riga.text(QStringLiteral("NomeUte")), 14) +
           u' ' + ASinistra(riga.text(QStringLiteral("Note")), 14) + u' ' + Blank(7);
}

// An item of the customer-data block: its label as printed, the label's measure (what the value
// stands after), the value and the blanks reserved for it before the next label of the line.
struct VoceCliente {
    QString etichetta, misura, valore;
    int spazio = 0;
};

VoceCliente Voce(const QString& testo, const QString& valore, int spazio = 0)
{
    return {testo + u':', testo + QStringLiteral(": "), valore, spazio};
}

// The five lines of the customer-data block in Lingua.
QList<QList<VoceCliente>> RigheCliente(const IntestazioneInstallazione& c)
{
    const VoceCliente id = Voce(capId.toUpper(), u' ' + QString::number(c.ID), 12);  // a number: a blank for its sign
    const auto numero = [&c](int spazio) { return VoceCliente{capNumero, capNumero + u' ', c.Num, spazio}; };
    QList<QList<VoceCliente>> righe{{id, Voce(capInstallazione, c.Nome)}};
    switch (Lingua) {
    case 2:
        righe << QList{numero(12), Voce(capIndirizzo, c.Via)}
              << QList{Voce(capCitta, c.Citta, 25), Voce(capPv, c.Prov, 12), Voce(capCAP, c.Cap)};
        break;
    case 3:
        righe << QList{numero(13), Voce(capIndirizzo, c.Via)} << QList{Voce(capCAP, c.Cap, 12), Voce(capCitta, c.Citta)};
        break;
    case 4:
        righe << QList{Voce(capIndirizzo, c.Via, 36), numero(0)} << QList{Voce(capCAP, c.Cap, 11), Voce(capCitta, c.Citta)};
        break;
    default:
        righe << QList{Voce(capIndirizzo, c.Via, 36), numero(0)}
              << QList{Voce(capCAP, c.Cap, 11), Voce(capCitta, c.Citta, 24), Voce(capPv, c.Prov)};
    }
    righe << QList{Voce(capPersona, c.Persona, 38), Voce(capTel, c.Tel)} << QList{Voce(capCommenti, c.Commenti)};
    return righe;
}

// One printout of a code table, composed on the current printer.
class StampaTabella {
public:
    explicit StampaTabella(Tabella tabella) : tabella_(tabella), intestazione_(Intestazione(tabella)) {}

    void Componi(dao::Recordset& codici, const IntestazioneInstallazione* cliente)
    {
        p_.setDrawWidth(1);
        if (cliente)
            StampaCliente(*cliente);
        else
            StampaTitoloLista();
        int32_t cimaPagina = Arrotonda(p_.CurrentY());
        int32_t mezzoIntestazione = 0;
        StampaIntestazione(cimaPagina, mezzoIntestazione);
        int16_t pagina = 1;
        for (codici.moveFirst(); !codici.eof(); codici.moveNext()) {
            StampaRiga(codici);
            const double altezza = AltezzaRiga();
            if (static_cast<float>(cimaBanda_ + 3 * altezza) > static_cast<float>(p_.ScaleHeight() - altezza - 100)) {
                StampaFinePagina(cimaPagina, mezzoIntestazione, cimaBanda_, pagina);
                p_.NewPage();
                p_.setCurrentY(CimaPagineSeguenti);
                cimaPagina = Arrotonda(p_.CurrentY());
                StampaIntestazione(cimaPagina, mezzoIntestazione);
                ++pagina;
            }
        }
        StampaFinePagina(cimaPagina, mezzoIntestazione, Arrotonda(p_.CurrentY() - AltezzaRiga()), pagina);
        p_.EndDoc();
        codici.moveFirst();
    }

private:
    double AltezzaRiga() { return p_.TextHeight(QStringLiteral("A")); }
    double Spazi(int n) { return p_.TextWidth(Blank(n)); }
    double LatoDestro() { return p_.ScaleWidth() - Margine; }

    // The installers' list: its title and two empty lines in the title's size.
    void StampaTitoloLista()
    {
        StampaTitolo(capListaManutentori);
        p_.Print();
        p_.Print();
        p_.setFontSize(10);
    }

    // The installation sheet: five lines of labels (regular) and values (bold) at 12 points from 200.
    void StampaCliente(const IntestazioneInstallazione& cliente)
    {
        p_.setCurrentY(200);
        p_.setFontName(QStringLiteral("Courier New"));
        p_.setFontSize(12);
        int32_t rigaCliente = Arrotonda(p_.CurrentY());
        for (const QList<VoceCliente>& riga : RigheCliente(cliente)) {
            QString prima;  // the measures and slots of the items before
            for (const VoceCliente& voce : riga) {
                const double x = Margine + p_.TextWidth(prima);
                p_.setFontBold(false);
                p_.setCurrentX(x);
                p_.setCurrentY(rigaCliente);
                p_.Print(voce.etichetta);
                p_.setFontBold(true);
                p_.setCurrentX(x + p_.TextWidth(voce.misura));
                p_.setCurrentY(rigaCliente);
                p_.Print(voce.valore);
                prima += voce.misura + Blank(voce.spazio);
            }
            p_.setFontBold(false);
            rigaCliente = Arrotonda(p_.CurrentY());
        }
        p_.Print();
        p_.Print();
        p_.setFontSize(10);
    }

    // The heading band from 100 above page top (which it lowers): a grey box under the bold
    // columns, the two bold heading lines between thick rules; the first row's band starts under it.
    void StampaIntestazione(int32_t& cimaPagina, int32_t& mezzoIntestazione)
    {
        p_.setFontBold(true);
        cimaPagina -= 100;
        p_.setFillStyle(printer::FillStyle::Solid);
        p_.setFillColor(GrigioBanda);
        p_.Box(Margine, cimaPagina, Arrotonda(Margine + Spazi(CelleGrassetto) + 30), Arrotonda(cimaPagina + 2 * AltezzaRiga()));
        p_.setFillStyle(printer::FillStyle::Transparent);
        p_.setFillColor(0);
        p_.setDrawWidth(3);
        p_.Line(Margine, cimaPagina, LatoDestro(), cimaPagina);
        p_.setCurrentY(cimaPagina);
        p_.setCurrentX(Margine);
        p_.Print(intestazione_.riga1);
        mezzoIntestazione = Arrotonda(p_.CurrentY());
        p_.setCurrentX(Margine);
        p_.Print(intestazione_.riga2);
        const double y = p_.CurrentY();
        p_.Line(Margine, y, LatoDestro(), y);
        cimaBanda_ = Arrotonda(p_.CurrentY());
        p_.Print();
        p_.setFontBold(false);
        p_.setDrawWidth(1);
    }

    // A row on the lower of its band's two lines: the bold part over the grey box, the rest after
    // it, and a rule under the row from the box on.
    void StampaRiga(const dao::Recordset& codici)
    {
        const int32_t posizioneRiga = Arrotonda(p_.CurrentY());
        p_.setFillStyle(printer::FillStyle::Solid);
        p_.setFillColor(GrigioBanda);
        const int32_t fondoBanda = Arrotonda(cimaBanda_ + 2 * AltezzaRiga());
        p_.Box(Margine, cimaBanda_, Margine + Spazi(CelleGrassetto) + 30, fondoBanda);
        p_.setFillStyle(printer::FillStyle::Transparent);
        p_.setFillColor(0);

        p_.setCurrentY(posizioneRiga);
        const QString grassetto = TestoGrassetto(codici);
        p_.setFontBold(true);
        p_.setCurrentX(Margine);
        p_.Print(grassetto);
        const int32_t secondaParte = Arrotonda(Margine + p_.TextWidth(grassetto));
        const QString normale = TestoNormale(codici);
        p_.setFontBold(false);
        p_.setCurrentY(posizioneRiga);
        p_.setCurrentX(secondaParte);
        p_.Print(normale);

        cimaBanda_ = fondoBanda;
        // From the box's right edge without the margin: the rule starts inside the box.
        p_.Line(Spazi(CelleGrassetto) + 30, fondoBanda, LatoDestro(), fondoBanda);
        p_.Print();
    }

    // The column rules (those between the channels from the heading's middle) and the footer.
    void StampaFinePagina(int32_t cimaPagina, int32_t mezzoIntestazione, int32_t fondoPagina, int16_t pagina)
    {
        for (int celle : {5, 8, 11, 14, 17, 27, 30, 45, 60, 75}) {
            const int32_t x = Arrotonda(Margine + Spazi(celle) + 30);
            const bool traCanali = celle == 8 || celle == 11 || celle == 14;
            p_.Line(x, traCanali ? mezzoIntestazione : cimaPagina, x, fondoPagina);
        }
        const int32_t data = Arrotonda(Margine + Spazi(83) + 10);
        p_.Line(data, cimaPagina, data, fondoPagina);
        p_.Line(LatoDestro(), cimaPagina, LatoDestro(), fondoPagina);
        StampaPiePagina(Margine, pagina);
    }

    Tabella tabella_;
    TestoIntestazione intestazione_;
    printer::Printer& p_ = printer::Printer::current();
    int32_t cimaBanda_ = 0;
};

// The job's name: the installation's number and name for a sheet, the list's title for the installers' list.
QString TitoloTabella(const IntestazioneInstallazione* cliente)
{
    return cliente ? QStringLiteral("%1 - %2").arg(cliente->ID).arg(cliente->Nome) : capListaManutentori;
}

bool StampaTabellaCodici(const ui::ChildWindow& finestra, ui::Timer& tmrStampa, dao::Recordset& codici, Tabella tabella,
                         const IntestazioneInstallazione* cliente)
{
    if (NessunaStampante())
        return false;
    printer::Printer::current().setOrientation(printer::Orientation::Portrait);
    if (codici.recordCount() == 0)
        return false;
    MostraAvvisoStampa(finestra, tmrStampa);
    return ComponiStampa(TitoloTabella(cliente), [&] { StampaTabella(tabella).Componi(codici, cliente); });
}

}  // namespace

bool StampaSchedaInstallazione(const ui::ChildWindow& finestra, ui::Timer& tmrStampa, const IntestazioneInstallazione& cliente,
                               dao::Recordset& codici)
{
    return StampaTabellaCodici(finestra, tmrStampa, codici, Tabella::Scheda, &cliente);
}

bool StampaListaManutentori(const ui::ChildWindow& finestra, ui::Timer& tmrStampa, dao::Recordset& codici)
{
    return StampaTabellaCodici(finestra, tmrStampa, codici, Tabella::Manutentori, nullptr);
}
