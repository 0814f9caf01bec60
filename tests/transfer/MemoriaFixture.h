#pragma once
// The memory window against the programmer simulator on COM1, with a fresh archive.
#include "tests/link/LinkFixture.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/SpazioProprio.h"
#include "tests/transfer/ArchivioFixture.h"

#include "app/Avvio.h"
#include "core/Conversioni.h"
#include "link/FormatoMemoria.h"
#include "link/PinDigest.h"
#include "codelist/GrigliaCodici.h"
#include "platform/Causa.h"
#include "platform/ui/MsgBoxScript.h"
#include "sim/ChiaveSim.h"
#include "transfer/frmDatiPalm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <optional>

// One code location of a fixture: code 0 is a free location.
struct Loc {
    int32_t code;
    bool a = false, b = false, c = false, d = false;
    int counter = 0;
};

class MemoriaTest : public ArchivioTest {
protected:
    void SetUp() override
    {
        SoloSimulatoreSuCom1(sim);
        CreaSetup();
        CaricaTrasporto();
        ASSERT_TRUE(PortaAperta);
        sim.setChip(sim::Chip::C24LC64);
    }
    void TearDown() override
    {
        if (auto* w = frmDatiPalm::Aperta())
            w->Unload();
        for (QWidget* top : QApplication::topLevelWidgets())  // dialogs a test left open
            if (auto* dialogo = qobject_cast<ui::ChildWindow*>(top); dialogo && dialogo->isLoaded())
                dialogo->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmCom::Scarica();
    }

    // The memory in the programmer: its locations, header and number (0: none).
    void memoria(const QList<Loc>& locs, int32_t numero, sim::Chip chip = sim::Chip::C24LC64)
    {
        sim.setChip(chip);
        int codici = 0;
        for (int i = 0; i < locs.size(); ++i) {
            const Loc& l = locs[i];
            sim.setLocation(i + 1, l.code, l.a, l.b, l.c, l.d, l.counter);
            codici += l.code > 0;
        }
        sim.setHeader(locs.size(), codici, "141101050101FFFF");
        sim.setReceiverKeysDisabled(false);
        if (numero > 0)
            sim.setInstallationNumber(numero);
    }

    // An archived installation with its code file.
    void archivio(int32_t id, const QList<Loc>& locs, int16_t tipoMem = 2, const QString& pin = {})
    {
        aggiungiInstallazione(id, QStringLiteral("Impianto %1").arg(id), tipoMem, pin);
        const QString file = dati.archivi(NomeDatiInstallazione(id));
        QFile::copy(dati.archivi("Dati.pgm"), file);
        auto db = dao::Database::open(file);
        for (int i = 0; i < locs.size(); ++i) {
            const Loc& l = locs[i];
            const auto ch = [](bool on) { return on ? QStringLiteral("X") : QStringLiteral(" "); };
            db->execute("INSERT INTO Codici (LocMem, ChA, ChB, ChC, ChD, CodTrasm, CodVirt, CogUte, NomeUte, Note, "
                        "Contatore, DaAggior, U_Man) VALUES (?, ?, ?, ?, ?, ?, ' ', 'Rossi', '', '', 1, 0, ' ')",
                        {i + 1, ch(l.a), ch(l.b), ch(l.c), ch(l.d),
                         l.code > 0 ? QString::number(l.code) : QStringLiteral("---------")});
        }
        db->close();
    }

    // Opens the memory window and runs its connection at once (its load timer's tick).
    frmDatiPalm* apri()
    {
        frmDatiPalm* w = frmDatiPalm::Mostra();
        w->tmrLoad.fire();
        return w;
    }

    // A dialog of type T that is loaded (the window's dialogs are top-level in a test).
    template <class T>
    static T* aperta()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(top); t && t->isLoaded())
                return t;
        return nullptr;
    }

    // The rows of a code file (or the working copy) in LocMem order, one map per row.
    QList<QVariantMap> righeCodici(const QString& file)
    {
        auto db = dao::Database::open(file);
        auto rs = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem", {}, dao::RecordsetType::Snapshot);
        QList<QVariantMap> righe;
        for (; !rs->eof(); rs->moveNext()) {
            QVariantMap m;
            for (int i = 0; i < rs->fieldCount(); ++i)
                m[rs->fieldName(i)] = rs->value(i);
            righe << m;
        }
        return righe;
    }
    QString copia() const { return dati.archivi("Dati.$$$"); }
    // A user's double click on a cell of the window's grid (the first click selects it).
    void doppioClicNellaGriglia(frmDatiPalm* w, int riga, int colonna)
    {
        GrigliaCodici* g = w->dbgrdDati;
        const QPoint punto = g->visualRect(g->model()->index(riga, colonna)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, punto);
    }
    // The working copy is no database any more: the next commit fails on it, and so does its
    // reopening; both are told as the installation's file `archivio`, the one the user knows. The
    // window keeps no changes to save again, so the box of the commit says no more than its cause.
    void salvaSuCopiaGuasta(QAbstractButton* salva, const QString& archivio)
    {
        DataFolder::write(copia(), QByteArray(4096, 'x'));
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK);
        boxes.expect(ui::Answer::OK);
        salva->click();
        boxes.verify();
        const QString danneggiato = "'" + QDir::toNativeSeparators(archivio) + "': " + msgCausaDanneggiato + ".";
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown().at(0).text.toStdString(), danneggiato.toStdString());
        EXPECT_EQ(boxes.shown().at(1).text.toStdString(), danneggiato.toStdString());
    }
    // `salva`, the button captioned `pulsante`, with the disk full at half the size of the archive
    // file `nome`, whose copy to Old then cannot be made: one box names that copy and the cause, and
    // says that the memory was written and the archive not, and to press `pulsante` again. The
    // archive file stays as it was.
    void salvaSuDiscoPieno(QAbstractButton* salva, const QString& pulsante, const QString& nome)
    {
        const QByteArray archivioPrima = DataFolder::read(dati.archivi(nome));
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, dati.path("Old/" + nome));
        {
            LimiteDimensioneFile disco(rlim_t(archivioPrima.size() / 2));
            salva->click();
        }
        boxes.verify();
        const QString detto = boxes.shown().at(0).text;
        EXPECT_TRUE(detto.contains(FileTroppoGrande()) && detto.endsWith(msgMemoriaScrittaArchivioNo.arg(TogliAmp(pulsante))))
            << detto.toStdString();
        EXPECT_TRUE(DataFolder::read(dati.archivi(nome)) == archivioPrima);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A copy of an installation's code file that SALVA cannot write: the folder `cartella` ("Old" or
    // "Backup") read-only, as a disk remounted read-only after an error, or the disk full in it.
    struct CopiaRifiutata {
        const char* nome;
        const char* cartella;
        bool solaLettura;
        // Only the backup copy is missing: the data are saved all the same.
        bool salvato() const { return qstrcmp(cartella, "Backup") == 0; }
    };
    // Each copy refused each way: read-only and on a full disk, Backup then Old.
    static constexpr CopiaRifiutata CopieRifiutate[] = {
        {"Backup read-only", "Backup", true},
        {"a full disk at Backup", "Backup", false},
        {"Old read-only", "Old", true},
        {"a full disk at Old", "Old", false},
    };
    // `salva`, the button captioned `pulsante`, pressed with that copy of installation `id` refused:
    // the first box names the copy with its true cause, then says that the data were saved and only
    // their backup copy was not written, or that nothing was saved and to press `pulsante` again;
    // `poi` is the text of a box that follows it. No temporary file stays beside the copy. False, with
    // nothing pressed, where the system lets no folder be made read-only (the test runs again in a
    // space of its own first: RipetutoInSpazioProprio).
    bool salvaConCopiaRifiutata(QAbstractButton* salva, const CopiaRifiutata& caso, int32_t id, const QString& pulsante,
                                const QString& poi = {})
    {
        return salvaConCopiaRifiutata(salva, caso, NomeDatiInstallazione(id), pulsante, poi);
    }
    // The same for the archive file named `nome` (as "DatiMan.pgm").
    bool salvaConCopiaRifiutata(QAbstractButton* salva, const CopiaRifiutata& caso, const QString& nome,
                                const QString& pulsante, const QString& poi = {})
    {
        const QString cartella = dati.path(caso.cartella);
        std::optional<SolaLetturaMontata> blocco;
        std::optional<DiscoCheSiRiempie> disco;
        if (caso.solaLettura && !blocco.emplace(cartella).montata())
            return false;
        if (!caso.solaLettura)
            disco.emplace(cartella);
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK);
        if (!poi.isEmpty())
            boxes.expect(ui::Answer::OK, poi);
        salva->click();
        boxes.verify();
        EXPECT_TRUE(!disco || disco->pieno());
        blocco.reset();
        disco.reset();
        const QString copia = QDir::toNativeSeparators(cartella + "/" + nome);
        const auto causa = caso.solaLettura ? platform::Causa::SolaLettura : platform::Causa::DiscoPieno;
        const QString esito = caso.salvato() ? msgSalvatoSenzaBackup : msgNienteSalvato.arg(TogliAmp(pulsante));
        EXPECT_EQ(boxes.shown().at(0).text.toStdString(),
                  ("'" + copia + "': " + platform::TestoCausa(causa) + "\r\n\r\n" + esito).toStdString());
        EXPECT_EQ(QDir(cartella).entryList({nome + ".*"}), QStringList{}) << "a temporary file left";
        return true;
    }
    // `salva` pressed on a window of the archive file `nome` while the disk reports an error at the
    // engine's sync of the folder after it deleted the commit's journal: the commit has ended. The
    // first box names the archive file with the disk's error and says that the data were saved;
    // `poi` is the text of the box that follows it. No journal is left beside the file.
    void salvaConSyncDelMotoreFallita(QAbstractButton* salva, const QString& nome, const QString& poi = {})
    {
        const QString archivio = dati.archivi(nome);
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK);
        if (!poi.isEmpty())
            boxes.expect(ui::Answer::OK, poi);
        {
            SyncCartellaMotoreGuasta disco(archivio);
            salva->click();
            EXPECT_EQ(disco.fallite(), 1);
        }
        boxes.verify();
        EXPECT_EQ(boxes.boxTexts().value(0).toStdString(),
                  ("'" + QDir::toNativeSeparators(archivio) + "': " + platform::TestoCausa(platform::Causa::ErroreDisco)
                   + "\r\n\r\n" + msgSalvatoConErroreDisco)
                      .toStdString());
        EXPECT_FALSE(dao::hasJournal(archivio));
    }
    // The window of `w` made the active one, as the user's click makes it: shortcuts reach it, and a
    // cell being typed keeps its editor until the focus leaves it.
    static bool attiva(QWidget* w)
    {
        w->window()->activateWindow();
        return QTest::qWaitForWindowActive(w->window());
    }
    // A cell of `griglia` typed into as the user does (F2, then the keys): its editor, left open
    // (nullptr when none opened).
    static QLineEdit* digitaInCella(QTableView* griglia, int riga, int colonna, const QString& testo)
    {
        griglia->setFocus();
        griglia->setCurrentIndex(griglia->model()->index(riga, colonna));
        QTest::keyClick(griglia, Qt::Key_F2);
        auto* cella = griglia->viewport()->findChild<QLineEdit*>();
        if (!cella)
            return nullptr;
        cella->selectAll();
        QTest::keyClicks(cella, testo);
        return cella;
    }
    static int righeGriglia(frmDatiPalm* w) { return w->dbgrdDati->model() ? w->dbgrdDati->model()->rowCount() : -1; }

    sim::ProgrammerSim sim;
};

// The same with the key list open as at start-up and a virtual-code key that tests may plug in.
class MemoriaChiaveTest : public MemoriaTest {
protected:
    void SetUp() override
    {
        MemoriaTest::SetUp();
        ApriListaVirtuali();
    }
    void TearDown() override
    {
        MemoriaTest::TearDown();
        ChiudiListaVirtuali();
    }
    QString copiaChiave() const { return dati.archivi(QStringLiteral("Virtuali/Key.$$$")); }
    // A key with its label written and every code free, plugged into the programmer.
    void inserisciChiave(int32_t id, int32_t primo, int32_t ultimo, const QString& etichetta)
    {
        auto key = sim::VirtualKey::fresh(id, primo, ultimo);
        key.setLabel(etichetta);
        chiave.plug(key);
    }

    sim::ChiaveSim chiave{sim};
};
