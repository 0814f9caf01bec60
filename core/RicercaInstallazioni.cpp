/*
 * Builds bound lookups on table Codici for a search criterion, runs one lookup per code file, and
 * spreads the files over helper workers. CercaNelFile opens a file, asks ContieneValore and maps
 * the outcome and any DAO error to an EsitoFile. LavoroScansione tells the pool how to describe
 * the job to a helper (a header, then one path per request) and how to answer one file in-process.
 * ServiRicerche is the helper's side: it rebuilds the criterion from the header and answers each
 * path it is sent.
 */
#include "core/RicercaInstallazioni.h"

#include "platform/dao/Dao.h"

#include <QFileInfo>
#include <algorithm>

QStringList CriterioRicerca::CampiConfrontati() const
{
    // Modes 0 and 1 compare one fixed field; any other mode uses the caller's fields, so an empty
    // list there gives no condition.
    switch (modo) {
    case 0:
        return {QStringLiteral("CodTrasm")};
    case 1:
        return {QStringLiteral("CodiceCHG")};
    default:
        return campi;
    }
}

QString CriterioRicerca::Condizione() const
{
    // The field names come from the program's own list; only the value comes from the user.
    // Codes are digits; a user's text matches in any letter case of any alphabet.
    QStringList condizioni;
    for (const QString& campo : CampiConfrontati())
        condizioni << (modo == 2 ? dao::sameTextCondition(campo) : campo + QStringLiteral(" = ? COLLATE NOCASE"));
    return condizioni.join(QStringLiteral(" OR "));
}

// One copy of the value per compared field, matching the placeholders of Condizione in number and
// order.
QVariantList CriterioRicerca::Valori() const { return QVariantList(CampiConfrontati().size(), valore); }

// A PIN never stored counts as none.
ClassePin ClassificaPin(const QString& pin, const QString& pinCercato)
{
    if (pin.isEmpty())
        return ClassePin::SenzaPin;
    return pin == pinCercato ? ClassePin::QuestoPin : ClassePin::AltroPin;
}

namespace {

bool HaCampoChg(dao::Database& db)
{
    const QList<dao::FieldDef> campi = db.fields(QStringLiteral("Codici"));
    // The name must match exactly, letter case included.
    return std::any_of(campi.begin(), campi.end(),
                       [](const dao::FieldDef& f) { return f.name == QLatin1String("CodiceCHG"); });
}

}  // namespace

bool ContieneValore(dao::Database& db, const CriterioRicerca& criterio, bool provaCampoChg)
{
    // Checked before any query, so a table without CodiceCHG answers false without a statement
    // that names a column it lacks.
    if (criterio.modo == 1 && provaCampoChg && !HaCampoChg(db))
        return false;
    const QString condizione = criterio.Condizione();
    if (condizione.isEmpty())
        return false;
    const QString sql = QStringLiteral("SELECT 1 FROM Codici WHERE ") + condizione + QStringLiteral(" LIMIT 1");
    // LIMIT 1 stops at the first matching row: a match returns 1, and no match returns a null
    // value.
    return !db.scalar(sql, criterio.Valori()).isNull();
}

EsitoFile CercaNelFile(const QString& percorso, const CriterioRicerca& criterio)
{
    if (!QFileInfo::exists(percorso))
        return EsitoFile::Illeggibile;  // opening would create an empty database
    try {
        auto db = dao::Database::open(percorso);
        const bool trovato = ContieneValore(*db, criterio);
        db->close();
        return trovato ? EsitoFile::Trovato : EsitoFile::Assente;
    } catch (const dao::DaoError& e) {
        // Only the file-in-use error gives InUso, which the caller may retry; every other failure,
        // DAO or not, gives Illeggibile.
        return e.number() == dao::ErrFileInUse ? EsitoFile::InUso : EsitoFile::Illeggibile;
    } catch (const std::exception&) {
        return EsitoFile::Illeggibile;
    }
}

// ---- The helpers' job: the criterion (mode, value, fields joined by commas), then one path per
// file, each answered by the EsitoFile.

namespace {

class LavoroScansione : public LavoroAiutanti {
public:
    LavoroScansione(QStringList percorsi, CriterioRicerca criterio)
        : percorsi_(std::move(percorsi)), criterio_(std::move(criterio))
    {
    }
    QByteArray Intestazione() const override
    {
        using aiutanti::Testo;
        // Four texts in the order the helper reads them: the job kind, which the helper consumes
        // before ServiRicerche, then mode, value and comma-joined fields.
        return Testo(LavoroRicerca) + Testo(QString::number(criterio_.modo)) + Testo(criterio_.valore) +
               Testo(criterio_.campi.join(u','));
    }
    QByteArray Richiesta(int i) const override { return aiutanti::Testo(percorsi_.at(i)); }
    int Esegui(int i) const override { return static_cast<int>(CercaNelFile(percorsi_.at(i), criterio_)); }
    // Answers range over the EsitoFile values, 0 up to InUso.
    int Risposte() const override { return static_cast<int>(EsitoFile::InUso) + 1; }

private:
    const QStringList percorsi_;
    const CriterioRicerca criterio_;
};

}  // namespace

void ServiRicerche(std::FILE* in, std::FILE* out)
{
    QString modo, valore, campi;
    // A header cut short ends the helper without answering any path.
    if (!aiutanti::LeggiTesto(in, modo) || !aiutanti::LeggiTesto(in, valore) || !aiutanti::LeggiTesto(in, campi))
        return;
    // A mode that is not a number becomes 0; the joined fields are split back, dropping empty
    // pieces.
    const CriterioRicerca criterio{modo.toInt(), valore, campi.split(u',', Qt::SkipEmptyParts)};
    aiutanti::Rispondi(in, out, 1, [&](const QStringList& percorso) {
        // Each request carries one text, the path, and is answered with the EsitoFile number.
        return static_cast<int>(CercaNelFile(percorso.at(0), criterio));
    });
}

// The job gets a copy of the paths, not a move, because percorsi.size() is read in the same call,
// whose arguments may be evaluated in any order.
ScansioneCodici::ScansioneCodici(QStringList percorsi, CriterioRicerca criterio, int lavoratori)
    : pool_(std::make_unique<LavoroScansione>(percorsi, std::move(criterio)), int(percorsi.size()), lavoratori)
{
}

// Blocks until file i has its answer, then turns the pool's int back into an EsitoFile.
EsitoFile ScansioneCodici::Esito(int i) { return static_cast<EsitoFile>(pool_.Esito(i)); }

void ScansioneCodici::Ferma() { pool_.Ferma(); }
