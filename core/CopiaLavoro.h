#pragma once
// The working-copy convention: a code list is edited in a copy and committed over its archive
// file (previous version to Old, new version to Backup), or dropped.
//
//   CopiaLavoro copia = CopiaLavoro::Installazione(id);
//   if (!copia.Apri()) { /* archive file and backup both missing: the caller says so */ }
//   auto db = copia.Database();   ... edit ...
//   copia.Salva();    // or copia.Annulla();
#include "platform/dao/Dao.h"

#include <QString>
#include <cstdint>
#include <memory>

class CopiaLavoro {
public:
    static CopiaLavoro Installazione(int32_t id);  // Dati<ID>.pgm through Dati.$$$
    static CopiaLavoro Manutentori();              // DatiMan.pgm through DatiMan.$$$
    static CopiaLavoro Chiave(int32_t idKey);      // Virtuali/Key<ID>.pgm through Key.$$$ (no Old, no Backup)

    // Restores the archive file from Backup when it is missing (or, for the installers' list, makes
    // it from the template), copies it to the working copy and opens that. False when there is no
    // archive file to copy: nothing has then been done.
    bool Apri();
    // Opens an existing working copy again (after the caller closed it).
    std::shared_ptr<dao::Database> Database();
    // Closes the working copy, copies the archive file to Old, puts the working copy in its place
    // atomically, deletes the working copy and copies the new archive file to Backup. When putting the
    // copy in place fails, the archive file and the working copy are as they were and the error is thrown.
    void Salva();
    // Closes and deletes the working copy; the archive file is untouched.
    void Annulla();

    QString Archivio() const { return archivio_; }
    QString NomeArchivio() const;  // the file name alone, for messages
    QString Lavoro() const { return lavoro_; }
    QString Old() const { return old_; }
    QString Backup() const { return backup_; }

private:
    CopiaLavoro(QString archivio, QString old, QString backup, QString lavoro, QString modello, bool codici);
    void chiudi();

    QString archivio_, old_, backup_, lavoro_;
    QString modello_;  // made into the archive file when it and its backup are missing ("" = never)
    bool codici_;      // a code list: AggiornaCampiCHG on opening
    std::shared_ptr<dao::Database> db_;
};
