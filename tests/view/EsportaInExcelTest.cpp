// ESPORTA IN EXCEL as the user meets it over a window of the view's size: the save chooser, the
// name it writes, the overwrite question, the progress window over the disabled window, the
// closing box, and a failed export that keeps the old file and says why.
#include "core/BasLingua.h"
#include "link/frmProgress.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBoxScript.h"
#include "platform/ui/Placement.h"
#include "tests/archive/ArchivioInstallazioni.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/SpazioProprio.h"
#include "tests/support/Xlsx.h"
#include "tests/transfer/CodiciFixture.h"
#include "view/EsportaInExcel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// A window of the installation view's size.
class Vista : public ui::ChildWindow {
public:
    // At fifteen twips per pixel, 12000 by 8000 twips is about 800 by 533 pixels. The progress
    // window is placed a third of the way down this area.
    Vista() { setSizeTwips(12000, 8000); }
};

class EsportaInExcelTest : public InstallazioniTest {
protected:
    // Adds installation 42, writes the working copy and opens that installation's record before
    // showing the view, since esporta() uses all three.
    void SetUp() override
    {
        aggiungi({42, "Condominio Aurora", "Milano", "via Roma"});
        // Three code rows, given out of order by their first value; the third has only a dashed
        // code.
        lista({{2, "200", "X   "}, {1, "100", " X  "}, {3, "---------"}});
        installazione = DbInstall->openRecordset("SELECT * FROM Installazioni WHERE ID = ?", {42});
        vista = new Vista;
        vista->Show();
    }
    // Teardown runs in reverse order: the view goes before the record and the working copy it
    // uses. Posted deferred deletes are then run so the view's widgets are gone before the next
    // test.
    void TearDown() override
    {
        vista->Unload();
        installazione.reset();
        lavoro->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The view's working copy, holding `righe`.
    void lista(const std::vector<Riga>& righe)
    {
        // The working copy is closed before its file is rewritten, so lista can replace the rows
        // partway through a test, as the size-limit test does with 300 rows.
        if (lavoro)
            lavoro->close();
        ScriviCodici(dati.archivi("Dati.$$$"), righe);
        lavoro = dao::Database::open(dati.archivi("Dati.$$$"));
    }
    void esporta() { EsportaInExcel(*vista, *lavoro, *installazione); }
    QString cartella() const { return dati.path("Esportazioni"); }
    QString file() const { return cartella() + "/Aurora.xlsx"; }
    // Hidden files are listed too, so a temporary file left behind by the write would break the
    // exact-list checks.
    QStringList fileNellaCartella() const { return QDir(cartella()).entryList(QDir::Files | QDir::Hidden); }
    // Returns null when no progress window is showing. It is used both inside the export and after
    // it, to prove the window went away.
    static frmProgress* progressoVisibile()
    {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* p = qobject_cast<frmProgress*>(w); p && p->isVisible())
                return p;
        return nullptr;
    }

    std::shared_ptr<dao::Database> lavoro;
    std::unique_ptr<dao::Recordset> installazione;
    // A guarded pointer, so a view deleted on unload reads as null instead of dangling.
    QPointer<ui::ChildWindow> vista;
};

TEST_F(EsportaInExcelTest, ANameWithoutExtensionGetsXlsxAndTheRowsGoInWhileTheWindowWaits)
{
    QDir().mkpath(cartella());
    struct {
        bool vistaAbilitata = true;
        QString titolo;
        bool annullaVisibile = true;
        bool aUnTerzo = false;
        bool chiusuraRifiutata = false;
    } durante;
    // A zero timer fires only when an event loop turns, which the export does while it writes
    // rows. Each field starts at the value that would fail its check, so a timer that never fires
    // fails the test.
    QTimer::singleShot(0, [&] {  // runs while the rows are written
        durante.vistaAbilitata = vista->formEnabled();
        if (frmProgress* p = progressoVisibile()) {
            durante.titolo = p->windowTitle();
            durante.annullaVisibile = p->cmdAnnulla->isVisibleTo(p);
            // (within the few pixels by which the window grows as it fits its texts on show)
            const QPoint scarto = p->windowRect().topLeft() - ui::ThirdDown(vista->windowRect(), p->windowSize());
            durante.aUnTerzo = std::abs(scarto.x()) <= 4 && std::abs(scarto.y()) <= 4;
            // closeBox() asks the window to close. The close counts as refused when it returns
            // false and the window is still visible.
            durante.chiusuraRifiutata = !p->closeBox() && p->isVisible();
        }
    });
    ui::MsgBoxScript script;
    // The chooser is answered with a name that has no extension, and the closing box is expected
    // with its completion text.
    script.expectSaveFile(cartella() + "/Aurora").expect(ui::Answer::OK, "Esportazione effettuata");
    esporta();

    // shown() records the boxes in the order they appeared: the save chooser first, then the
    // closing box.
    EXPECT_EQ(script.shown()[0].filter, "Cartella di lavoro Microsoft Excel (*.xlsx)");
    EXPECT_TRUE(QFileInfo(script.shown()[0].defaultText).isDir()) << "the chooser starts in a folder that exists";
    EXPECT_EQ(script.shown()[1].icon, ui::Icon::Information);
    EXPECT_FALSE(durante.vistaAbilitata);
    EXPECT_EQ(durante.titolo, "Esportazione in corso");
    EXPECT_FALSE(durante.annullaVisibile);
    EXPECT_TRUE(durante.aUnTerzo);
    EXPECT_TRUE(durante.chiusuraRifiutata) << "the close box is refused";
    EXPECT_TRUE(vista->formEnabled());
    EXPECT_EQ(progressoVisibile(), nullptr);
    EXPECT_EQ(fileNellaCartella(), QStringList{"Aurora.xlsx"});
    const CartellaXlsx x(file());
    EXPECT_EQ(x.cella("A1").valore, "42 - Condominio Aurora");
    // Sheet row 6 holds the row whose first value is 1, although that row was given second. Row 8
    // holds the dashed code, so the sheet follows the first value, not the order the rows were
    // written in.
    EXPECT_EQ(x.riga(6).mid(0, 2), (QStringList{"1", " "}));
    EXPECT_EQ(x.riga(8).mid(5, 1), QStringList{"---------"});
}

TEST_F(EsportaInExcelTest, TheCustomerDataAreThoseStoredNowAndAnExtensionTypedIsKept)
{
    QDir().mkpath(cartella());
    // The name is changed after SetUp opened the record, and the sheet shows the new name. So the
    // export reads what is stored at export time.
    DbInstall->execute("UPDATE Installazioni SET Nome = 'Residenza Aurora' WHERE ID = 42");
    ui::MsgBoxScript script;
    // An upper-case .XLSX typed by the user is kept exactly as typed.
    script.expectSaveFile(cartella() + "/Aurora.XLSX").expect(ui::Answer::OK, msgEsportazioneEffettuata);
    esporta();

    EXPECT_EQ(fileNellaCartella(), QStringList{"Aurora.XLSX"});
    EXPECT_EQ(CartellaXlsx(cartella() + "/Aurora.XLSX").cella("A1").valore, "42 - Residenza Aurora");
}

TEST_F(EsportaInExcelTest, AnXlsNameGetsTheXlsxExtensionAndAnOldXlsWorkbookStaysAsItWas)
{
    QDir().mkpath(cartella());
    DataFolder::write(cartella() + "/Vecchio.XLS", "un vecchio foglio");
    // Each pass gets its own script. Aurora.xls becomes Aurora.xlsx, and Vecchio.XLS becomes
    // Vecchio.xlsx beside the untouched old file. No overwrite question is asked, because nothing
    // stands at either new name.
    for (const QString& scelto : {cartella() + "/Aurora.xls", cartella() + "/Vecchio.XLS"}) {
        ui::MsgBoxScript script;
        script.expectSaveFile(scelto).expect(ui::Answer::OK, msgEsportazioneEffettuata);
        esporta();
    }
    EXPECT_EQ(fileNellaCartella(), (QStringList{"Aurora.xlsx", "Vecchio.XLS", "Vecchio.xlsx"}));
    EXPECT_EQ(DataFolder::read(cartella() + "/Vecchio.XLS"), "un vecchio foglio");
    EXPECT_EQ(CartellaXlsx(cartella() + "/Vecchio.xlsx").cella("A1").valore, "42 - Condominio Aurora");
}

// A dot inside the name is no extension: only a name that ends in .xlsx is written as it is.
TEST_F(EsportaInExcelTest, ANameWithADotInItGetsTheXlsxExtension)
{
    QDir().mkpath(cartella());
    ui::MsgBoxScript script;
    script.expectSaveFile(cartella() + "/Condominio n.5").expect(ui::Answer::OK, msgEsportazioneEffettuata);
    esporta();
    EXPECT_EQ(fileNellaCartella(), QStringList{"Condominio n.5.xlsx"});
    // Only a trailing .xlsx counts as the extension. A .pdf name gets .xlsx appended, and a dot in
    // a folder name is ignored.
    EXPECT_EQ(NomeCartellaExcel("/home/u/Via G. Verdi.pdf"), "/home/u/Via G. Verdi.pdf.xlsx");
    EXPECT_EQ(NomeCartellaExcel("/home/u.d/Aurora"), "/home/u.d/Aurora.xlsx");
}

// Files whose names end like a database's journals belong to the user: the workbook is no database.
TEST_F(EsportaInExcelTest, FilesBesideTheWorkbookStayAsTheyAre)
{
    // A folder and a file named like the workbook plus -journal and -wal must come through the
    // export unchanged.
    QDir().mkpath(file() + "-journal");
    DataFolder::write(file() + "-journal/nota.txt", "di chi lavora");
    DataFolder::write(file() + "-wal", "un altro file");
    ui::MsgBoxScript script;
    script.expectSaveFile(file()).expect(ui::Answer::OK, msgEsportazioneEffettuata);
    esporta();
    EXPECT_EQ(DataFolder::read(file() + "-journal/nota.txt"), "di chi lavora");
    EXPECT_EQ(DataFolder::read(file() + "-wal"), "un altro file");
    EXPECT_EQ(CartellaXlsx(file()).cella("A1").valore, "42 - Condominio Aurora");
}

TEST_F(EsportaInExcelTest, TheOverwriteQuestionNamesTheFileAndOnlyYesReplacesIt)
{
    // Language 2 gives the English texts checked below, including the sheet name.
    ScegliLingua(2);
    QDir().mkpath(cartella());
    DataFolder::write(file(), "il foglio di prima");
    {
        ui::MsgBoxScript script;
        // Answering No keeps the old bytes and re-enables the view, with no progress window or
        // closing box.
        script.expectSaveFile(file()).expect(ui::Answer::No, "The file 'Aurora.xlsx' already exists!\r\nOverwrite ?");
        esporta();
        EXPECT_EQ(script.shown()[1].icon, ui::Icon::Question);
    }
    EXPECT_EQ(DataFolder::read(file()), "il foglio di prima");
    EXPECT_TRUE(vista->formEnabled());
    {
        ui::MsgBoxScript script;
        // A name typed without its extension still meets the existing Aurora.xlsx, so the question
        // comes up, and Yes replaces the file.
        script.expectSaveFile(cartella() + "/Aurora").expect(ui::Answer::Yes, "Aurora.xlsx").expect(ui::Answer::OK,
                                                                                                     "Export completed");
        esporta();
    }
    // The old text file is replaced by a real workbook whose one sheet has the English name.
    EXPECT_EQ(CartellaXlsx(file()).fogli(), QStringList{"Codes"});
    EXPECT_EQ(fileNellaCartella(), QStringList{"Aurora.xlsx"});
}

// A folder standing at the name is no file to overwrite: it is said at once, in the user's language,
// and nothing is asked or written.
TEST_F(EsportaInExcelTest, AFolderAtTheChosenNameIsSaidAtOnceWithoutAskingToOverwrite)
{
    ScegliLingua(3);
    const QString dossier = cartella() + "/dossier.xlsx";
    QDir().mkpath(dossier);
    ui::MsgBoxScript script;
    // The box's text is not set here; it is read back below. verify() confirms that both scripted
    // steps were used.
    script.expectSaveFile(cartella() + "/dossier").expect(ui::Answer::OK);
    esporta();
    script.verify();
    EXPECT_EQ(script.shown()[1].text, "'" + dossier + "': un dossier se trouve à la place du fichier");
    EXPECT_EQ(script.shown()[1].icon, ui::Icon::None);
    // The folder at the name stays empty and no file appears in the export folder. The view is
    // re-enabled and no progress window remains.
    EXPECT_TRUE(QDir(dossier).isEmpty());
    EXPECT_EQ(fileNellaCartella(), QStringList{});
    EXPECT_TRUE(vista->formEnabled());
    EXPECT_EQ(progressoVisibile(), nullptr);
}

TEST_F(EsportaInExcelTest, NoRowsOrACancelledChoiceEndsWithoutAWord)
{
    {
        ui::MsgBoxScript script;
        // An empty name from the chooser counts as a cancelled choice, and no further box follows.
        script.expectSaveFile("");
        esporta();
    }
    // With no rows left, the export returns before even showing the chooser. Neither path creates
    // the export folder.
    lavoro->execute("DELETE FROM Codici");
    ui::MsgBoxScript script;  // nothing is asked at all
    esporta();
    EXPECT_TRUE(vista->formEnabled());
    EXPECT_FALSE(QDir(cartella()).exists());
}

TEST_F(EsportaInExcelTest, AWriteThatFailsKeepsTheOldFileByteForByteAndSaysWhy)
{
    // 300 rows make a workbook larger than the 4096 limit set for the block below, so the write
    // fails partway.
    lista(RigheSemplici(300));
    QDir().mkpath(cartella());
    const QByteArray vecchio = "il foglio di prima, che non va perso";
    DataFolder::write(file(), vecchio);
    ui::MsgBoxScript script;
    // The expected boxes are the chooser, then the overwrite question answered Yes, then an error
    // box expected to mention the file's path.
    script.expectSaveFile(file()).expect(ui::Answer::Yes, "Aurora.xlsx").expect(ui::Answer::OK, file());
    {
        LimiteDimensioneFile limite(4096);
        esporta();
    }
    // Box 2 is the error box: it has no icon and its text contains the too-large message. The old
    // bytes and the single file left in the folder show that no partial output remains.
    EXPECT_EQ(script.shown()[2].icon, ui::Icon::None);
    EXPECT_TRUE(script.shown()[2].text.contains(FileTroppoGrande())) << script.shown()[2].text.toStdString();
    EXPECT_EQ(DataFolder::read(file()), vecchio);
    EXPECT_EQ(fileNellaCartella(), QStringList{"Aurora.xlsx"});
    EXPECT_TRUE(vista->formEnabled());
    EXPECT_EQ(progressoVisibile(), nullptr);
}

TEST_F(EsportaInExcelTest, AFolderThatRefusesWritingKeepsTheOldFileAndSaysWhy)
{
    // The test does nothing when RipetutoInSpazioProprio() holds.
    if (RipetutoInSpazioProprio())
        return;
    QDir().mkpath(cartella());
    DataFolder::write(file(), "il foglio di prima");
    {
        // The read-only state lasts only for this block, so the checks below run on a folder that
        // is writable again. The test is skipped when the state cannot be set up.
        SolaLetturaMontata solaLettura(cartella());
        if (!solaLettura.montata())
            GTEST_SKIP() << "the system lets no folder be made read-only here";
        ui::MsgBoxScript script;
        script.expectSaveFile(file()).expect(ui::Answer::Yes, "Aurora.xlsx").expect(ui::Answer::OK, file());
        esporta();
    }

    EXPECT_EQ(DataFolder::read(file()), "il foglio di prima");
    EXPECT_EQ(fileNellaCartella(), QStringList{"Aurora.xlsx"});
    EXPECT_TRUE(vista->formEnabled());
}

}  // namespace
