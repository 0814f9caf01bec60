#include "transmitters/RiportoTx.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/RicercaInstallazioni.h"
#include "platform/Causa.h"
#include "platform/Error.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>

namespace {

const QString FileManutentori = QStringLiteral("DatiMan.pgm");
const QString LogManutentori = QStringLiteral("SostLog_Man.txt");

QString Allineato(int32_t codice) { return QString::number(codice).rightJustified(9, QLatin1Char(' ')).right(9); }

void AccodaRiga(const QString& file, const QString& riga)
{
    QFile log(PercorsoArchivi(file));
    if (!log.open(QIODevice::Append))
        os::failWithSystemError(file, errno);
    log.write((riga + QStringLiteral("\r\n")).toUtf8());
}

QList<int32_t> Installazioni(bool solo24LC64)
{
    QList<int32_t> ids;
    auto rs = ArchivioInstallazioni().openRecordset(
        solo24LC64 ? QStringLiteral("SELECT ID FROM Installazioni WHERE TipoMem = 2 ORDER BY ID")
                   : QStringLiteral("SELECT ID FROM Installazioni ORDER BY ID"),
        {}, dao::RecordsetType::Snapshot);
    for (; !rs->eof(); rs->moveNext())
        ids << rs->value(QStringLiteral("ID")).toInt();
    return ids;
}

QString ConCausa(const QString& file, platform::Causa causa)
{
    return QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(file), platform::TestoCausa(causa));
}

// Changes each installation's code file that holds `codice`, in one transaction: `cambia` changes
// the rows it is after and returns whether it changed any, and `cambiato` runs once that is on
// disk. The files are first asked side by side whether they hold the code at all (the scan of the
// searches), so only those few are opened here, with those the scan could not read: opened here,
// they tell why (a damaged file, a refused permission). A missing file is passed over; a file that
// cannot be read or changed is noted with its cause, and the loop goes on; one the scan found
// held past the wait is not waited for twice. A failing `cambiato` (a log line) does not make a
// changed installation one not updated; the lines that failed are shown together in one box at
// the end. Events run after each installation.
NonAggiornate PerOgniInstallazione(const QList<int32_t>& ids, const QString& codice,
                                   const std::function<bool(dao::Database&)>& cambia,
                                   const std::function<void(int32_t)>& cambiato, const std::function<void()>& avanza = {})
{
    QStringList file;
    for (int32_t id : ids)
        file << PercorsoArchivi(NomeDatiInstallazione(id));
    ScansioneCodici scansione(file, CriterioRicerca{.modo = 0, .valore = codice, .campi = {}});
    NonAggiornate falliti;
    QStringList righeNonScritte;
    for (int i = 0; i < ids.size(); ++i) {
        const EsitoFile esito = scansione.Esito(i);
        if (esito == EsitoFile::InUso)
            falliti << ConCausa(file.at(i), platform::Causa::InUso);
        if (esito == EsitoFile::Trovato || (esito == EsitoFile::Illeggibile && QFileInfo::exists(file.at(i)))) {
            bool modificato = false, confermato = false;
            try {
                auto db = dao::Database::open(file.at(i));
                dao::Transazione transazione(*db);
                modificato = cambia(*db);
                transazione.Conferma();
                confermato = true;
                db->close();
            } catch (const std::exception& e) {
                // What the scan could not read and the engine cannot make sense of is no code
                // database of ours.
                if (!confermato)
                    falliti << (esito == EsitoFile::Illeggibile && !platform::PerUtente(e)
                                    ? ConCausa(file.at(i), platform::Causa::Danneggiato) + u'.'
                                    : ui::TestoErrore(e));
            }
            if (confermato && modificato && cambiato) {
                try {
                    cambiato(ids.at(i));
                } catch (const std::exception& e) {
                    righeNonScritte << ui::TestoErrore(e);
                }
            }
        }
        if (avanza)
            avanza();
        QCoreApplication::processEvents();
    }
    if (!righeNonScritte.isEmpty())
        ui::MsgBox(righeNonScritte.join(QStringLiteral("\r\n")));
    return falliti;
}

void ImpostaSostituzione(dao::Recordset& rs, int32_t nuovo, const QString& vecchio)
{
    rs.edit();
    rs.setValue(QStringLiteral("CodiceCHG"), vecchio);
    rs.setValue(QStringLiteral("CHG"), QStringLiteral("+"));
    rs.setValue(QStringLiteral("CodTrasm"), QString::number(nuovo));
    rs.setValue(QStringLiteral("Contatore"), 0);
    rs.update();
}

// The first row of a code database matching `criterio`, changed by `cambia`; false when none.
bool CambiaPrimaRiga(dao::Database& db, const QString& criterio, const QVariantList& valori,
                     const std::function<void(dao::Recordset&)>& cambia)
{
    auto rs = db.openRecordset(QStringLiteral("SELECT * FROM Codici WHERE ") + criterio, valori);
    if (rs->eof())
        return false;
    cambia(*rs);
    return true;
}

// DatiMan.pgm in place, in one transaction; false when it is missing or nothing changed.
bool CambiaManutentori(const std::function<bool(dao::Database&)>& cambia)
{
    const QString file = PercorsoArchivi(FileManutentori);
    if (!QFileInfo::exists(file))
        return false;
    auto db = dao::Database::open(file);
    dao::Transazione transazione(*db);
    const bool modificato = cambia(*db);
    transazione.Conferma();
    return modificato;
}

}  // namespace

QString RigaSostituzione(int32_t vecchio, int32_t nuovo) { return Allineato(vecchio) + QStringLiteral(" --> ") + Allineato(nuovo); }

void LogSostituzione(int32_t nuovo, int32_t vecchio, int32_t id)
{
    AccodaRiga(QStringLiteral("SostLog%1.txt").arg(id), RigaSostituzione(vecchio, nuovo));
}

void LogSostituzioneMan(int32_t nuovo, int32_t vecchio) { AccodaRiga(LogManutentori, RigaSostituzione(vecchio, nuovo)); }

int SostituisciRighe(dao::Database& db, int32_t nuovo, const QString& vecchio)
{
    return db.execute(QStringLiteral("UPDATE Codici SET CodTrasm = ?, CodiceCHG = ?, CHG = '+', Contatore = 0 WHERE CodTrasm = ?"),
                      {QString::number(nuovo), vecchio, vecchio});
}

void SostituisciRigaCorrente(dao::Recordset& rs, int32_t nuovo)
{
    ImpostaSostituzione(rs, nuovo, rs.text(QStringLiteral("CodTrasm")));
}

int TogliMarcaVirtuale(dao::Database& db, int32_t codice)
{
    return db.execute(QStringLiteral("UPDATE Codici SET CodVirt = ' ' WHERE CodTrasm = ? AND CodVirt = 'X'"),
                      {QString::number(codice)});
}

NonAggiornate SostituisciInTutte(int32_t nuovo, int32_t vecchio)
{
    const QString testo = QString::number(vecchio);
    return PerOgniInstallazione(
        Installazioni(true), testo,
        [&](dao::Database& db) { return SostituisciRighe(db, nuovo, testo) > 0; },
        [&](int32_t id) { LogSostituzione(nuovo, vecchio, id); });
}

NonAggiornate SostituisciManInTutte(int32_t nuovo, const QString& vecchio, const std::function<void(int)>& inizia,
                                    const std::function<void()>& avanza)
{
    const QList<int32_t> ids = Installazioni(true);
    if (ids.isEmpty())
        return {};
    inizia(int(ids.size()));
    return PerOgniInstallazione(
        ids, vecchio,
        [&](dao::Database& db) {
            return CambiaPrimaRiga(db, QStringLiteral("U_Man = 'X' AND CodTrasm = ?"), {vecchio},
                                   [&](dao::Recordset& rs) { SostituisciRigaCorrente(rs, nuovo); });
        },
        [&](int32_t id) { LogSostituzione(nuovo, vecchio.toInt(), id); }, avanza);
}

NonAggiornate TogliCodVirt(int32_t codice)
{
    return PerOgniInstallazione(
        Installazioni(false), QString::number(codice),
        [&](dao::Database& db) { return TogliMarcaVirtuale(db, codice) > 0; }, {});
}

bool SostituisciInManutentori(int32_t nuovo, int32_t vecchio, bool registra)
{
    const bool modificato = CambiaManutentori([&](dao::Database& db) {
        return CambiaPrimaRiga(db, QStringLiteral("CodTrasm = ?"), {QString::number(vecchio)},
                               [&](dao::Recordset& rs) { SostituisciRigaCorrente(rs, nuovo); });
    });
    if (modificato && registra)
        LogSostituzioneMan(nuovo, vecchio);
    return modificato;
}

void TogliCodVirtManutentori(int32_t codice)
{
    CambiaManutentori([&](dao::Database& db) {
        return CambiaPrimaRiga(db, QStringLiteral("CodTrasm = ? AND CodVirt = 'X'"), {QString::number(codice)},
                               [](dao::Recordset& rs) {
                                   rs.edit();
                                   rs.setValue(QStringLiteral("CodVirt"), QStringLiteral(" "));
                                   rs.update();
                               });
    });
}

void MostraNonAggiornate(const NonAggiornate& falliti)
{
    if (falliti.isEmpty())
        return;
    ui::MsgBox(txtInstNonAggiornate + QStringLiteral(":\r\n") + falliti.join(QStringLiteral("\r\n")), ui::Buttons::OK,
               ui::Icon::Exclamation);
}
