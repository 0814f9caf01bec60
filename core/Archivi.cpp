#include "core/Archivi.h"

#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/Password.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "platform/os/Folders.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using dao::FieldDef;
using dao::FieldType;

QString PercorsoDati(const QString& relative) { return DirDati + QLatin1Char('/') + relative; }

QString PercorsoArchivi(const QString& name)
{
    return name.isEmpty() ? PercorsoDati(QStringLiteral("Archivi")) : PercorsoDati(QStringLiteral("Archivi/") + name);
}

dao::Database& ArchivioInstallazioni()
{
    if (!DbInstall || DbInstall->isClosed())
        throw dao::DaoError(dao::ErrCannotOpen, QStringLiteral("'%1': %2").arg(PercorsoArchivi(QStringLiteral("LstInstall.pgm")), msgFileNonTrovato));
    return *DbInstall;
}

QString NomeDatiInstallazione(int32_t id) { return QStringLiteral("Dati%1.pgm").arg(id); }

QSet<int32_t> NumeriInstallazioneUsati()
{
    QSet<int32_t> usati;
    auto righe = ArchivioInstallazioni().openRecordset(QStringLiteral("SELECT ID FROM Installazioni"), {},
                                                        dao::RecordsetType::Snapshot);
    for (; !righe->eof(); righe->moveNext())
        usati.insert(righe->value(QStringLiteral("ID")).toInt());
    righe->close();
    static const QRegularExpression nome(QStringLiteral("^Dati([1-9][0-9]{0,8})\\.pgm$"));
    for (const QString& cartella : {PercorsoArchivi(), PercorsoDati(QStringLiteral("Backup"))}) {
        for (const QString& file : QDir(cartella).entryList({QStringLiteral("Dati*.pgm")}, QDir::Files)) {
            if (const auto numero = nome.match(file); numero.hasMatch())
                usati.insert(numero.captured(1).toInt());
        }
    }
    return usati;
}

QList<FieldDef> CampiInstallazioni()
{
    namespace d = dimensioni;
    return {FieldDef::of("ID", FieldType::Long),
            FieldDef::text("Nome", d::Nome),
            FieldDef::text("Indir", d::Indir),
            FieldDef::text("Num", d::Num),
            FieldDef::text("Cap", d::Cap),
            FieldDef::text("Citta", d::Citta),
            FieldDef::text("Prov", d::Prov),
            FieldDef::text("Nominativo", d::Nominativo),
            FieldDef::text("Tel", d::Tel),
            FieldDef::text("Commenti", d::Commenti),
            FieldDef::of("TipoMem", FieldType::Integer),
            FieldDef::text("DataMod", 10, false),
            FieldDef::text("Manut", 1, false),
            FieldDef::text("PIN", 16),
            FieldDef::text("TastiRX", 1)};
}

QList<FieldDef> CampiCodici()
{
    return {FieldDef::of("LocMem", FieldType::Integer),
            FieldDef::text("ChA", 1),
            FieldDef::text("ChB", 1),
            FieldDef::text("ChC", 1),
            FieldDef::text("ChD", 1),
            FieldDef::text("CodTrasm", dimensioni::CodTrasm, false),
            FieldDef::text("CodVirt", 1),
            FieldDef::text("CogUte", 15),
            FieldDef::text("NomeUte", 15),
            FieldDef::text("Note", 15),
            FieldDef::of("Contatore", FieldType::Long),
            FieldDef::of("DaAggior", FieldType::Boolean),
            FieldDef::text("CHG", 1),
            FieldDef::text("CodiceCHG", 9),
            FieldDef::text("U_Man", 1, false)};
}

namespace {

void creaTemplate(const QString& path, const QString& table, const QList<FieldDef>& fields)
{
    dao::Database::createWhole(path, [&](dao::Database& db) { db.createTable(table, fields); });
}

// Appends a text field, then allows the empty text in it, as the upgrades do.
void aggiungiTestoVuotoAmmesso(dao::Database& db, const QString& table, const QString& name, int size)
{
    db.appendField(table, FieldDef::text(name, size, false));
    db.setAllowZeroLength(table, name, true);
}

QByteArray righeCrLf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

// The first line of a text file that is exactly the marker.
bool contieneRiga(const QString& path, const QString& marker)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line == marker.toUtf8())
            return true;
    }
    return false;
}

QString percorsoOkdb() { return PercorsoArchivi(QStringLiteral("Okdb.inf")); }

void scriviOkdb()
{
    // The date of the conversion, day first (the system date with day and month swapped).
    const QString data = os::clock().today().toString(QStringLiteral("dd-MM-yyyy"));
    os::writeFileAtomic(percorsoOkdb(), righeCrLf({data, QStringLiteral("****"), QStringLiteral("--MAN--")}));
}

void scriviPasswordNulla() { os::writeFileAtomic(FilePass.isEmpty() ? PercorsoArchivi("Dati0.pgm") : FilePass, righeCrLf({QString(10, ' ')})); }

QStringList fileArchivi(const QString& pattern)
{
    return QDir(PercorsoArchivi()).entryList({pattern}, QDir::Files, QDir::Name);
}

}  // namespace

void CreaTemplateInstal(const QString& path) { creaTemplate(path, QStringLiteral("Installazioni"), CampiInstallazioni()); }
void CreaTemplateDati(const QString& path) { creaTemplate(path, QStringLiteral("Codici"), CampiCodici()); }

void AggiornaCampiCHG(dao::Database& db)
{
    if (db.hasField(QStringLiteral("CODICI"), QStringLiteral("CodiceCHG")))
        return;
    aggiungiTestoVuotoAmmesso(db, QStringLiteral("CODICI"), QStringLiteral("CHG"), 1);
    aggiungiTestoVuotoAmmesso(db, QStringLiteral("CODICI"), QStringLiteral("CodiceCHG"), 9);
}

void ApriLstInstall() { DbInstall = dao::Database::open(PercorsoArchivi(QStringLiteral("LstInstall.pgm"))); }

void AggiornaLstInstall()
{
    auto db = dao::Database::open(PercorsoArchivi(QStringLiteral("LstInstall.pgm")));
    const QString inst = QStringLiteral("INSTALLAZIONI");
    if (!db->hasField(inst, QStringLiteral("PIN")))
        aggiungiTestoVuotoAmmesso(*db, inst, QStringLiteral("PIN"), 16);
    if (!db->hasField(inst, QStringLiteral("TastiRX")))
        aggiungiTestoVuotoAmmesso(*db, inst, QStringLiteral("TastiRX"), 1);
    if (!db->hasTable(QStringLiteral("PASSWORD"))) {
        db->createTable(QStringLiteral("PASSWORD"), {FieldDef::text("TIPO", 10, false), FieldDef::text("PWD", 16, false)});
        db->setAllowZeroLength(QStringLiteral("PASSWORD"), QStringLiteral("PWD"), true);
        auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Password"));
        rs->addNew();
        rs->setValue(QStringLiteral("Tipo"), QStringLiteral("Database"));
        rs->update();
    }
    PassDb = AggiornaPasswordDb(*db);
    if (!db->hasTable(QStringLiteral("RICERCA")))
        db->createTable(QStringLiteral("RICERCA"), {FieldDef::of("ID", FieldType::Long)});
    db->close();
}

void AggiornaTemplateCodici()
{
    for (const QString& name : {QStringLiteral("Dati.pgm"), QStringLiteral("DatiMan.pgm")}) {
        const QString path = PercorsoArchivi(name);
        if (name != QLatin1String("Dati.pgm") && !QFileInfo::exists(path))
            continue;
        auto db = dao::Database::open(path);
        AggiornaCampiCHG(*db);
        db->close();
    }
}

bool OkdbConvertito() { return contieneRiga(percorsoOkdb(), QStringLiteral("****")); }
bool OkdbMan() { return contieneRiga(percorsoOkdb(), QStringLiteral("--MAN--")); }

namespace {

// A code database of ours still without the installers' field. A file the database engine cannot
// take for one of ours (damaged, another file password, not a database) or without the code table
// is not a code database: this step leaves it as it is. Any other failure (the file held by another
// program, a disk that fails) is thrown.
bool senzaUMan(const QString& path)
{
    std::shared_ptr<dao::Database> db;
    try {
        db = dao::Database::open(path);
    } catch (const dao::DaoError& e) {
        if (e.number() == dao::ErrUnrecognizedFormat)
            return false;
        throw;
    }
    const QString codici = QStringLiteral("CODICI");
    const bool senza = db->hasTable(codici) && !db->hasField(codici, QStringLiteral("U_Man"));
    db->close();
    return senza;
}

// The field is added to a copy, which goes to Backup and Old before it takes the file's place: the
// file has the field only once both copies are made, and until then the next start does it all
// again. A failure leaves the file as it was and is thrown, naming the file at fault.
void aggiungiUMan(const QString& name)
{
    const QString path = PercorsoArchivi(name);
    os::makeFileAtomic(path, [&](const QString& temporaneo) {
        os::copyFile(path, temporaneo, {.deferSync = true});  // synced once whole, before it takes the place
        auto db = dao::Database::open(temporaneo, path);
        db->appendField(QStringLiteral("CODICI"), FieldDef::text("U_Man", 1, false));
        db->close();
        for (const QString& cartella : {QStringLiteral("Backup/"), QStringLiteral("Old/")})
            os::putInPlaceNoted([&] { os::copyFile(temporaneo, PercorsoDati(cartella + name)); });
    });
}

}  // namespace

void AggiungiUMan()
{
    for (const QString& cartella : {QStringLiteral("Backup"), QStringLiteral("Old")})
        os::createPrivateFolder(PercorsoDati(cartella));  // a data folder that lost one still gets its copies
    for (const QString& name : fileArchivi(QStringLiteral("Dati*.pgm"))) {
        if (name != QLatin1String("DatiMan.pgm") && name != QLatin1String("Dati0.pgm") && senzaUMan(PercorsoArchivi(name)))
            os::putInPlaceNoted([&] { aggiungiUMan(name); });
    }
}

void ConvertiArchivi()
{
    const QDir archivi(PercorsoArchivi());
    for (const QString& name : fileArchivi(QStringLiteral("*.mdb"))) {
        const QString target = name.left(name.size() - 4) + QStringLiteral(".pgm");
        // A .pgm of the same name already there (the main archive made at this start) keeps the
        // old file beside it untouched rather than overwriting either.
        if (!archivi.exists(target))
            QFile::rename(archivi.filePath(name), archivi.filePath(target));
    }
    for (const QString& name : fileArchivi(QStringLiteral("*.pgm"))) {
        try {
            dao::Database::encryptPlainFile(archivi.filePath(name));
        } catch (const dao::DaoError&) {
            // Already protected, or a text file such as Dati0.pgm.
        }
    }
    // A step that fails stops the start, naming its file and the cause, before Okdb.inf marks the
    // conversion done: the next start runs it again, and its steps find what this one did. Skipped,
    // a main password file never written would lie under the mark, and every later start would stop
    // at it. A file whose folder's sync alone failed is in place, and counts as done.
    os::createPrivateFolder(PercorsoDati(QStringLiteral("Backup")));
    for (const QString& name : fileArchivi(QStringLiteral("*.pgm")))
        os::putInPlaceNoted([&] { os::copyFile(archivi.filePath(name), PercorsoDati(QStringLiteral("Backup/") + name)); });
    os::putInPlaceNoted(scriviPasswordNulla);
    AggiungiUMan();
    os::putInPlaceNoted(scriviOkdb);
}

void EseguiConversioni()
{
    if (!QFileInfo::exists(percorsoOkdb())) {
        ConvertiArchivi();
        return;
    }
    if (OkdbConvertito() && OkdbMan())
        return;
    if (!OkdbConvertito())
        os::putInPlaceNoted(scriviPasswordNulla);  // the main password is switched off
    AggiungiUMan();
    os::putInPlaceNoted(scriviOkdb);
}
