#include "codes/AggiuntaCodici.h"

#include "core/Archivi.h"
#include "codelist/ListaCodici.h"

#include <QCoreApplication>

namespace {

const QString X = QStringLiteral("X");
const QString Spento = QStringLiteral(" ");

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
    conRighe_ = rsDati_.recordCount() > 0;
    if (!conRighe_)
        return;
    rsDati_.moveLast();
    ProssimaLoc = rsDati_.value(QStringLiteral("LocMem")).toInt() + 1;
    LocUsate = rsDati_.recordCount()
               - db_.scalar(QStringLiteral("SELECT count(*) FROM Codici WHERE CodTrasm = ?"), {CodiceVuoto}).toInt();
}

AggiuntaCodici::~AggiuntaCodici()
{
    try {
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
    rsKey_.reset();
    if (dbKey_)
        dbKey_->close();
}

int32_t AggiuntaCodici::PrendiCodiceChiave()
{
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

bool AggiuntaCodici::Assente(const VoceCodice& voce) const
{
    return CodiceAssente(rsPresenza_, QString::number(voce.Codice), voce.canali, tipoMem_)
           && !scritte_.contains(Impronta(voce));
}

// What makes two entries the same code in the list: the code, and in a 24LC16 list its channel.
QString AggiuntaCodici::Impronta(const VoceCodice& voce) const
{
    QString impronta = QString::number(voce.Codice);
    if (tipoMem_ == 1)
        for (const QString& canale : voce.canali)
            impronta += canale;
    return impronta;
}

void AggiuntaCodici::ScriviRiga(const VoceCodice& voce)
{
    for (int c = 1; c <= 4; ++c)
        rsDati_.setValue(CampoCanale(c), voce.canali[c - 1]);
    rsDati_.setValue(QStringLiteral("CodVirt"), voce.CodVirt);
    rsDati_.setValue(QStringLiteral("CodTrasm"), QString::number(voce.Codice));
    rsDati_.setValue(QStringLiteral("DaAggior"), true);
    rsDati_.update();
    scritte_.insert(Impronta(voce));
}

EsitoAggiunta AggiuntaCodici::Scrivi(const ElencoCodici& voci, const std::function<void()>& avanza)
{
    EsitoAggiunta esito;
    dao::Transazione transazione(db_);
    size_t k = 0;
    // The free locations first, in LocMem order.
    for (; conRighe_ && k < voci.size(); ++k) {
        if (Assente(voci[k])) {
            rsDati_.findFirst(QStringLiteral("CodTrasm = ?"), {CodiceVuoto});
            if (rsDati_.noMatch())
                break;  // this entry goes after the last location
            rsDati_.edit();
            ScriviRiga(voci[k]);
        } else {
            esito.tuttiAggiunti = false;
        }
        avanza();
    }
    // Then new locations, as long as the list has room for them.
    for (int32_t righe = rsDati_.recordCount(); k < voci.size(); ++k) {
        if (!Assente(voci[k])) {
            esito.tuttiAggiunti = false;
        } else if (righe >= maxCod_) {
            esito.tuttiAggiunti = false;
            esito.memoriaPiena = true;
            break;
        } else {
            rsDati_.addNew();
            rsDati_.setValue(QStringLiteral("LocMem"), ProssimaLoc++);
            ScriviRiga(voci[k]);
            ++righe;
        }
        avanza();
    }
    transazione.Conferma();
    return esito;
}
