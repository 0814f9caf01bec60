#include "installers/UnioneManutentori.h"

#include "core/Aiutanti.h"
#include "core/Archivi.h"

#include <QFileInfo>
#include <QSet>
#include <optional>

namespace {

const QString X = QStringLiteral("X");
const QChar Separatore(0x1f);  // between the fields of a key: no text field holds it

bool haValore(const QVariant& v) { return v.isValid() && !v.isNull(); }
// A field as a search criterion holds it: without a value it is sought as "".
QString cercato(const QVariant& v) { return haValore(v) ? v.toString() : QString(); }
bool vale(const QVariant& v, const QString& testo) { return haValore(v) && v.toString() == testo; }
// A difference counts only between two values.
bool diverso(const QVariant& a, const QVariant& b) { return haValore(a) && haValore(b) && a.toString() != b.toString(); }

// The key a row is sought by (type 2: the code; any other type: code and four channels).
QString chiaveCercata(int16_t tipoMem, const RigaCodice& r)
{
    QString chiave = cercato(r.CodTrasm);
    if (tipoMem != 2)
        for (const QVariant& canale : r.Canali)
            chiave += Separatore + cercato(canale);
    return chiave;
}

// The key under which a stored row is found: none when a field of it has no value (no criterion
// matches a field without a value).
std::optional<QString> chiaveTrovabile(int16_t tipoMem, const RigaCodice& r)
{
    if (!haValore(r.CodTrasm))
        return std::nullopt;
    if (tipoMem != 2)
        for (const QVariant& canale : r.Canali)
            if (!haValore(canale))
                return std::nullopt;
    return chiaveCercata(tipoMem, r);
}

bool eCodice(const RigaCodice& r) { return haValore(r.CodTrasm) && !r.CodTrasm.toString().isEmpty() && r.CodTrasm.toString() != CodiceVuoto; }

// An installers' row whose code left the list: a free row in place, its texts kept behind "*".
void Svuota(RigaCodice& r)
{
    for (QVariant& canale : r.Canali)
        canale = QString(QLatin1String(""));
    r.CodTrasm = CodiceVuoto;
    for (QVariant* testo : {&r.NomeUte, &r.CogUte, &r.Note})
        *testo = (QLatin1Char('*') + cercato(*testo)).left(15);
    r.Contatore = 0;
    r.U_Man = QStringLiteral(" ");
    r.CodVirt = QStringLiteral(" ");
}

void CopiaTesti(RigaCodice& r, const RigaCodice& l)
{
    r.NomeUte = l.NomeUte;
    r.CogUte = l.CogUte;
    r.Note = l.Note;
}

// A 24LC64 row takes the list's channels and texts when any of them differs (CodVirt alone does not count).
bool AllineaCanaliETesti(RigaCodice& r, const RigaCodice& l)
{
    bool differenza = diverso(r.NomeUte, l.NomeUte) || diverso(r.CogUte, l.CogUte) || diverso(r.Note, l.Note);
    for (size_t c = 0; c < 4; ++c)
        differenza = differenza || diverso(r.Canali[c], l.Canali[c]);
    if (!differenza)
        return false;
    r.Canali = l.Canali;
    CopiaTesti(r, l);
    r.CodVirt = l.CodVirt;
    return true;
}

bool AllineaTesti(RigaCodice& r, const RigaCodice& l)
{
    if (!diverso(r.NomeUte, l.NomeUte) && !diverso(r.CogUte, l.CogUte) && !diverso(r.Note, l.Note))
        return false;
    CopiaTesti(r, l);
    return true;
}

void Riempi(RigaCodice& r, const RigaCodice& l)
{
    r.CodTrasm = l.CodTrasm;
    r.Canali = l.Canali;
    CopiaTesti(r, l);
    r.CodVirt = l.CodVirt;
    r.U_Man = X;
}

// Whether the installation as it was before the merge lacks the code: type 2 any row with the code,
// type 1 a row with the code on the channel of the list row (its last channel "X" decides; none
// counts as present).
class CodiciPresenti {
public:
    CodiciPresenti(const std::vector<RigaCodice>& righe, int16_t tipoMem) : tipoMem_(tipoMem)
    {
        for (const RigaCodice& r : righe) {
            if (!haValore(r.CodTrasm))
                continue;
            if (tipoMem_ == 2)
                presenti_.insert(r.CodTrasm.toString());
            else
                for (size_t c = 0; c < 4; ++c)
                    if (vale(r.Canali[c], X))
                        presenti_.insert(r.CodTrasm.toString() + Separatore + QString::number(c));
        }
    }
    bool CodiceLibero(const RigaCodice& l) const
    {
        const QString codice = cercato(l.CodTrasm);
        if (tipoMem_ == 2)
            return !presenti_.contains(codice);
        bool libero = false;
        for (size_t c = 0; c < 4; ++c)
            if (vale(l.Canali[c], X))
                libero = !presenti_.contains(codice + Separatore + QString::number(c));
        return libero;
    }

private:
    int16_t tipoMem_;
    QSet<QString> presenti_;
};

// The keys of the installers' rows as they stand: the rows marked when the merge began (also once
// emptied) and those it appends.
class ChiaviInstallatori {
public:
    explicit ChiaviInstallatori(int16_t tipoMem) : tipoMem_(tipoMem) {}
    void Aggiungi(const RigaCodice& r) { cambia(r, +1); }
    void Togli(const RigaCodice& r) { cambia(r, -1); }
    bool Contiene(const RigaCodice& l) const { return conteggio_.value(chiaveCercata(tipoMem_, l)) > 0; }

private:
    void cambia(const RigaCodice& r, int quanto)
    {
        if (const auto chiave = chiaveTrovabile(tipoMem_, r))
            conteggio_[*chiave] += quanto;
    }
    int16_t tipoMem_;
    QHash<QString, int> conteggio_;
};

// What the merge reads of a row: every row's code, channels and mark; the texts, virtual mark and
// counter of the list's rows and of the installers' rows only (any other row that the merge fills
// takes them from the list, its counter staying).
const QString Codici = QStringLiteral("rowid, CodTrasm, ChA, ChB, ChC, ChD, U_Man");
const QString Testi = QStringLiteral(", NomeUte, CogUte, Note, CodVirt, Contatore");

std::vector<RigaCodice> LeggiRighe(dao::Database& db, const QString& condizione, bool testi)
{
    auto rs = db.openRecordset(QStringLiteral("SELECT ") + Codici + (testi ? Testi : QString())
                                   + QStringLiteral(" FROM Codici ") + condizione,
                               {}, dao::RecordsetType::Snapshot);
    std::vector<RigaCodice> righe;
    righe.reserve(size_t(rs->recordCount()));
    for (; !rs->eof(); rs->moveNext()) {
        RigaCodice r;
        r.id = rs->value(0).toLongLong();
        r.CodTrasm = rs->value(1);
        for (int c = 0; c < 4; ++c)
            r.Canali[size_t(c)] = rs->value(2 + c);
        r.U_Man = rs->value(6);
        if (testi) {
            r.NomeUte = rs->value(7);
            r.CogUte = rs->value(8);
            r.Note = rs->value(9);
            r.CodVirt = rs->value(10);
            r.Contatore = rs->value(11);
        }
        righe.push_back(std::move(r));
    }
    return righe;
}

const QString PerLocMem = QStringLiteral("ORDER BY LocMem");

// The installation's rows in LocMem order, its installers' rows whole; none when it has no
// installers' row.
std::vector<RigaCodice> LeggiInstallazione(dao::Database& db)
{
    const std::vector<RigaCodice> installatori = LeggiRighe(db, QStringLiteral("WHERE U_Man = 'X'"), true);
    if (installatori.empty())
        return {};
    QHash<qint64, const RigaCodice*> perId;
    for (const RigaCodice& r : installatori)
        perId.insert(r.id, &r);
    std::vector<RigaCodice> righe = LeggiRighe(db, PerLocMem, false);
    for (RigaCodice& r : righe)
        if (const RigaCodice* intera = perId.value(r.id))
            r = *intera;
    return righe;
}

void Scrivi(dao::Database& db, const Unione& unione)
{
    for (const RigaCodice& r : unione.modificate)
        db.execute(QStringLiteral("UPDATE Codici SET CodTrasm = ?, ChA = ?, ChB = ?, ChC = ?, ChD = ?, NomeUte = ?, "
                                  "CogUte = ?, Note = ?, CodVirt = ?, Contatore = COALESCE(?, Contatore), U_Man = ? "
                                  "WHERE rowid = ?"),
                   {r.CodTrasm, r.Canali[0], r.Canali[1], r.Canali[2], r.Canali[3], r.NomeUte, r.CogUte, r.Note,
                    r.CodVirt, r.Contatore, r.U_Man, r.id});
    for (const RigaCodice& r : unione.aggiunte)
        db.execute(QStringLiteral("INSERT INTO Codici (LocMem, CodTrasm, ChA, ChB, ChC, ChD, NomeUte, CogUte, Note, "
                                  "CodVirt, U_Man) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {r.LocMem, r.CodTrasm, r.Canali[0], r.Canali[1], r.Canali[2], r.Canali[3], r.NomeUte, r.CogUte,
                    r.Note, r.CodVirt, r.U_Man});
}

}  // namespace

ElencoManutentori::ElencoManutentori(const std::vector<RigaCodice>& righe)
{
    for (const RigaCodice& r : righe)
        Aggiungi(r);
}

std::vector<RigaCodice> ElencoManutentori::Leggi(dao::Database& db) { return LeggiRighe(db, PerLocMem, true); }

void ElencoManutentori::Aggiungi(const RigaCodice& riga)
{
    if (!eCodice(riga))
        return;
    const auto indicizza = [](QHash<QString, int>& indice, int16_t tipoMem, const RigaCodice& r, int posizione) {
        if (const auto chiave = chiaveTrovabile(tipoMem, r); chiave && !indice.contains(*chiave))
            indice.insert(*chiave, posizione);  // the first row of a key is the one found
    };
    indicizza(perCodice_, 2, riga, int(righe_.size()));
    righe_.push_back(riga);
    for (size_t c = 0; c < 4; ++c) {
        if (!vale(riga.Canali[c], X))
            continue;
        RigaCodice perCanale;
        perCanale.LocMem = int(perCanale_.size()) + 1;
        perCanale.CodTrasm = riga.CodTrasm;
        perCanale.Canali.fill(QStringLiteral(" "));
        perCanale.Canali[c] = X;
        CopiaTesti(perCanale, riga);
        perCanale.CodVirt = riga.CodVirt;
        indicizza(perChiave_, 1, perCanale, int(perCanale_.size()));
        perCanale_.push_back(perCanale);
    }
}

int ElencoManutentori::Trova(int16_t tipoMem, const RigaCodice& riga) const
{
    return (tipoMem == 2 ? perCodice_ : perChiave_).value(chiaveCercata(tipoMem, riga), -1);
}

Unione AggiornaCodMan(const ElencoManutentori& lista, std::vector<RigaCodice> correnti, int16_t tipoMem)
{
    Unione esito;
    std::vector<size_t> installatori;
    for (size_t i = 0; i < correnti.size(); ++i)
        if (vale(correnti[i].U_Man, X))
            installatori.push_back(i);
    if (installatori.empty())
        return esito;  // never given installers' codes: left alone

    const bool aggiunge = tipoMem == 1 || tipoMem == 2;
    const std::optional<CodiciPresenti> prima =
        aggiunge ? std::optional<CodiciPresenti>(std::in_place, correnti, tipoMem) : std::nullopt;  // before any change
    const size_t righePrima = correnti.size();
    std::vector<bool> scritta(correnti.size(), false);
    const std::vector<RigaCodice>& sorgente = lista.Righe(tipoMem);

    // Every installers' row in line with its list row, or emptied when its key left the list.
    for (size_t i : installatori) {
        RigaCodice& r = correnti[i];
        const int k = lista.Trova(tipoMem, r);
        if (k < 0) {
            Svuota(r);
            scritta[i] = true;
        } else {
            const RigaCodice& l = sorgente[size_t(k)];
            scritta[i] = tipoMem == 2 ? AllineaCanaliETesti(r, l) : AllineaTesti(r, l);
        }
    }

    // The list rows the installation lacks, into its first free row or after its last.
    if (aggiunge) {
        const size_t capacita = tipoMem == 1 ? 300 : 1000;
        ChiaviInstallatori chiavi(tipoMem);
        std::vector<bool> installatore(correnti.size(), false);
        for (size_t i : installatori) {
            installatore[i] = true;
            chiavi.Aggiungi(correnti[i]);
        }
        size_t conteggio = righePrima;
        size_t libera = 0;  // rows before it hold codes: the merge only fills free rows
        bool piena = false, conflitto = false;
        for (const RigaCodice& l : sorgente) {
            if (chiavi.Contiene(l))
                continue;
            if (!prima->CodiceLibero(l)) {
                conflitto = true;  // there as an ordinary row: never added
                continue;
            }
            while (libera < correnti.size() && !vale(correnti[libera].CodTrasm, CodiceVuoto))
                ++libera;
            if (libera < correnti.size()) {
                RigaCodice& r = correnti[libera];
                if (installatore[libera])
                    chiavi.Togli(r);
                Riempi(r, l);
                scritta[libera] = true;
                if (installatore[libera])
                    chiavi.Aggiungi(r);
                continue;
            }
            if (conteggio >= capacita) {
                piena = true;
                break;
            }
            RigaCodice nuova;
            nuova.LocMem = int(conteggio) + 1;
            Riempi(nuova, l);
            chiavi.Aggiungi(nuova);
            esito.aggiunte.push_back(nuova);
            ++conteggio;
        }
        esito.completa = !piena && !conflitto;
    }
    for (size_t i = 0; i < correnti.size(); ++i)
        if (scritta[i])
            esito.modificate.push_back(correnti[i]);
    return esito;
}

bool AggiornaFileInstallazione(const QString& file, int16_t tipoMem, const ElencoManutentori& lista)
{
    if (!QFileInfo::exists(file))
        return false;  // its backup, brought back, would hold the rows as they were
    try {
        auto db = dao::Database::open(file);
        std::vector<RigaCodice> righe = LeggiInstallazione(*db);
        if (righe.empty())
            return true;  // no installers' row: left alone
        const Unione unione = AggiornaCodMan(lista, std::move(righe), tipoMem);
        dao::Transazione transazione(*db);
        Scrivi(*db, unione);
        transazione.Conferma();
        db->close();
        return unione.completa;
    } catch (const std::exception&) {
        return false;  // damaged, locked, or a value refused: the file is as it was
    }
}

void ServiAggiornamenti(std::FILE* in, std::FILE* out)
{
    QString percorsoLista;
    if (!aiutanti::LeggiTesto(in, percorsoLista) || !QFileInfo::exists(percorsoLista))
        return;
    ElencoManutentori lista;
    try {
        auto db = dao::Database::open(percorsoLista);
        lista = ElencoManutentori(ElencoManutentori::Leggi(*db));
        db->close();
    } catch (const std::exception&) {
        return;
    }
    aiutanti::Rispondi(in, out, 2, [&](const QStringList& richiesta) {
        return AggiornaFileInstallazione(richiesta.at(0), int16_t(richiesta.at(1).toInt()), lista) ? 1 : 0;
    });
}
