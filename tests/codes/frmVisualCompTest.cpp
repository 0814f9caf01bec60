// The compressed view: codes merged with their channels, the scratch file's life, the untouched
// source list and the ways it closes.
#include "codes/frmVisualComp.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/QtPrint.h"
#include "tests/transfer/CodiciFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

// Fixture that opens the view as an opener would, over a snapshot recordset of the list ordered by
// location, and counts Chiudi signals. Language 1 is set again on teardown because a test switches
// it.
class VisualCompTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScegliLingua(1);
    }
    void TearDown() override
    {
        chiudi();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScegliLingua(1);
    }

    // The view unloaded, then the list closed, as an opener does.
    void chiudi()
    {
        // The view holds a raw pointer to the recordset, so it is unloaded before the recordset is
        // released, and the recordset is released before its database closes.
        if (view)
            view->Unload();
        rsIndice.reset();
        if (db)
            db->close();
    }
    // Opens the view on a list holding `righe`, as an opener does (an open view is closed first).
    frmVisualComp* apri(const std::vector<Riga>& righe)
    {
        chiudi();
        ScriviCodici(lista(), righe);
        db = dao::Database::open(lista());
        rsIndice = db->openRecordset(QStringLiteral("SELECT * FROM Codici ORDER BY LocMem"), {},
                                     dao::RecordsetType::Snapshot);
        view = new frmVisualComp;
        view->ID = 42;
        view->Nome = QStringLiteral("Condominio");
        view->Prov = QStringLiteral("MI");
        // The fixture owns the recordset; the view only borrows it through Indice.
        view->Indice = rsIndice.get();
        QObject::connect(view, &frmVisualComp::Chiudi, [this] { ++chiusure; });
        view->Show();
        return view;
    }
    QString lista() const { return dati.archivi(QStringLiteral("Dati.$$$")); }
    // What the grid shows, one text per row: location, channels, code, V, surname, name, note.
    QStringList griglia() const
    {
        QStringList righe;
        const QAbstractItemModel* m = view->dbgrdDati->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList celle;
            for (int c = 0; c < m->columnCount(); ++c)
                celle << m->index(r, c).data().toString().trimmed();
            righe << celle.join('|');
        }
        return righe;
    }

    DataFolder dati;
    std::shared_ptr<dao::Database> db;
    std::unique_ptr<dao::Recordset> rsIndice;
    QPointer<frmVisualComp> view;
    int chiusure = 0;
};

}  // namespace

TEST_F(VisualCompTest, MergesTheChannelsOfEachCode)
{
    struct Caso {
        const char* nome;
        std::vector<Riga> lista;
        QStringList righe;
    };
    // A code on several locations makes one row with all their channels ticked, and all free
    // locations make a single row of dashes. The first column numbers the rows from 1, so code 6
    // from location 4 shows as 3 once free locations 1 and 3 have merged.
    const std::vector<Caso> casi{
        {"codes on several locations, one free",
         {{1, "123", "X   "}, {2, "456", " X  "}, {3, "123", "  X "}, {4, CodiceVuoto}},
         {"1|X||X||123||||", "2||X|||456||||", "3|||||---------||||"}},
        {"the lowest location gives the texts",
         {{1, "77", "   X", "Verdi", "Anna", "nota", 0, false, "X"},
          {2, "77", "X   ", "Neri", "Luca", {}, 0, false, " "},
          {3, "77", " X  ", "Bianchi"}},
         {"1|X|X||X|77|X|Verdi|Anna|"}},
        {"every free location in one row, where the first falls",
         {{1, CodiceVuoto}, {2, "5", "X   "}, {3, CodiceVuoto, "    ", "*Rossi"}, {4, "6", " X  "}},
         {"1|||||---------||||", "2|X||||5||||", "3||X|||6||||"}},
        {"an empty list", {}, {}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        apri(caso.lista);
        EXPECT_EQ(griglia(), caso.righe);
        EXPECT_EQ(LeggiCodici(lista()), caso.lista);  // the list it was given is left as it was
    }
}

TEST_F(VisualCompTest, ShowsTheCustomerAndHidesProvinceWhereTheLanguageHasNone)
{
    apri({{1, "9", "X   "}});
    EXPECT_EQ(view->windowTitle(), capTitoloVisualizzaCompatto);
    EXPECT_EQ(view->txtDati[0]->text(), QStringLiteral("42"));
    EXPECT_EQ(view->txtDati[1]->text(), QStringLiteral("Condominio"));
    EXPECT_TRUE(view->txtDati[1]->isReadOnly());
    EXPECT_EQ(view->lblID->text(), QStringLiteral("ID:"));
    EXPECT_EQ(view->dbgrdDati->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("V"));
    EXPECT_FALSE(view->txtDati[6]->isHidden());

    ScegliLingua(3);
    apri({{1, "9", "X   "}});
    EXPECT_TRUE(view->txtDati[6]->isHidden());
    EXPECT_TRUE(view->lblProv->isHidden());
}

TEST_F(VisualCompTest, TheScratchFileLivesWhileTheViewIsOpen)
{
    // A stale scratch file is replaced: two rows of one code leave a single row in it.
    const QString scratch = frmVisualComp::FileCompatto();
    DataFolder::write(scratch, "left behind by an earlier run");
    apri({{1, "123", "X   "}, {2, "123", " X  "}});
    ASSERT_TRUE(QFile::exists(scratch));
    EXPECT_EQ(LeggiCodici(scratch).size(), 1u);  // made again from the template
    view->cmdChiudi->click();
    EXPECT_EQ(chiusure, 1);
    // Closing by the button or by the close box both emit Chiudi and delete the scratch file.
    EXPECT_FALSE(QFile::exists(scratch));

    apri({{1, "123", "X   "}});
    EXPECT_TRUE(view->closeBox());
    EXPECT_EQ(chiusure, 2);
    EXPECT_FALSE(QFile::exists(scratch));
}

TEST_F(VisualCompTest, AMissingTemplateIsReportedAndTheViewCloses)
{
    ScriviCodici(lista(), {{1, "1", "X   "}});
    // The view must report the removed template; the box is accepted whatever its text.
    QFile::remove(dati.archivi(QStringLiteral("Dati.pgm")));
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK);
    apri({{1, "123", "X   "}});
    // The close follows once events are processed, and no scratch file is left behind.
    QCoreApplication::processEvents();
    EXPECT_EQ(chiusure, 1);
    EXPECT_FALSE(view && view->isLoaded());
    EXPECT_FALSE(QFile::exists(frmVisualComp::FileCompatto()));
}

TEST_F(VisualCompTest, TheMainWindowCannotCloseItWhileItCompacts)
{
    std::optional<bool> chiusa;
    // The zero-delay timer fires while apri is still compacting, so the close-all attempt is
    // refused and the view stays open with both rows.
    QTimer::singleShot(0, [&] { chiusa = ui::ChildWindow::UnloadAllChildren(); });
    apri({{1, "1", "X   "}, {2, "2", "X   "}});  // the compaction lets the timer run
    ASSERT_TRUE(chiusa.has_value());
    EXPECT_FALSE(*chiusa);
    EXPECT_EQ(chiusure, 0);
    EXPECT_EQ(griglia().size(), 2);
    EXPECT_TRUE(ui::ChildWindow::UnloadAllChildren());  // once shown it closes as usual
    EXPECT_EQ(chiusure, 1);
}
