/*
 * Imports the codes of DatiMan.pgm into a code list's working database. cmdImpMan_Click checks for
 * a free location and a non-empty file, then opens both tables in location order.
 * ImportaManutentori turns the source rows into entries, places them in one transaction through
 * CollocaCodici with per-entry callbacks, and then reports a full memory, skipped codes or
 * success. Events run while reading and placing, and the TrasferimentoInCorso guard in the click
 * covers that.
 */
#include "transfer/ImportaManutentori.h"

#include "codelist/CollocazioneCodici.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "link/SessioneProgresso.h"
#include "link/Trasferimento.h"
#include "platform/os/Files.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString PerLocMem = QStringLiteral("SELECT * FROM Codici ORDER BY LocMem");

struct VoceManutentore {
    QString codice;  // decimal, without blanks
    Canali canali;
    QString CogUte, NomeUte, Note, CodVirt;
};

QString canale(const dao::Recordset& rs, int c)
{
    // Only an exact "X" counts as on: "x" or an empty field gives " ".
    return rs.text(CampoCanale(c)) == QLatin1String("X") ? QStringLiteral("X") : QStringLiteral(" ");
}

// The entries of the installers' list: one per row, or for a 24LC16 list one per channel on.
std::vector<VoceManutentore> VociManutentori(dao::Recordset& sorgente, int16_t tipoMem)
{
    std::vector<VoceManutentore> voci;
    for (sorgente.moveFirst(); !sorgente.eof(); sorgente.moveNext()) {
        const double valore = ValNumero(sorgente.text(QStringLiteral("CodTrasm")));
        // The negated comparison also skips a value that compares false both ways, such as NaN, as
        // well as 0 and negatives.
        if (!(valore > 0))
            continue;  // not a code: nothing to import
        // The qint64 cast truncates, so 123.9 is stored as "123".
        VoceManutentore voce{QString::number(qint64(valore)), {}, sorgente.text(QStringLiteral("CogUte")),
                             sorgente.text(QStringLiteral("NomeUte")), sorgente.text(QStringLiteral("Note")),
                             sorgente.text(QStringLiteral("CodVirt"))};
        for (int c = 1; c <= 4; ++c)
            voce.canali[c - 1] = canale(sorgente, c);
        // For tipoMem 1, a row with channels A and C on becomes two entries, one holding only A
        // and one only C. A row with no channel on gives no entry.
        if (tipoMem != 1) {
            voci.push_back(voce);
        } else {
            for (int c = 1; c <= 4; ++c) {
                if (voce.canali[c - 1] != QLatin1String("X"))
                    continue;
                VoceManutentore una = voce;
                una.canali.fill(QStringLiteral(" "));
                una.canali[c - 1] = QStringLiteral("X");
                voci.push_back(una);
            }
        }
        QCoreApplication::processEvents();
    }
    return voci;
}

void scriviVoce(dao::Recordset& rs, const VoceManutentore& voce)
{
    for (int c = 1; c <= 4; ++c)
        rs.setValue(CampoCanale(c), voce.canali[c - 1]);
    rs.setValue(QStringLiteral("CodTrasm"), voce.codice);
    rs.setValue(QStringLiteral("U_Man"), QStringLiteral("X"));
    rs.setValue(QStringLiteral("CogUte"), voce.CogUte);
    rs.setValue(QStringLiteral("NomeUte"), voce.NomeUte);
    rs.setValue(QStringLiteral("Note"), voce.Note);
    rs.setValue(QStringLiteral("CodVirt"), voce.CodVirt);
}

// Imports the entries; no code is written twice, and after the last location every remaining
// entry counts against the capacity, a skipped one too.
EsitoCollocazione Importa(ListaCodici& lista, dao::Recordset& destinazione, const std::vector<VoceManutentore>& voci,
                          SessioneProgresso& sessione)
{
    sessione.Inizia(int(voci.size()));
    const RegoleCollocazione regole{lista.TipoMem, lista.MaxLoc, ConteggioCapacita::OgniVoce, true};
    PassiCollocazione passi;
    // CollocaCodici asks for entries by index k into voci, which stays alive for the whole call
    // because the lambdas capture it by reference.
    passi.voce = [&](size_t k) { return CodiceDaCollocare{voci[k].codice, voci[k].canali}; };
    passi.scrivi = [&](dao::Recordset& riga, size_t k) { scriviVoce(riga, voci[k]); };
    passi.avanza = [&sessione] { sessione.Avanza(); };
    return CollocaCodici(destinazione, *lista.RsCodTrasm, voci.size(), regole, passi);
}

void ImportaManutentori(ui::ChildWindow& finestra, ListaCodici& lista, dao::Recordset& sorgente, dao::Recordset& destinazione)
{
    // The flag is kept outside the try so the closing box is chosen after the progress session has
    // ended.
    bool saltate = false;
    try {
        SessioneProgresso sessione(&finestra, capAggiuntaManutentori, {.fermabile = false});
        const auto voci = VociManutentori(sorgente, lista.TipoMem);
        // All rows are written inside one transaction, which is committed only after CollocaCodici
        // returns.
        dao::Transazione transazione(*lista.DbLavoro);
        const EsitoCollocazione esito = Importa(lista, destinazione, voci, sessione);
        transazione.Conferma();
        // A full memory is reported, but the entries already placed are kept, since the commit has
        // already happened.
        if (esito.piena)
            ui::MsgBox(msgMemoriaPiena, ui::Buttons::OK, ui::Icon::Exclamation);
        saltate = esito.saltati;
    } catch (const dao::DaoError& e) {
        ui::MostraErrore(e);
        // After a database error, none of the closing boxes is shown.
        return;
    }
    QCoreApplication::processEvents();
    if (saltate)
        ui::MsgBox(msgCodiciGiaRegistrati, ui::Buttons::OK, ui::Icon::Exclamation);
    else
        ui::MsgBox(msgManutentoriAggiunti, ui::Buttons::OK, ui::Icon::Information);
}

}  // namespace

void cmdImpMan_Click(ui::ChildWindow& finestra, GrigliaCodici& griglia, ListaCodici& lista)
{
    // Events run during the import and before its closing box: a close asked meanwhile (even one
    // put off until the import's progress ended) waits for the whole command.
    TrasferimentoInCorso occupato;
    if (lista.LocazioniLibere() <= 0) {
        ui::MsgBox(msgNessunaLocazione, ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    const QString file = PercorsoArchivi(QStringLiteral("DatiMan.pgm"));
    if (!QFileInfo::exists(file)) {
        ui::MsgBox(msgListaManutentoriAssente, ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    try {
        auto DbManutentori = dao::Database::open(file);
        auto RsManutentori = DbManutentori->openRecordset(PerLocMem, {}, dao::RecordsetType::Snapshot);
        // An empty DatiMan.pgm gets the same message as a missing one, after its table and
        // database are released.
        if (RsManutentori->recordCount() == 0) {
            RsManutentori.reset();
            DbManutentori->close();
            ui::MsgBox(msgListaManutentoriAssente, ui::Buttons::OK, ui::Icon::Exclamation);
            return;
        }
        auto RsDestinazione = lista.DbLavoro->openRecordset(PerLocMem);
        griglia.ColonnaCopiata = false;
        ImportaManutentori(finestra, lista, *RsManutentori, *RsDestinazione);
        // The recordsets are released before their database is closed.
        RsDestinazione.reset();
        RsManutentori.reset();
        DbManutentori->close();
    } catch (const dao::DaoError& e) {
        ui::MostraErrore(e);  // DatiMan.pgm could not be read: nothing was imported
        return;
    }
    // The refresh also runs when ImportaManutentori itself caught and showed a database error,
    // since that function returns normally.
    griglia.Aggiorna();
}
