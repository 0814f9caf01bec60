#pragma once
// The archive the benchmarks build on: an empty installation list open in DbInstall, and code
// files of generated codes.
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "platform/dao/Dao.h"

#include <QDir>
#include <functional>

namespace bench {

// A data folder in `cartella` with its setup, Italian, and an empty installation list open.
inline void ArchivioVuoto(const QString& cartella)
{
    DirDati = cartella;
    QDir(DirDati).mkpath(QStringLiteral("Archivi"));
    CreaSetup();
    ImpostaLingua(1);
    CreaTemplateInstal(PercorsoArchivi(QStringLiteral("LstInstall.pgm")));
    AggiornaLstInstall();
    DbInstall = dao::Database::open(PercorsoArchivi(QStringLiteral("LstInstall.pgm")));
}

// A code file of `quanti` codes in one transaction, location n holding codice(n).
inline std::shared_ptr<dao::Database> CreaCodici(const QString& path, int quanti,
                                                 const std::function<QString(int)>& codice)
{
    CreaTemplateDati(path);
    auto db = dao::Database::open(path);
    dao::Transazione t(*db);
    for (int loc = 1; loc <= quanti; ++loc)
        db->execute(QStringLiteral("INSERT INTO Codici (LocMem, ChA, ChB, ChC, ChD, CodTrasm, CodVirt, CogUte, NomeUte, "
                                   "Note, Contatore, DaAggior, CHG, CodiceCHG, U_Man) "
                                   "VALUES (?, 'X', ' ', ' ', ' ', ?, ' ', 'Rossi', 'Mario', '', 0, 0, ' ', '', ' ')"),
                    {loc, codice(loc)});
    t.Conferma();
    return db;
}

}  // namespace bench
