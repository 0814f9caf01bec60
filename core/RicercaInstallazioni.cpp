#include "core/RicercaInstallazioni.h"

#include "platform/dao/Dao.h"
#include "platform/os/Folders.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <algorithm>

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
    for (const QString& campo : CampiConfrontati())
        condizioni << campo + QStringLiteral(" = ? COLLATE NOCASE");
    return condizioni.join(QStringLiteral(" OR "));
}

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
    return std::any_of(campi.begin(), campi.end(),
                       [](const dao::FieldDef& f) { return f.name == QLatin1String("CodiceCHG"); });
}

}  // namespace

bool ContieneValore(dao::Database& db, const CriterioRicerca& criterio, bool provaCampoChg)
{
    if (criterio.modo == 1 && provaCampoChg && !HaCampoChg(db))
        return false;
    const QString condizione = criterio.Condizione();
    if (condizione.isEmpty())
        return false;
    const QString sql = QStringLiteral("SELECT 1 FROM Codici WHERE ") + condizione + QStringLiteral(" LIMIT 1");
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

// ---- The helper processes. Over their pipes every text goes as "<bytes>:<UTF-8>"; the criterion
// first (mode, value, fields joined by commas), then one path per file, each answered by one
// digit, the EsitoFile.

namespace {

QByteArray Testo(const QString& testo)
{
    const QByteArray utf8 = testo.toUtf8();
    return QByteArray::number(utf8.size()) + ':' + utf8;
}

bool LeggiTesto(std::FILE* in, QString& testo)
{
    unsigned long lunghezza = 0;
    if (std::fscanf(in, "%lu:", &lunghezza) != 1 || lunghezza > 1u << 20)
        return false;
    QByteArray utf8(static_cast<qsizetype>(lunghezza), Qt::Uninitialized);
    if (std::fread(utf8.data(), 1, lunghezza, in) != lunghezza)
        return false;
    testo = QString::fromUtf8(utf8);
    return true;
}

QString Programma() { return os::programFolder() + QStringLiteral("/quorix-cercacodici"); }

// One worker's reader: its helper process while it runs, else the worker itself. The worker
// asks for a few files at once, so the helper always has the next one at hand, and takes the
// answers in the same order.
class Lettore {
public:
    explicit Lettore(const CriterioRicerca& criterio) : criterio_(criterio)
    {
        helper_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper_.start(Programma(), {});
        aiutato_ = helper_.waitForStarted();
        if (aiutato_)
            helper_.write(Testo(QString::number(criterio.modo)) + Testo(criterio.valore) +
                          Testo(criterio.campi.join(u',')));
    }
    ~Lettore()
    {
        helper_.closeWriteChannel();  // the helper ends at the end of its input
        if (!helper_.waitForFinished())
            helper_.kill();
    }
    Lettore(const Lettore&) = delete;
    Lettore& operator=(const Lettore&) = delete;

    void Chiedi(const QString& percorso)
    {
        if (aiutato_)
            helper_.write(Testo(percorso));
    }
    // The answer for the next file asked. The file the helper was reading when it ended counts as
    // not read; the files after it are read here.
    EsitoFile Risposta(const QString& percorso)
    {
        if (!aiutato_)
            return CercaNelFile(percorso, criterio_);
        char risposta = 0;
        if ((helper_.bytesAvailable() > 0 || helper_.waitForReadyRead(-1)) && helper_.getChar(&risposta)) {
            const int esito = risposta - '0';
            if (esito >= 0 && esito <= static_cast<int>(EsitoFile::Illeggibile))
                return static_cast<EsitoFile>(esito);
        }
        aiutato_ = false;
        helper_.kill();
        return EsitoFile::Illeggibile;
    }

private:
    const CriterioRicerca& criterio_;
    QProcess helper_;
    bool aiutato_ = false;  // the helper answers
};

}  // namespace

void ServiRicerche(std::FILE* in, std::FILE* out)
{
    QString modo, valore, campi, percorso;
    if (!LeggiTesto(in, modo) || !LeggiTesto(in, valore) || !LeggiTesto(in, campi))
        return;
    const CriterioRicerca criterio{modo.toInt(), valore, campi.split(u',', Qt::SkipEmptyParts)};
    while (LeggiTesto(in, percorso)) {
        std::fputc('0' + static_cast<int>(CercaNelFile(percorso, criterio)), out);
        std::fflush(out);
    }
}

ScansioneCodici::ScansioneCodici(QStringList percorsi, CriterioRicerca criterio, int lavoratori)
    : percorsi_(std::move(percorsi)), criterio_(std::move(criterio)),
      esiti_(std::make_unique<std::atomic<int>[]>(static_cast<size_t>(percorsi_.size())))
{
    for (int i = 0; i < percorsi_.size(); ++i)
        esiti_[i] = -1;
    if (lavoratori <= 0)
        lavoratori = std::max(1, QThread::idealThreadCount());
    lavoratori = std::min<int>(lavoratori, std::max<qsizetype>(1, percorsi_.size()));
    // QThreads: a QProcess needs the event dispatcher they bring.
    for (int t = 0; t < lavoratori; ++t) {
        lavoratori_.emplace_back(QThread::create([this] { Lavora(); }));
        lavoratori_.back()->start();
    }
}

ScansioneCodici::~ScansioneCodici()
{
    Ferma();
    for (const auto& t : lavoratori_)
        t->wait();
}

void ScansioneCodici::Ferma() { fermata_ = true; }

void ScansioneCodici::Lavora()
{
    constexpr int InVolo = 4;  // files a worker asks for at once
    Lettore lettore(criterio_);
    while (!fermata_) {
        const int primo = prossimo_.fetch_add(InVolo);
        const int fine = std::min<int>(primo + InVolo, percorsi_.size());
        if (primo >= fine)
            return;
        for (int i = primo; i < fine; ++i)
            lettore.Chiedi(percorsi_.at(i));
        for (int i = primo; i < fine; ++i) {
            const EsitoFile esito = lettore.Risposta(percorsi_.at(i));
            {
                std::lock_guard<std::mutex> lock(mutex_);
                esiti_[i] = static_cast<int>(esito);
            }
            pronto_.notify_all();
        }
    }
}

EsitoFile ScansioneCodici::Esito(int i)
{
    std::unique_lock<std::mutex> lock(mutex_);
    pronto_.wait(lock, [&] { return esiti_[i] >= 0; });
    return static_cast<EsitoFile>(esiti_[i].load());
}
