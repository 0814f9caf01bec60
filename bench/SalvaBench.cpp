// A full 24LC64 read into the memory window and written back with its SALVA, against the
// simulator at the real 4800-baud rate, beside the wire-time bound of the exchanges made.
#include "bench/Programmatore.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "link/FormatoMemoria.h"
#include "link/frmCom.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBoxScript.h"
#include "sim/ProgrammerSim.h"
#include "codelist/GrigliaCodici.h"
#include "transfer/frmDatiPalm.h"
#include "transfer/frmDifferenze.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPushButton>
#include <cstdio>
#include <QTemporaryDir>

namespace {

constexpr int32_t Installazione = 5;

// The installation's archived list equal to the memory, so that the reading finds nothing to compare.
void archiviaMemoria(const sim::ProgrammerSim& programmer)
{
    const QString file = PercorsoArchivi(NomeDatiInstallazione(Installazione));
    os::copyFile(PercorsoArchivi(QStringLiteral("Dati.pgm")), file);
    auto db = dao::Database::open(file);
    const int numLoc = programmer.bytes(0, 2).toInt(nullptr, 16);
    db->execute(QStringLiteral("BEGIN"));
    for (int loc = 1; loc <= numLoc; ++loc) {
        int32_t codice = 0, contatore = 0;
        bool ch[4] = {};
        LeggiRecordLoc(programmer.location(loc), codice, ch[0], ch[1], ch[2], ch[3], contatore, Mem24LC64);
        const auto x = [&](int i) { return ch[i] ? QStringLiteral("X") : QStringLiteral(" "); };
        db->execute(QStringLiteral("INSERT INTO Codici (LocMem, ChA, ChB, ChC, ChD, CodTrasm, Contatore, DaAggior) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                    {loc, x(0), x(1), x(2), x(3), codice > 0 ? QString::number(codice) : CodiceVuoto, contatore});
    }
    db->execute(QStringLiteral("COMMIT"));
    db->close();
}

// A data folder with the archived list for the installation, the transport on the simulator.
bool prepara(const QString& cartella, sim::ProgrammerSim& programmer)
{
    DirDati = cartella;
    QDir(DirDati).mkpath(QStringLiteral("Archivi/Virtuali"));
    QDir(DirDati).mkpath(QStringLiteral("Backup"));
    QDir(DirDati).mkpath(QStringLiteral("Old"));
    CreaTemplateDati(PercorsoArchivi(QStringLiteral("Dati.pgm")));
    CreaTemplateInstal(PercorsoArchivi(QStringLiteral("LstInstall.pgm")));
    AggiornaLstInstall();
    ApriLstInstall();
    DbInstall->execute(QStringLiteral("INSERT INTO Installazioni (ID, Nome, TipoMem, DataMod, Manut) VALUES (?, 'BENCH', 2, '01-01-2020', ' ')"),
                       {Installazione});
    archiviaMemoria(programmer);
    ImpostaLingua(1);
    return bench::apriTrasporto(programmer);
}

frmDifferenze* confronto()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmDifferenze*>(w); d && d->isLoaded())
            return d;
    return nullptr;
}

}  // namespace

QUORIX_BENCH(MemoryWindowReadAndSave)
{
    QTemporaryDir cartella;
    sim::ProgrammerSim programmer;
    programmer.setChip(sim::Chip::C24LC64);
    programmer.fillSample(889, Installazione);  // 1000 locations in use
    if (!prepara(cartella.path(), programmer)) {
        std::printf("  the simulator's port did not open\n");
        return;
    }
    programmer.setRealRate(true);
    ui::MsgBoxScript risposte;  // the boxes are answered, never shown

    frmDatiPalm* finestra = frmDatiPalm::Mostra();
    bench::misura(programmer, QStringLiteral("read a full 24LC64 into the memory window"), [&] { finestra->tmrLoad.fire(); });
    if (confronto()) {
        std::printf("  the reading found differences: nothing measured\n");
        return;
    }
    // Every row to be written again: column A copied and pasted onto itself.
    int16_t a = 1;
    finestra->dbgrdDati->CopiaColonna(a);
    finestra->dbgrdDati->IncollaColonna(a);
    risposte.expect(ui::Answer::Yes, msgLocazioniSenzaCanali).expect(ui::Answer::OK, msgDatiTrasferiti);  // the sample has such codes
    bench::misura(programmer, QStringLiteral("write it back with SALVA"), [&] { finestra->cmdSalva->click(); });
    risposte.verify();
    if (frmDatiPalm* aperta = frmDatiPalm::Aperta())
        aperta->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DbInstall->close();
    DbInstall.reset();
    frmCom::Scarica();
}
