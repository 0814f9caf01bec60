#include "core/CopiaLavoro.h"

#include "core/Archivi.h"
#include "platform/os/Files.h"

#include <QFileInfo>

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
    if (!QFileInfo::exists(archivio_)) {
        if (!backup_.isEmpty() && QFileInfo::exists(backup_))
            os::copyFile(backup_, archivio_);
        else if (!modello_.isEmpty() && QFileInfo::exists(modello_))
            os::copyFile(modello_, archivio_);
        else
            return false;
    }
    chiudi();
    os::copyFile(archivio_, lavoro_);
    if (codici_)
        AggiornaCampiCHG(*Database());
    return true;
}

std::shared_ptr<dao::Database> CopiaLavoro::Database()
{
    if (!db_ || db_->isClosed())
        db_ = dao::Database::open(lavoro_);
    return db_;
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
    if (!old_.isEmpty())
        os::copyFile(archivio_, old_);
    os::copyFileAtomic(lavoro_, archivio_);
    os::removeIfPresent(lavoro_);
    if (!backup_.isEmpty())
        os::copyFile(archivio_, backup_);
}

void CopiaLavoro::Annulla()
{
    chiudi();
    os::removeIfPresent(lavoro_);
}
