#pragma once
// The archive fixture with whole installation rows and the files an installation owns.
#include "tests/transfer/ArchivioFixture.h"

#include "archive/frmDatiInst.h"
#include "archive/frmElimInst.h"

#include <QDir>

// The customer data an opener hands to the customer-data dialog.
inline void DatiDiProva(frmDatiInst& w, int32_t id)
{
    w.ID = id;
    w.Nome = "Villa Neri";
    w.Via = "via Po";
    w.Num = "3";
    w.Cap = "10100";
    w.Citta = "Torino";
    w.Prov = "TO";
    w.Persona = "Sig. Neri";
    w.Tel = "011 123";
    w.Commenti = "cancello";
}

struct Cliente {
    int32_t id;
    QString nome, citta = {}, via = {};
};

class InstallazioniTest : public ArchivioTest {
protected:
    void aggiungi(const Cliente& c, int16_t tipoMem = 2)
    {
        DbInstall->execute("INSERT INTO Installazioni (ID, Nome, Indir, Num, Cap, Citta, Prov, Nominativo, Tel, "
                           "Commenti, TipoMem, DataMod, Manut) VALUES (?, ?, ?, '1', '00100', ?, 'RM', 'Sig. X', "
                           "'06 1234', '', ?, '01-01-2020', ' ')",
                           {c.id, c.nome, c.via, c.citta, tipoMem});
    }
    // The four files of an installation, each with a few bytes, and its copy in Old.
    void creaFile(int32_t id)
    {
        for (const QString& file : FileInstallazione(id))
            DataFolder::write(file, "x");
        DataFolder::write(dati.path("Old/" + NomeDatiInstallazione(id)), "old");
    }
    QStringList fileRimasti(int32_t id)
    {
        QStringList rimasti;
        for (const QString& file : FileInstallazione(id))
            if (QFile::exists(file))
                rimasti << QFileInfo(file).fileName();
        return rimasti;
    }
    QList<int32_t> idInArchivio()
    {
        QList<int32_t> ids;
        auto rs = DbInstall->openRecordset("SELECT ID FROM Installazioni ORDER BY ID", {}, dao::RecordsetType::Snapshot);
        for (; !rs->eof(); rs->moveNext())
            ids << rs->value("ID").toInt();
        return ids;
    }
};
