#pragma once
// A fresh data folder with the main archive LstInstall.pgm open as DbInstall, Idprog.reg at
// `prossimo`, Italian texts and only the name mandatory.
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/DataFolder.h"

#include <QFile>
#include <gtest/gtest.h>

class ArchivioTest : public ::testing::Test {
protected:
    ArchivioTest()
    {
        QFile::copy(dati.archivi("Instal.pgm"), dati.archivi("LstInstall.pgm"));
        QDir(dati.path()).mkpath("Backup");
        QDir(dati.path()).mkpath("Old");
        ApriLstInstall();
        ScriviIdProg(prossimo);
        ScegliLingua(1);
    }

    // Adds an installation row.
    void aggiungiInstallazione(int32_t id, const QString& nome, int16_t tipoMem, const QString& pin = {})
    {
        DbInstall->execute("INSERT INTO Installazioni (ID, Nome, TipoMem, DataMod, Manut, PIN) VALUES (?, ?, ?, ?, ' ', ?)",
                           {id, nome, tipoMem, "01-01-2020", pin.isEmpty() ? QVariant() : QVariant(pin)});
    }
    // Customer data longer than their boxes: name, post code, town and comment.
    void datiLunghi(int32_t id)
    {
        DbInstall->execute("UPDATE Installazioni SET Nome = ?, Cap = ?, Citta = ?, Commenti = ? WHERE ID = ?",
                           {NomeLungo, "NW16XE", "Castelnuovo di Garfagnana Alta", "Cancello sul retro, chiave nel box " + NomeLungo, id});
    }
    static inline const QString NomeLungo = QStringLiteral("A Very Long Installation Name For The Box, Indeed");
    QVariant campo(int32_t id, const QString& field)
    {
        return DbInstall->scalar("SELECT " + field + " FROM Installazioni WHERE ID = ?", {id});
    }
    int righe() { return DbInstall->scalar("SELECT COUNT(*) FROM Installazioni").toInt(); }

    int32_t prossimo = 5;
    DataFolder dati;
};
