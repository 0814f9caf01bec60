// The printer choice driven as a user: the list as the system orders it, OK storing PRN and
// switching the printer at once, ANNULLA / Esc / close box changing nothing, no printer at
// start, and the main menu's entry.
#include "app/MDIForm1.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "core/frmLingua.h"
#include "platform/Causa.h"
#include "platform/os/Files.h"
#include "platform/printer/Printer.h"
#include "platform/printer/Printers.h"
#include "platform/ui/MsgBoxScript.h"
#include "reports/frmImpStampa.h"
#include "tests/support/DataFolder.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/ProgrammaAvviato.h"
#include "tests/support/QtPrint.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>

namespace {

class SceltaStampante : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImpostaLingua(1);
        CreaSetup();
        VerificaStampante();  // as at start: PRN=0, Laser current
    }
    void TearDown() override
    {
        if (frmImpStampa::Aperta())
            frmImpStampa::Aperta()->Unload();
        Stampante = -1;
    }

    frmImpStampa& apri()
    {
        frmImpStampa::Mostra();
        EXPECT_TRUE(frmImpStampa::Aperta());
        return *frmImpStampa::Aperta();
    }

    static QStringList voci(const QComboBox* lista)
    {
        QStringList testi;
        for (int i = 0; i < lista->count(); ++i)
            testi << lista->itemText(i);
        return testi;
    }

    QByteArray setup() const { return DataFolder::read(dati.path("Setup.ini")); }

    DataFolder dati;
    printer::TestCatalogue stampanti{{"Laser", "Office", "Archivio"}, 0};
};

}  // namespace

TEST_F(SceltaStampante, ListsThePrintersInTheSystemsOrderWithTheCurrentOneSelected)
{
    frmImpStampa& w = apri();
    EXPECT_EQ(w.windowTitle(), "Impostazione Stampante");
    EXPECT_EQ(w.lblSelStampa->text(), "Stampante:");
    EXPECT_EQ(w.cmdOk->text(), "&OK");
    EXPECT_EQ(w.cmdAnnulla->text(), "&ANNULLA");
    EXPECT_EQ(voci(w.cmbStampanti), QStringList({"Laser", "Office", "Archivio"})) << "not sorted";
    EXPECT_FALSE(w.cmbStampanti->isEditable());
    EXPECT_EQ(w.cmbStampanti->currentIndex(), 0);
    EXPECT_TRUE(w.cmdOk->isEnabled());
    w.Unload();

    printer::setCurrent(2);
    EXPECT_EQ(apri().cmbStampanti->currentIndex(), 2) << "reopened, it selects the current printer";
}

TEST_F(SceltaStampante, OkStoresTheChoiceAndTheNextPrintoutGoesToIt)
{
    frmImpStampa& w = apri();
    QTest::keyClick(w.cmbStampanti, Qt::Key_Down);  // Laser → Office
    ASSERT_EQ(w.cmbStampanti->currentText(), "Office");
    w.cmdOk->click();

    EXPECT_FALSE(frmImpStampa::Aperta());
    EXPECT_TRUE(setup().contains("\r\nPRN=1\r\n")) << setup().toStdString();
    EXPECT_EQ(LeggiSetup("PRN"), "1");
    EXPECT_EQ(printer::currentDeviceName(), "Office");
    EXPECT_EQ(Stampante, 0) << "the finding of the start stays";
    printer::Printer::current().Print("Prova");
    printer::Printer::current().EndDoc();
    ASSERT_EQ(stampanti.documents().size(), 1);
    EXPECT_EQ(QFileInfo(stampanti.documents()[0]).fileName(), "001-Office.pdf");

    printer::setCurrent(0);  // as a new start would find it: PRN selects Office again
    VerificaStampante();
    EXPECT_EQ(printer::currentDeviceName(), "Office");

    // A printer installed before it since: the next start still prints to Office, by its name.
    printer::TestCatalogue dopo({"Nuova", "Laser", "Office", "Archivio"}, 0);
    VerificaStampante();
    EXPECT_EQ(printer::currentDeviceName(), "Office");
    EXPECT_EQ(LeggiSetup("PRN"), "2");
    printer::Printer::current().Print("Prova");
    printer::Printer::current().EndDoc();
    ASSERT_EQ(dopo.documents().size(), 1);
    EXPECT_EQ(QFileInfo(dopo.documents()[0]).fileName(), "001-Office.pdf");
}

TEST_F(SceltaStampante, AnnullaEscapeAndTheCloseBoxChangeNothing)
{
    const QByteArray prima = setup();
    const std::function<void(frmImpStampa&)> modi[] = {
        [](frmImpStampa& w) { w.cmdAnnulla->click(); },
        [](frmImpStampa& w) { QTest::keyClick(w.cmbStampanti, Qt::Key_Escape); },  // Esc in the list
        [](frmImpStampa& w) { EXPECT_TRUE(w.closeBox()); },
    };
    for (const auto& chiudi : modi) {
        frmImpStampa& w = apri();
        w.cmbStampanti->setCurrentIndex(2);
        chiudi(w);
        EXPECT_FALSE(frmImpStampa::Aperta());
        EXPECT_EQ(setup(), prima);
        EXPECT_EQ(printer::currentDeviceName(), "Laser");
    }
}

TEST_F(SceltaStampante, WithoutAPrinterAtStartItSaysSoAndOffersNoChoice)
{
    Stampante = -1;  // the start found none; one installed since counts only at the next start
    const QByteArray prima = setup();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "Nessuna stampante installata");
    frmImpStampa& w = apri();
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::None);
    EXPECT_EQ(script.shown().at(0).title, ui::ProgramTitle);
    EXPECT_EQ(w.cmbStampanti->count(), 0);
    EXPECT_FALSE(w.cmdOk->isEnabled());
    EXPECT_TRUE(w.isVisible());
    w.cmdAnnulla->click();
    EXPECT_FALSE(frmImpStampa::Aperta());
    EXPECT_EQ(setup(), prima);
}

TEST_F(SceltaStampante, PrintersRemovedSinceTheStartLeavingNoneAreSaidAsNoneAndPrintingStops)
{
    ImpostaLingua(3);
    for (const char* nome : {"Laser", "Office", "Archivio"})
        stampanti.remove(nome);
    const QByteArray prima = setup();
    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, "Aucune imprimante installée");
        frmImpStampa& w = apri();
        EXPECT_EQ(w.cmbStampanti->count(), 0);
        EXPECT_FALSE(w.cmdOk->isEnabled());
        w.cmdAnnulla->click();
    }
    EXPECT_EQ(Stampante, -1) << "as at a start without printers: every print command says so";
    EXPECT_EQ(setup(), prima);
    ImpostaLingua(1);
}

TEST_F(SceltaStampante, AChosenPrinterRemovedSinceIsSaidAsGoneAndTheOthersAreOffered)
{
    ImpostaLingua(4);
    stampanti.remove("Laser");
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK);
    frmImpStampa& w = apri();
    EXPECT_EQ(script.boxTexts(), QStringList{"'Laser': der Drucker ist nicht mehr installiert"});
    EXPECT_EQ(voci(w.cmbStampanti), QStringList({"Office", "Archivio"}));
    EXPECT_EQ(w.cmbStampanti->currentIndex(), -1) << "nothing chosen for the user";
    QTest::keyClick(w.cmbStampanti, Qt::Key_Down);
    ASSERT_EQ(w.cmbStampanti->currentText(), "Office");
    w.cmdOk->click();
    EXPECT_EQ(LeggiSetup("PRN"), "0");
    EXPECT_EQ(printer::currentDeviceName(), "Office");
    EXPECT_EQ(Stampante, 0);
    ImpostaLingua(1);
}

// The choice is stored whole or not at all, and the box says which: a disk that fills up before
// Setup.ini is replaced stores nothing (the box says so, the window keeps the choice, and the next
// start prints to the printer of before); one that fills up right after Setup.ini is replaced
// finds the choice, name and index, already stored by that one write (no box, and the next start
// prints to the printer chosen); a disk that reports an error at the sync of Setup.ini's folder,
// after its rename, has the choice stored too: the box says so with the cause, and it is in use.
TEST_F(SceltaStampante, TheChoiceIsStoredWholeOrNotAtAllAsTheBoxSays)
{
    ImpostaLingua(3);
    const QString file = dati.path("Setup.ini");
    enum class Guasto { PienoPrima, PienoDopo, ErroreDopo };
    const struct {
        const char* caso;
        Guasto guasto;
        QString box;  // "" = none
        const char* allAvvio;
    } casi[] = {
        {"the disk full before Setup.ini is replaced", Guasto::PienoPrima,
         "'" + file + "': " + FileTroppoGrande() + "\r\n\r\n"
             + "Les paramètres n'ont pas été enregistrés : ils restent dans cette fenêtre."
               "\r\nEliminer la cause et appuyer de nouveau sur OK.",
         "Laser"},
        {"the disk full right after Setup.ini is replaced", Guasto::PienoDopo, {}, "Office"},
        {"an error at the sync after Setup.ini is replaced", Guasto::ErroreDopo,
         "'" + file + "': " + platform::CausaSistema(EIO) + "\r\n\r\n"
             + "Les paramètres ont été enregistrés et sont utilisés, mais le disque a signalé une erreur après leur "
               "écriture : si l'erreur se répète, contrôler le disque.",
         "Office"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        ScriviStampanteScelta(0, "Laser");
        printer::setCurrent(0);
        const QByteArray prima = setup();
        frmImpStampa& w = apri();
        QTest::keyClick(w.cmbStampanti, Qt::Key_Down);  // Laser → Office
        std::optional<LimiteDimensioneFile> disco;
        if (c.guasto == Guasto::PienoPrima)
            disco.emplace(0);
        os::setDiskObserver([&](os::DiskStep passo, const QString& percorso) {
            if (passo != os::DiskStep::Renamed || percorso != file || disco)
                return;
            if (c.guasto == Guasto::ErroreDopo)
                throw os::FileError("'" + file + "': " + platform::CausaSistema(EIO));
            disco.emplace(0);
        });
        {
            ui::MsgBoxScript script;
            if (!c.box.isEmpty())
                script.expect(ui::Answer::OK);
            w.cmdOk->click();
            os::setDiskObserver({});
            disco.reset();
            EXPECT_EQ(script.boxTexts().join("|").toStdString(), c.box.toStdString());
        }
        if (c.guasto == Guasto::PienoPrima) {
            EXPECT_EQ(setup(), prima);
            EXPECT_EQ(printer::currentDeviceName(), "Laser");
            ASSERT_TRUE(frmImpStampa::Aperta());
            EXPECT_EQ(w.cmbStampanti->currentText(), "Office");
            w.cmdAnnulla->click();
        } else {
            EXPECT_FALSE(frmImpStampa::Aperta());
            EXPECT_EQ(printer::currentDeviceName(), "Office");
        }
        printer::setCurrent(0);  // a new start
        VerificaStampante();
        EXPECT_EQ(printer::currentDeviceName(), c.allAvvio);
    }
    ImpostaLingua(1);
}

TEST(SceltaStampanteMenu, TheMenuEntryOpensOneWindowAndFocusesIt)
{
    ProgrammaAvviato programma;  // no printer installed
    programma.avvia();
    FinestreAperte<frmLingua>().at(0)->cmdOk->click();  // the first start's language: Italian
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "Nessuna stampante installata");
    programma.principale()->mnuImpStampa->trigger();
    programma.principale()->mnuImpStampa->trigger();  // already open: brought forward only
    ASSERT_EQ(FinestreAperte<frmImpStampa>().size(), 1);
    frmImpStampa* w = FinestreAperte<frmImpStampa>().at(0);
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(w->focusWidget(), w->cmbStampanti);
    w->cmdAnnulla->click();
}
