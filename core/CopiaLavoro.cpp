#include "core/CopiaLavoro.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/os/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool DatabaseIntegro(const QString& path)
{
    try {
        auto db = dao::Database::open(path);
        const bool integro = db->scalar(QStringLiteral("PRAGMA quick_check")).toString() == QLatin1String("ok");
        db->close();
        return integro;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// A journal the engine left there after opening the file was never completed (the kill came before
// the first page of the file was written): it holds nothing to roll back. It goes only while the
// engine's exclusive lock on the file says that no other process (a sqlcipher shell, a backup tool)
// has a change of the file under way, whose journal it would be; a file another process holds
// keeps its journal, without waiting for it.
void eliminaGiornaleIncompiuto(const QString& file)
{
    if (!dao::hasJournal(file))
        return;
    auto db = dao::Database::open(file);
    db->execute(QStringLiteral("PRAGMA busy_timeout = 0"));
    db->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    QFile::remove(dao::journalOf(file));
    db->execute(QStringLiteral("ROLLBACK"));
    db->close();
}

}  // namespace

bool RipristinaDaCopia(const QString& archivio, const QString& backup)
{
    if (!os::missingOrEmpty(archivio))
        return true;
    if (!QFileInfo::exists(backup) || (backup.endsWith(QLatin1String(".pgm")) && !DatabaseIntegro(backup)))
        return false;
    os::copyFile(backup, archivio);
    return true;
}

void VerificaNumeroSenzaFile(int32_t id)
{
    const CopiaLavoro copia = CopiaLavoro::Installazione(id);
    const auto rifiuta = [](const QString& file) {
        throw os::FileError(QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(file), TestoLingua(msgFileSenzaInstallazione)));
    };
    if (QFileInfo::exists(copia.Archivio()))
        rifiuta(copia.Archivio());
    if (!QFileInfo::exists(copia.Backup()))
        return;
    if (!DatabaseIntegro(copia.Backup()))
        CopiaDanneggiata(copia.Archivio(), copia.Backup());
    rifiuta(copia.Backup());
}

QString SalvatoMa(const std::exception& dopo)
{
    return dynamic_cast<const os::FileReplacedError*>(&dopo) ? msgSalvatoConErroreDisco : msgSalvatoSenzaBackup;
}

os::FileError CopiaMancante(const QString& lavoro)
{
    return os::FileError(QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(lavoro), TestoLingua(msgFileNonTrovato)));
}

void CopiaDanneggiata(const QString& archivio, const QString& backup)
{
    throw os::FileError(QStringLiteral("'%1': %2\r\n'%3': %4\r\n%5")
                            .arg(QDir::toNativeSeparators(archivio), TestoLingua(msgFileNonTrovato),
                                 QDir::toNativeSeparators(backup), TestoLingua(msgCopiaBackupDanneggiata),
                                 TestoLingua(msgRimedioCopiaDanneggiata)));
}

// A journal is part of the content it was made for, and the two kinds of file keep their content
// differently. An archive file is the committed record, changed in place by the carryings: a journal
// beside it holds the pages of a change that a kill cut off, and only rolling it back makes the file
// whole, so it is rolled back before anything copies the file. A working copy is thrown away with
// its journal (or replaced whole, the journal going with the old content): its changes were never
// committed to the archive, and its journal rolled into the next copy made at that path would bring
// pages of another file's content into it.
void AnnullaModificheInterrotte()
{
    for (const QString& cartella : {PercorsoArchivi(), PercorsoArchivi(QStringLiteral("Virtuali"))}) {
        const QDir dir(cartella);
        for (const QString& nome : dir.entryList({QStringLiteral("*.pgm")}, QDir::Files)) {
            const QString file = dir.filePath(nome);
            try {
                dao::rollBackJournal(file);
                eliminaGiornaleIncompiuto(file);
            } catch (const std::exception&) {
                // left with its journal: whoever opens the file next reports it
            }
        }
    }
}

// The leftovers are the program's own scratch: one that cannot go (its folder read-only, a folder
// standing at its name) stays where it is, noted in the log, and the others still go. None is ever
// taken for content: a working copy is made anew at each opening, in the place of whatever stands
// at its name, and a temporary file's name is never used again.
void CopiaLavoro::EliminaCopieLavoro()
{
    const auto elimina = [](const std::function<void()>& passo) {
        try {
            passo();
        } catch (const std::exception& e) {
            qWarning("a leftover of an earlier run stays: %s", qUtf8Printable(platform::Descrizione(e)));
        }
    };
    for (const QString& copia : {QStringLiteral("Dati.$$$"), QStringLiteral("Virtuali/Key.$$$")})
        elimina([&] { os::removeIfPresent(PercorsoArchivi(copia)); });
    for (const QString& cartella : {DirDati, PercorsoArchivi(), PercorsoArchivi(QStringLiteral("Virtuali")),
                                    PercorsoDati(QStringLiteral("Backup")), PercorsoDati(QStringLiteral("Old"))})
        elimina([&] { os::removeUnfinishedReplacements(cartella); });
}

CopiaLavoro::CopiaLavoro(QString archivio, QString old, QString backup, QString lavoro, QString modello, bool codici)
    : archivio_(std::move(archivio)), old_(std::move(old)), backup_(std::move(backup)), lavoro_(std::move(lavoro)),
      modello_(std::move(modello)), codici_(codici)
{
}

CopiaLavoro CopiaLavoro::Installazione(int32_t id)
{
    const QString name = NomeDatiInstallazione(id);
    return CopiaLavoro(PercorsoArchivi(name), PercorsoDati("Old/" + name), PercorsoDati("Backup/" + name),
                       PercorsoArchivi(QStringLiteral("Dati.$$$")), QString(), true);
}

CopiaLavoro CopiaLavoro::Manutentori()
{
    return CopiaLavoro(PercorsoArchivi(QStringLiteral("DatiMan.pgm")), PercorsoDati(QStringLiteral("Old/DatiMan.pgm")),
                       PercorsoDati(QStringLiteral("Backup/DatiMan.pgm")), PercorsoArchivi(QStringLiteral("DatiMan.$$$")),
                       PercorsoArchivi(QStringLiteral("Dati.pgm")), true);
}

CopiaLavoro CopiaLavoro::Chiave(int32_t idKey)
{
    return CopiaLavoro(PercorsoArchivi(QStringLiteral("Virtuali/Key%1.pgm").arg(idKey)), QString(), QString(),
                       PercorsoArchivi(QStringLiteral("Virtuali/Key.$$$")), QString(), false);
}

QString CopiaLavoro::NomeArchivio() const { return QFileInfo(archivio_).fileName(); }

bool CopiaLavoro::Apri()
{
    if (!RipristinaDaCopia(archivio_, backup_)) {
        // An empty list in the place of what a damaged backup holds would be carried on and saved
        // over it, by this opening or by the caller's.
        if (QFileInfo::exists(backup_))
            CopiaDanneggiata(archivio_, backup_);
        if (modello_.isEmpty() || !QFileInfo::exists(modello_))
            return false;
        os::copyFile(modello_, archivio_);
    }
    chiudi();
    dao::rollBackJournal(archivio_);
    SullaCopia([this] { os::copyFile(archivio_, lavoro_); });
    ApriCopia();
    if (codici_)
        AggiornaCampiCHG(*Database());
    return true;
}

// A damaged archive file shows when its copy is opened (the error names the archive file): the
// useless copy goes.
void CopiaLavoro::ApriCopia()
{
    try {
        Database();
    } catch (const dao::DaoError& e) {
        if (e.number() == dao::ErrUnrecognizedFormat) {
            chiudi();
            QFile::remove(lavoro_);
        }
        throw;
    }
}

// The engine's every error on the copy names the archive file.
std::shared_ptr<dao::Database> CopiaLavoro::Database()
{
    if (!db_ || db_->isClosed())
        db_ = dao::Database::open(lavoro_, archivio_);
    return db_;
}

void CopiaLavoro::SullaCopia(const std::function<void()>& passo) const
{
    const auto nominato = [](const QString& file) { return QStringLiteral("'%1'").arg(QDir::toNativeSeparators(file)); };
    const auto nominaArchivio = [&](const platform::Error& e) {
        if (QFileInfo(lavoro_).isDir())  // not the program's: named as it is, for the user to move it
            return QString(e.description());
        return QString(e.description()).replace(nominato(lavoro_), nominato(archivio_));
    };
    try {
        passo();
    } catch (const dao::DaoError& e) {
        throw dao::DaoError(e.number(), nominaArchivio(e));
    } catch (const os::FileReplacedError& e) {
        throw os::FileReplacedError(nominaArchivio(e));
    } catch (const os::FileError& e) {
        throw os::FileError(nominaArchivio(e));
    }
}

void CopiaLavoro::chiudi()
{
    if (db_)
        db_->close();
    db_.reset();
}

void CopiaLavoro::Salva()
{
    chiudi();
    if (!QFileInfo::exists(lavoro_))  // the edits are lost: nothing may pass for saved
        throw CopiaMancante(lavoro_);
    // Old gets the archive file as it stands once no other program is changing it: the state the
    // working copy replaces. A folder's sync that alone failed (Old's, or the archive file's after
    // the commit) leaves the copy committed.
    const auto senzaSync = os::putInPlace([this] { SullaCopia([this] { dao::writeDatabaseInto(lavoro_, archivio_, old_); }); });
    confermata_ = true;
    os::removeIfPresent(lavoro_);
    if (!backup_.isEmpty())
        dao::copyDatabase(archivio_, backup_);
    if (senzaSync)
        throw *senzaSync;
}

void CopiaLavoro::Annulla()
{
    chiudi();
    SullaCopia([this] { os::removeIfPresent(lavoro_); });
}
