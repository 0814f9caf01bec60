#pragma once
// The archive files of the data folder: their paths, the table schemas of the main archive and of
// the code databases, the upgrades made at every start, and the one-time conversions recorded in
// Okdb.inf.
#include "platform/dao/Dao.h"

#include <QSet>
#include <QString>
#include <cstdint>

// Paths inside the data folder (DirDati).
QString PercorsoDati(const QString& relative);      // DirDati + "/" + relative
QString PercorsoArchivi(const QString& name = {});  // DirDati/Archivi[/name]
QString NomeDatiInstallazione(int32_t id);          // "Dati<ID>.pgm"

// Field sizes of the customer data; the dialogs limit their boxes to these (read from the file).
namespace dimensioni {
constexpr int Nome = 60, Indir = 60, Num = 10, Cap = 10, Citta = 50, Prov = 30, Nominativo = 60, Tel = 30,
              Commenti = 120, CodTrasm = 9;
}

// The open main archive DbInstall; a DaoError naming LstInstall.pgm when it is not open.
dao::Database& ArchivioInstallazioni();

// Every installation number in use: a row of Installazioni (DbInstall), a Dati<ID>.pgm or a
// Backup/Dati<ID>.pgm (the codes of an installation whose row was lost). A new installation takes
// none of them.
QSet<int32_t> NumeriInstallazioneUsati();

// CodTrasm of a free location.
inline const QString CodiceVuoto = QStringLiteral("---------");

QList<dao::FieldDef> CampiInstallazioni();  // table Installazioni, in its order
QList<dao::FieldDef> CampiCodici();         // table Codici, in its order

// The shipped templates: Instal.pgm (empty Installazioni) and Dati.pgm (empty Codici).
void CreaTemplateInstal(const QString& path);
void CreaTemplateDati(const QString& path);

// Adds CHG and CodiceCHG to table CODICI of db when it lacks CodiceCHG.
void AggiornaCampiCHG(dao::Database& db);

// Brings LstInstall.pgm up to date (fields PIN and TastiRX, tables Password (with the digest field
// HASH) and RICERCA) and sets PassDb on the way. The database is opened and closed again.
void AggiornaLstInstall();
// Opens LstInstall.pgm as DbInstall, the main archive the program keeps open while it runs.
void ApriLstInstall();
// Gives the code template Dati.pgm, and DatiMan.pgm when present, the fields CHG and CodiceCHG.
void AggiornaTemplateCodici();

// One-time conversions. A step of ConvertiArchivi that fails throws, naming its file and the cause,
// before Okdb.inf is written: the next start runs the conversion again.
void ConvertiArchivi();
bool OkdbConvertito();
bool OkdbMan();
// Adds the installers' field to every code database of the archive that lacks it, each with its
// copies in Backup and Old; a file that is not a code database is passed over. Any other failure
// throws, naming the file and the cause: the files not yet done are done at the next start.
void AggiungiUMan();
void EseguiConversioni();  // chooses among the conversions by what Okdb.inf records
