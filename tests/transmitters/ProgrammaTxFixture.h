#pragma once
// The whole program with a transmitter to program: the programmer simulator behind COM1, a
// virtual-code key and three installations holding an installers' code, and the windows that
// program transmitters, opened on a row as the user opens them.
#include "tests/link/LinkFixture.h"
#include "tests/support/ProgrammaAvviato.h"
#include "tests/support/TempDir.h"
#include "tests/transfer/CodiciFixture.h"

#include "archive/frmLstInstall.h"
#include "codelist/GrigliaCodici.h"
#include "core/Archivi.h"
#include "installers/frmLstMan.h"
#include "link/Trasferimento.h"
#include "sim/TransmitterSim.h"
#include "transmitters/DbChiave.h"
#include "transmitters/frmCreaTx.h"
#include "view/frmVisual.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

const QString Riga123 = QStringLiteral("      123 -->      4567\r\n");

// The whole program in Italian on the simulator with a virtual-code key (555 reserved) and three
// 24LC64 installations, each holding 123 (an installers' row) and the virtual 555, as the
// installers' list does.
class ProgrammaTx : public ::testing::Test {
protected:
    static constexpr int32_t IdChiave = 7;

    void SetUp() override
    {
        ASSERT_TRUE(programma.avviaSulSimulatore(sim));
        principale = programma.principale();
        const std::vector<Riga> righe{{1, "123", "X   ", {}, {}, {}, 0, false, {}, {}, {}, "X"},
                                      {2, "555", "X   ", {}, {}, {}, 0, false, "X"}};
        for (int32_t id : {1, 2, 3}) {
            DbInstall->execute("INSERT INTO Installazioni (ID, Nome, TipoMem, DataMod, Manut) VALUES (?, ?, 2, '01-01-2020', ' ')",
                               {id, QStringLiteral("I%1").arg(id)});
            ScriviCodici(file(id), righe);
        }
        ScriviCodici(programma.dati("Archivi/DatiMan.pgm"), righe);
        chiaveCon555(false);
        InfoKey info;
        ASSERT_EQ(AttivaChiave(IdChiave, info, nullptr), IdChiave);
    }
    void TearDown() override { frmCom::Scarica(); }

    void chiaveCon555(bool programmato)
    {
        auto key = sim::VirtualKey::fresh(IdChiave, 500, 599);
        key.setLabel(QStringLiteral("UFFICIO"));  // labelled: the windows open without asking for one
        key.reserve(555);
        if (programmato)
            key.program(555);
        chiave.plug(key);
    }
    QString file(int32_t id) const { return programma.dati("Archivi/" + NomeDatiInstallazione(id)); }
    QString log(int32_t id) const { return QString::fromUtf8(DataFolder::read(programma.dati(QStringLiteral("Archivi/SostLog%1.txt").arg(id)))); }

    // The view of an installation (the first of the list, or the one at `installazione`) or the
    // installers' list, on the row of 123 (riga 0) or 555 (riga 1).
    ui::ChildWindow* apri(bool vista, int riga, int installazione = 0)
    {
        GrigliaCodici* griglia = nullptr;
        ui::ChildWindow* finestra = nullptr;
        if (vista) {
            frmVisual::Collega();  // as the program's main does
            frmLstInstall* lista = frmLstInstall::Mostra();
            lista->dbgrdInstall->setCurrentIndex(lista->dbgrdInstall->model()->index(installazione, 1));
            lista->cmdVisual->click();
            auto* v = qobject_cast<frmVisual*>(lista->vista());
            if (!v)
                return nullptr;
            v->tmrLoad.fire();
            griglia = v->dbgrdDati;
            finestra = v;
            sostTx = v->cmdSostTx;
            addTx = v->cmdAddTx;
        } else {
            frmLstMan* l = frmLstMan::Mostra();
            l->tmrLoad.fire();
            griglia = l->dbgrdDati;
            finestra = l;
            sostTx = l->cmdSostTx;
            addTx = l->cmdAddTx;
        }
        griglia->setCurrentIndex(griglia->model()->index(riga, GrigliaCodici::colCodTrasm));
        return finestra;
    }
    // Sostituzione TX of 123 answered Yes: the dialog, open.
    frmCreaTx* sostituisci()
    {
        boxes.expect(ui::Answer::Yes, QStringLiteral("sostituirà il codice 123"));
        sostTx->click();
        return FinestreAperte<frmCreaTx>().value(0);
    }
    // Sostituzione TX of 123 with the programmer's user stopping at `passo` (none: the success, its
    // 3 s not yet over): the dialog once it shows that step; null when it did not get there.
    frmCreaTx* sostituisciFinoA(int32_t nuovo, std::optional<sim::TxStep> passo = std::nullopt)
    {
        tx.setUser({.newCode = nuovo, .idleFrom = passo});
        frmCreaTx* dialogo = sostituisci();
        const QString testo = passo == sim::TxStep::TxKey     ? msgPremereTastoTx
                              : passo == sim::TxStep::ProgKey ? msgCollegareChiaveTx
                                                              : msgProgrammazioneInCorso;
        const auto arrivato = [&] { return passo ? dialogo->lblmsgProg->text() == testo : dialogo->tmrFine.isEnabled(); };
        return dialogo && QTest::qWaitFor(arrivato, 10000) ? dialogo : nullptr;
    }
    // The main window's close box, clicked as soon as the running operation lets events through.
    void chiudiAppenaPossibile()
    {
        QTimer::singleShot(0, principale, [this] { principale->close(); });
    }
    bool terminaDaSolo() { return QTest::qWaitFor([this] { return programma.terminato(); }, 10000); }

    // Every installation holds the new code in place of 123, with its log line.
    void sostituitoOvunque(bool atteso)
    {
        for (int32_t id : {1, 2, 3}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(LeggiCodici(file(id)).at(0).cod, atteso ? "4567" : "123");
            EXPECT_EQ(log(id), atteso ? Riga123 : QString());
        }
    }
    void virtualeTolto()
    {
        for (int32_t id : {1, 2, 3})
            EXPECT_EQ(LeggiCodici(file(id)).at(1).virt, " ") << id;
    }

    sim::ProgrammerSim sim;
    sim::ChiaveSim chiave{sim};
    sim::TransmitterSim tx{sim, &chiave};
    ProgrammaAvviato programma;
    MDIForm1* principale = nullptr;
    QPushButton* sostTx = nullptr;
    QPushButton* addTx = nullptr;
    ui::MsgBoxScript boxes;
};

