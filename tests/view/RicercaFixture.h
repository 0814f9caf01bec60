#pragma once
// An archive brought up to date as the program's start does it (RICERCA, PIN, Password), with
// helpers that add installations and their code files and drive a search window as a user.
#include "tests/support/Digita.h"
#include "tests/transfer/ArchivioFixture.h"
#include "tests/transfer/CodiciFixture.h"
#include "view/FinestraRicerca.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class Ricerca : public ArchivioTest {
protected:
    Ricerca()  // the archive as the program's start brings it up to date: RICERCA, PIN, Password
    {
        DbInstall->close();
        AggiornaLstInstall();
        ApriLstInstall();
    }
    // An installation row and its code file holding `righe` (no file when `righe` is absent).
    void installazione(int32_t id, const std::vector<Riga>& righe, const QString& pin = {})
    {
        aggiungiInstallazione(id, QStringLiteral("Impianto %1").arg(id), 2, pin);
        ScriviCodici(dati.archivi(NomeDatiInstallazione(id)), righe);
    }
    template <class Finestra>
    QPointer<Finestra> apri()
    {
        QPointer<Finestra> w = new Finestra;
        w->Show();
        return w;
    }
    // Types the value (and the PIN), ticks the boxes and presses OK.
    void cerca(FinestraRicerca* w, const QString& valore, const QList<QCheckBox*>& caselle = {},
               const QString& pin = {})
    {
        w->txtCodice->clear();
        Digita(w->txtCodice, valore);
        if (w->txtPin->isVisible()) {
            w->txtPin->clear();
            QTest::keyClicks(w->txtPin, pin);
        }
        for (QCheckBox* c : {w->chkCognome, w->chkNome, w->chkInfAgg})
            if (c)
                c->setChecked(caselle.contains(c));
        w->cmdOk->click();
    }
    QList<int32_t> elencate()
    {
        QList<int32_t> ids;
        auto rs = DbInstall->openRecordset("SELECT ID FROM RICERCA", {}, dao::RecordsetType::Snapshot);
        for (; !rs->eof(); rs->moveNext())
            ids << rs->value("ID").toInt();
        return ids;
    }
    void codiciManutentori(const std::vector<Riga>& righe) { ScriviCodici(dati.archivi("DatiMan.pgm"), righe); }
};

inline Riga Codice(int loc, const QString& cod, const QString& codiceChg = {})
{
    return Riga(loc, cod, "X   ", {}, {}, {}, 0, false, {}, codiceChg.isEmpty() ? QString() : "S", codiceChg);
}
inline Riga Utente(int loc, const QString& cog, const QString& nome, const QString& note)
{
    return Riga(loc, QString::number(1000 + loc), "X   ", cog, nome, note);
}
