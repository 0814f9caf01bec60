#pragma once
// The working-copy convention: a code list is edited in a copy and committed over its archive
// file (previous version to Old, new version to Backup), or dropped. The committed copy is written
// into the archive file by the database engine, under the file's own lock and journal: a write
// another program has under way there is waited for, and a program that keeps the file open goes
// on with the new contents. Every other copy is made through a temporary file and a rename, and
// takes the place of the file there together with its journals. A program stopped at any moment
// leaves each file whole, old or new, and no journal that the next copy at that path would take
// for its own. An archive file changed in place (by a carrying or the commit) and cut off
// mid-change is whole only through the database engine: its journal is rolled back before the
// file is copied.
//
//   CopiaLavoro copia = CopiaLavoro::Installazione(id);
//   if (!copia.Apri()) { /* archive file and backup both missing: the caller says so */ }
//   auto db = copia.Database();   ... edit ...
//   copia.Salva();    // or copia.Annulla();
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"

#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

class CopiaLavoro {
public:
    static CopiaLavoro Installazione(int32_t id);  // Dati<ID>.pgm through Dati.$$$
    static CopiaLavoro Manutentori();              // DatiMan.pgm through DatiMan.$$$
    static CopiaLavoro Chiave(int32_t idKey);      // Virtuali/Key<ID>.pgm through Key.$$$ (no Old, no Backup)

    // Restores the archive file from Backup when it is missing and the backup is sound (or, for the
    // installers' list, makes it from the template when there is no backup), brings it back to its
    // last committed state when a change to it was cut off, copies it to the working copy and opens
    // that. False when there is no archive file to copy: nothing has then been done. A damaged backup
    // of a missing archive file throws (CopiaDanneggiata) and nothing is made.
    bool Apri();
    // Opens an existing working copy again (after the caller closed it).
    std::shared_ptr<dao::Database> Database();
    // Closes the working copy, waits once (dao::busyTimeout() in all) for what another program holds
    // on the archive file, then, holding it alone, copies it (in its last committed state) to Old
    // and writes the working copy into it atomically; then deletes the working copy and copies the
    // new archive file to Backup. When writing the copy fails (the file still held after the wait:
    // named in use), the archive file and the working copy are as they were and the error is
    // thrown; a working copy that is missing fails before anything is done. An error after the copy was written leaves
    // Confermata() true. A copy to Old or Backup that took its place before the sync of its folder
    // failed is made, and the save goes on: its os::FileReplacedError is thrown at the end; so is
    // the commit's own, when only the sync of the folder failed after the commit had ended.
    void Salva();
    // The working copy has taken the place of the archive file.
    bool Confermata() const { return confermata_; }
    // Closes and deletes the working copy; the archive file is untouched.
    void Annulla();

    // At start and at exit, under the program's lock on the data folder, with no window open:
    // deletes the working copies of the code windows (Dati.$$$, Key.$$$) with their journals, never
    // rolled back (AnnullaModificheInterrotte says why), and the temporary files of copies that a
    // stop of the program interrupted. DatiMan.$$$ and the scratch copies are left to their windows,
    // whose next copy takes their place, journals and all. Never throws: what cannot be deleted
    // stays, logged, and the start or the exit goes on.
    static void EliminaCopieLavoro();

    QString Archivio() const { return archivio_; }
    QString NomeArchivio() const;  // the file name alone, for messages
    QString Lavoro() const { return lavoro_; }
    QString Old() const { return old_; }
    QString Backup() const { return backup_; }

private:
    // A working copy is never the file named to the user: an error of `passo`, a step on the copy's
    // file, names the archive file in its place (the copy's database names it of itself: Database).
    // A folder standing at the copy's name (left by a copy of folders gone wrong) is named itself.
    void SullaCopia(const std::function<void()>& passo) const;
    CopiaLavoro(QString archivio, QString old, QString backup, QString lavoro, QString modello, bool codici);
    void chiudi();
    void ApriCopia();

    QString archivio_, old_, backup_, lavoro_;
    QString modello_;  // made into the archive file when it and its backup are missing ("" = never)
    bool codici_;      // a code list: AggiornaCampiCHG on opening
    bool confermata_ = false;
    std::shared_ptr<dao::Database> db_;
};

// What the box of a save says after the cause `dopo`, an error that came once the list was
// committed (Confermata): the data were saved and only their backup copy was not written, or, when
// the copy had taken its place before the sync of its folder failed, that the disk reported an
// error after they were written.
QString SalvatoMa(const std::exception& dopo);

// The error of a working copy `lavoro` that is missing (deleted by another program): its edits are
// lost. Names it, in the user's language.
os::FileError CopiaMancante(const QString& lavoro);

// A database file that opens and whose pages all read back: what a restore may use.
bool DatabaseIntegro(const QString& path);

// Puts a copy of `backup` in the place of `archivio` when `archivio` is missing and the backup is
// sound (a database that opens and passes its check; any other file as it is). True when `archivio`
// exists afterwards. A damaged backup is left where it is and never used.
bool RipristinaDaCopia(const QString& archivio, const QString& backup);

// For a missing file that the caller would otherwise make afresh, empty, while its backup stands
// there damaged: throws an os::FileError naming both, in the user's language.
[[noreturn]] void CopiaDanneggiata(const QString& archivio, const QString& backup);

// Before a new installation `id` (which has no row) gets its code file from the template: a
// Dati<ID>.pgm or a Backup copy of it that stands there holds codes of an installation the archive
// lost, and would be emptied. Throws an os::FileError naming the file, in the user's language (a
// damaged Backup copy of a missing file: CopiaDanneggiata).
void VerificaNumeroSenzaFile(int32_t id);

// At start, under the program's lock on the data folder, before anything copies an archive file:
// every database of Archivi and Archivi/Virtuali with a journal beside it (a change cut off by a kill
// or a power cut) is brought back to its last committed state. A file that cannot be opened is left
// as it is, for whoever opens it to report.
void AnnullaModificheInterrotte();
