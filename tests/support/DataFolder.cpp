/*
 * Gives each test its own data folder. The constructor resets the program-wide state, points
 * DirDati and FilePass into a temporary directory, creates Archivi/Virtuali and can copy the two
 * shipped templates into it. The destructor resets the state again. path and archivi build paths
 * inside that directory.
 */
#include "tests/support/DataFolder.h"

#include "core/Globali.h"
#include "core/Setup.h"
#include "platform/os/Folders.h"

#include <QDir>
#include <QFile>

DataFolder::DataFolder(bool withTemplates)
{
    AzzeraStato();
    DirDati = dir_.path();
    FilePass = DirDati + "/Archivi/Dati0.pgm";
    // mkpath also creates Archivi, so the templates' destination exists before the copy.
    QDir(DirDati).mkpath("Archivi/Virtuali");
    if (withTemplates) {
        for (const QString& name : {QStringLiteral("Instal.pgm"), QStringLiteral("Dati.pgm")})
            QFile::copy(shippedTemplate(name), archivi(name));
    }
}

DataFolder::~DataFolder() { AzzeraStato(); }

void DataFolder::campiObbligatori(const std::array<int16_t, 9>& flags)
{
    ScriviCampiObbl(flags);
    CaricaCampiObbl();
}

QString DataFolder::path(const QString& relative) const
{
    // An empty relative path gives the folder itself, with no trailing slash.
    return relative.isEmpty() ? dir_.path() : dir_.path() + '/' + relative;
}

QString DataFolder::archivi(const QString& name) const
{
    return path(name.isEmpty() ? QStringLiteral("Archivi") : QStringLiteral("Archivi/") + name);
}

QString DataFolder::shippedTemplate(const QString& name) { return os::programFolder() + "/Archivi/" + name; }

void DataFolder::write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

QByteArray DataFolder::read(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
