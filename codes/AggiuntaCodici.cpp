/*
 * Builds and writes the entries of an add-codes request over the list's open recordsets. The
 * constructor counts the locations in use, ApriChiave opens the key copy whose free codes Elenco
 * takes, and Scrivi hands the entries to CollocaCodici. The calls go in that order: constructor,
 * ApriChiave only with a key, Elenco, then Scrivi. The key rows are marked inside one transaction
 * on the key database, and the list rows are written inside another on the list database.
 */
#include "codes/AggiuntaCodici.h"

#include "core/Archivi.h"
#include "codelist/CollocazioneCodici.h"

#include <QCoreApplication>

namespace {

const QString X = QStringLiteral("X");
const QString Spento = QStringLiteral(" ");

// Maps the four ticked boxes to stored texts; {true, false, true, false} gives X, space, X, space.
Canali TestiCanali(const std::array<bool, 4>& canali)
{
    Canali testi;
    for (int c = 0; c < 4; ++c)
        testi[c] = canali[c] ? X : Spento;
    return testi;
}

// The channel texts with only channel c on.
Canali SoloCanale(int c)
{
    Canali testi;
    testi.fill(Spento);
    testi[c] = X;
    return testi;
}

}  // namespace

AggiuntaCodici::AggiuntaCodici(dao::Database& db, dao::Recordset& rsDati, dao::Recordset& rsPresenza,
                               int16_t tipoMem, int16_t maxCod)
    : tipoMem_(tipoMem), maxCod_(maxCod), db_(db), rsDati_(rsDati), rsPresenza_(rsPresenza)
{
    // An empty list leaves LocUsate at 0 without running the count query.
    if (rsDati_.recordCount() == 0)
        return;
    // Locations in use are all rows less those holding the empty code: 1000 rows with 940 empty
    // give 60.
    LocUsate = rsDati_.recordCount()
               - db_.scalar(QStringLiteral("SELECT count(*) FROM Codici WHERE CodTrasm = ?"), {CodiceVuoto}).toInt();
}

AggiuntaCodici::~AggiuntaCodici()
{
    try {
        // Any close error is swallowed here so that destruction never throws.
        ChiudiChiave();
    } catch (const dao::DaoError&) {  // the dialog has already reported a failure to close
    }
}

void AggiuntaCodici::ApriChiave(const QString& fileKey)
{
    dbKey_ = dao::Database::open(fileKey);
    rsKey_ = dbKey_->openRecordset(QStringLiteral("SELECT * FROM Codici WHERE Stato = '0' ORDER BY Codice"));
    CodVirtDisp = rsKey_->recordCount();
}

void AggiuntaCodici::ChiudiChiave()
{
    // The key recordset is released before its database is closed.
    rsKey_.reset();
    if (dbKey_)
        dbKey_->close();
}

int32_t AggiuntaCodici::PrendiCodiceChiave()
{
    // Marks the current row, which must not be at EOF; the code is then read from that same row
    // after the update.
    rsKey_->edit();
    rsKey_->setValue(QStringLiteral("Stato"), QStringLiteral("L"));
    rsKey_->update();
    return rsKey_->value(QStringLiteral("Codice")).toInt();
}

bool AggiuntaCodici::AggiungiCodice(ElencoCodici& voci, int32_t codice, const std::array<bool, 4>& canali,
                                    const QString& virt) const
{
    if (tipoMem_ != 1) {
        voci.push_back({codice, TestiCanali(canali), virt});
        return true;
    }
    // A 24LC16 list gets one entry per ticked channel, so code 500 with A and C ticked gives two
    // entries with one X each; the limit is tested after all of a code's entries are pushed.
    for (int c = 0; c < 4; ++c)
        if (canali[c])
            voci.push_back({codice, SoloCanale(c), virt});
    return int(voci.size()) < MaxVoci24LC16;
}

ElencoCodici AggiuntaCodici::Elenco(const RichiestaCodici& richiesta, const std::function<void()>& avanza)
{
    ElencoCodici voci;
    for (int i = 0; i < richiesta.N; ++i) {
        const bool continua = AggiungiCodice(voci, richiesta.CodicePartenza + i, richiesta.canali, QString());
        avanza();
        if (!continua)
            return voci;  // a full 24LC16 list takes no key codes
    }
    if (richiesta.K <= 0 || !rsKey_)
        return voci;
    // The marks go to disk together; a failure on the way leaves the key copy as it was.
    dao::Transazione transazione(*dbKey_);
    // Starts from the lowest free code; each taken row is marked L, and the loop stops at EOF when
    // fewer free codes remain than K.
    rsKey_->moveFirst();
    for (int i = 0; i < richiesta.K && !rsKey_->eof(); ++i) {
        const bool continua = AggiungiCodice(voci, PrendiCodiceChiave(), richiesta.canali, X);
        avanza();
        if (!continua)
            break;
        rsKey_->moveNext();
        QCoreApplication::processEvents();
    }
    transazione.Conferma();
    return voci;
}

EsitoAggiunta AggiuntaCodici::Scrivi(const ElencoCodici& voci, const std::function<void()>& avanza)
{
    // A code this dialog has just written counts as present; only appended rows meet the capacity.
    const RegoleCollocazione regole{tipoMem_, maxCod_, ConteggioCapacita::SoloAggiunte, true};
    PassiCollocazione passi;
    passi.voce = [&](size_t k) { return CodiceDaCollocare{QString::number(voci[k].Codice), voci[k].canali}; };
    passi.scrivi = [&](dao::Recordset& riga, size_t k) {
        for (int c = 1; c <= 4; ++c)
            riga.setValue(CampoCanale(c), voci[k].canali[c - 1]);
        riga.setValue(QStringLiteral("CodVirt"), voci[k].CodVirt);
        riga.setValue(QStringLiteral("CodTrasm"), QString::number(voci[k].Codice));
    };
    passi.avanza = avanza;
    dao::Transazione transazione(db_);
    const EsitoCollocazione esito = CollocaCodici(rsDati_, rsPresenza_, voci.size(), regole, passi);
    transazione.Conferma();
    // Everything counts as added only if no code was skipped as present and the capacity never
    // stopped the run.
    return {!esito.saltati && !esito.piena, esito.piena};
}
