#include "core/CopiaBackup.h"

#include "core/Globali.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// The folder's path with links resolved, as far as the folder exists.
QString percorsoReale(const QString& cartella)
{
    const QString reale = QFileInfo(cartella).canonicalFilePath();
    return reale.isEmpty() ? QDir::cleanPath(QDir(cartella).absolutePath()) : reale;
}

bool dentro(const QString& cartella, const QString& contenitore)
{
    return cartella == contenitore || cartella.startsWith(contenitore + QLatin1Char('/'));
}

[[noreturn]] void cartellaNonCreata(const QString& cartella)
{
    throw os::FileError(QStringLiteral("'%1': the folder cannot be made (%2).")
                            .arg(QDir::toNativeSeparators(cartella), QString::fromLocal8Bit(std::strerror(errno))));
}

// A folder of the copy, made or taken over for its owner only before anything is copied into it.
void cartellaPrivata(const QString& cartella)
{
    const QByteArray nome = QFile::encodeName(cartella);
    if ((::mkdir(nome.constData(), 0700) != 0 && errno != EEXIST) || ::chmod(nome.constData(), 0700) != 0)
        cartellaNonCreata(cartella);
}

}  // namespace

void CopiaDiBackup(const QString& destinazione, const AvanzamentoCopia& avanzamento)
{
    const QString dati = percorsoReale(DirDati);
    const QString meta = percorsoReale(destinazione);
    if (dentro(meta, dati))
        throw os::FileError(QStringLiteral("'%1': the backup folder lies inside the data folder '%2' and "
                                           "cannot hold a copy of it. Choose a folder outside it.")
                                .arg(QDir::toNativeSeparators(destinazione), QDir::toNativeSeparators(dati)));
    if (!QFileInfo(meta).isDir()) {  // an existing folder is the user's choice and keeps its permissions
        if (!QDir().mkpath(meta))
            cartellaNonCreata(meta);
        cartellaPrivata(meta);
    }
    const QDir origine(dati);
    QList<QFileInfo> voci;
    QDirIterator it(dati, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        voci << it.nextFileInfo();
    const int totale = int(std::count_if(voci.cbegin(), voci.cend(), [](const QFileInfo& v) { return !v.isDir(); }));
    if (avanzamento)
        avanzamento(0, totale);
    os::DeferredSync sync(meta);
    int fatti = 0;
    for (const QFileInfo& voce : voci) {
        const QString copia = meta + QLatin1Char('/') + origine.relativeFilePath(voce.filePath());
        if (voce.isDir()) {
            cartellaPrivata(copia);
            continue;
        }
        if (dao::isOpen(voce.filePath())) {
            dao::copyDatabase(voce.filePath(), copia);
            QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
        } else {
            os::copyFile(voce.filePath(), copia, {.ownerOnly = true, .deferSync = true});
        }
        if (avanzamento)
            avanzamento(++fatti, totale);
    }
    sync.sync();
}
