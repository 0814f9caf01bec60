/*
 * Tests code files for a search criterion, one database at a time, either directly or spread over
 * worker threads. CampiConfrontati picks the compared fields from the mode, and Condizione and
 * Valori turn them into an OR of case-insensitive equalities with one bound copy of the value per
 * field. ContieneValore runs that test on table Codici, and CercaNelFile wraps it for a path,
 * turning a missing file or any exception into Illeggibile. ScansioneCodici hands the paths to its
 * threads through a shared counter, and Esito lets a caller wait for the result of each path by
 * index.
 */
#include "view/RicercaInstallazioni.h"

#include "platform/dao/Dao.h"

#include <QFileInfo>
#include <algorithm>

// Modes 0 and 1 each compare one fixed field; any other mode uses the fields listed in campi,
// which may be empty.
QStringList CriterioRicerca::CampiConfrontati() const
{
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
    QStringList condizioni;
    // With campi {CogUte, NomeUte} this gives "CogUte = ? COLLATE NOCASE OR NomeUte = ? COLLATE
    // NOCASE"; an empty field list gives an empty string.
    for (const QString& campo : CampiConfrontati())
        condizioni << campo + QStringLiteral(" = ? COLLATE NOCASE");
    return condizioni.join(QStringLiteral(" OR "));
}

// There is one copy of the value per placeholder of Condizione, so two fields bind {valore,
// valore}.
QVariantList CriterioRicerca::Valori() const { return QVariantList(CampiConfrontati().size(), valore); }

// A PIN never stored counts as none.
ClassePin ClassificaPin(const QString& pin, const QString& pinCercato)
{
    if (pin.isEmpty())
        return ClassePin::SenzaPin;
    // When pinCercato is empty, any stored PIN classifies as AltroPin.
    return pin == pinCercato ? ClassePin::QuestoPin : ClassePin::AltroPin;
}

namespace {

bool HaCampoChg(dao::Database& db)
{
    const QList<dao::FieldDef> campi = db.fields(QStringLiteral("Codici"));
    return std::any_of(campi.begin(), campi.end(),
                       [](const dao::FieldDef& f) { return f.name == QLatin1String("CodiceCHG"); });
}

}  // namespace

bool ContieneValore(dao::Database& db, const CriterioRicerca& criterio, bool provaCampoChg)
{
    // In mode 1, a Codici table without CodiceCHG counts as no match instead of failing in SQL;
    // the schema is checked only when provaCampoChg is set.
    if (criterio.modo == 1 && provaCampoChg && !HaCampoChg(db))
        return false;
    const QString condizione = criterio.Condizione();
    // An empty condition, as in mode 2 with no field ticked, would leave a bare WHERE, so it
    // counts as no match.
    if (condizione.isEmpty())
        return false;
    const QString sql = QStringLiteral("SELECT 1 FROM Codici WHERE ") + condizione + QStringLiteral(" LIMIT 1");
    // LIMIT 1 stops at the first hit, and a null scalar is taken to mean that no row came back.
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
    } catch (const std::exception&) {
        return EsitoFile::Illeggibile;
    }
}

ScansioneCodici::ScansioneCodici(QStringList percorsi, CriterioRicerca criterio, int thread)
    : percorsi_(std::move(percorsi)), criterio_(std::move(criterio)),
      esiti_(std::make_unique<std::atomic<int>[]>(static_cast<size_t>(percorsi_.size())))
{
    // -1 marks a path not yet searched; Esito waits until the value is 0 or more.
    for (int i = 0; i < percorsi_.size(); ++i)
        esiti_[i] = -1;
    // hardware_concurrency may return 0, hence the floor of one thread.
    if (thread <= 0)
        thread = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // There are never more threads than paths: for example, 3 paths on 8 cores start 3 threads,
    // and an empty list still starts one, which exits at once.
    thread = std::min<int>(thread, std::max<qsizetype>(1, percorsi_.size()));
    for (int t = 0; t < thread; ++t)
        lavoratori_.emplace_back([this] { Lavora(); });
}

ScansioneCodici::~ScansioneCodici()
{
    // Workers see fermata_ before taking another path, so join waits at most for the files being
    // searched right now.
    Ferma();
    for (std::thread& t : lavoratori_)
        t.join();
}

void ScansioneCodici::Ferma() { fermata_ = true; }

void ScansioneCodici::Lavora()
{
    // Each pass takes the next index from the shared prossimo_, so workers split the paths between
    // them and stop when indices run out or Ferma is called.
    for (int i = prossimo_++; i < percorsi_.size() && !fermata_; i = prossimo_++) {
        const EsitoFile esito = CercaNelFile(percorsi_.at(i), criterio_);
        {
            // The result is stored under the same mutex Esito waits on, so a waiter cannot check
            // the value and then miss the notification.
            std::lock_guard<std::mutex> lock(mutex_);
            esiti_[i] = static_cast<int>(esito);
        }
        // notify_all, because several callers may wait on different indices.
        pronto_.notify_all();
    }
}

EsitoFile ScansioneCodici::Esito(int i)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // This blocks until a worker has stored the result for i, so results can be read in path order
    // while the files finish in any order.
    pronto_.wait(lock, [&] { return esiti_[i] >= 0; });
    return static_cast<EsitoFile>(esiti_[i].load());
}
