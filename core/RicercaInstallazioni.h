#pragma once
// The scan behind the three searches across installations and the carrying of a transmitter
// across the archive: whether a code database holds a transmitter code, a replaced code or a
// user's text, asked of every installation's code file.
// The files are read side by side by the helper processes (core/Aiutanti), one query each. The
// caller takes the answers one by one in the order of the installations, so what it lists and
// counts keeps the archive's order whatever worker finished first.
//
//   ScansioneCodici scansione(percorsi, criterio);
//   for (int i = 0; i < percorsi.size() && !fermata; ++i)
//       switch (scansione.Esito(i)) { ... }
#include "core/Aiutanti.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdio>

namespace dao {
class Database;
}

// What is searched: the mode (0 transmitter code, 1 replaced code, 2 user texts), the value and,
// for the user texts, the fields (CogUte, NomeUte, Note). The value is always bound, never pasted
// into a statement; the comparison is the whole field, without regard to letter case.
struct CriterioRicerca {
    int modo = 0;
    QString valore;
    QStringList campi;

    QStringList CampiConfrontati() const;  // the fields the value is compared with
    // The condition a code row meets when it holds the value: each field compared with a bound
    // value (one per field, in Valori()); "" when no field is compared.
    QString Condizione() const;
    QVariantList Valori() const;
};

// How the PIN digest of a matching installation stands to the digest of the PIN searched with.
enum class ClassePin { SenzaPin, QuestoPin, AltroPin };
ClassePin ClassificaPin(const QString& pin, const QString& pinCercato);

// Whether the code database holds the value. In the replaced-code mode a table Codici without a
// field named exactly "CodiceCHG" holds nothing (unless `provaCampoChg` is false). Throws a
// dao::DaoError when the file cannot be read.
bool ContieneValore(dao::Database& db, const CriterioRicerca& criterio, bool provaCampoChg = true);

enum class EsitoFile { Trovato, Assente, Illeggibile, InUso };

// The one query per file: opens it, asks, closes it. A file that is missing or cannot be opened
// or read is Illeggibile; one that another program holds past the wait is InUso (it may be read
// later).
EsitoFile CercaNelFile(const QString& percorso, const CriterioRicerca& criterio);

// The helpers' job kind of the scan.
inline const QString LavoroRicerca = QStringLiteral("ricerca");

// The helper process's side, after the job kind: reads the criterion and then one file path after
// the other from `in`, and answers each at once on `out` with one digit, until `in` ends.
void ServiRicerche(std::FILE* in, std::FILE* out);

class ScansioneCodici {
public:
    // Starts reading `percorsi` at once on up to `lavoratori` workers (0: one per core). A worker
    // whose helper cannot be started reads the files itself; one whose helper ends counts the file
    // being read as not read and reads the further ones itself.
    ScansioneCodici(QStringList percorsi, CriterioRicerca criterio, int lavoratori = 0);
    // Going out of scope stops the workers and waits for them.
    ScansioneCodici(const ScansioneCodici&) = delete;
    ScansioneCodici& operator=(const ScansioneCodici&) = delete;

    // The answer for file i, waiting for it when it is not there yet.
    EsitoFile Esito(int i);
    // No further file is started; the ones being read finish.
    void Ferma();

private:
    PoolAiutanti pool_;
};
