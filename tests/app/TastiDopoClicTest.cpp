// A click on a selected cell of the code grid, then typing at once: every key reaches the cell,
// whatever the moment of the double-click interval it comes in, in every window with the grid; a
// second click within that interval is a double click and keeps its own meaning.
#include "tests/app/FinestreInstallazione.h"

#include "codelist/GrigliaCodici.h"
#include "codes/frmMemCod.h"
#include "installers/frmLstMan.h"
#include "platform/ui/MsgBoxScript.h"
#include "transfer/frmImpData.h"
#include "tests/support/QtPrint.h"
#include "tests/transfer/CodiciFixture.h"

#include <QLineEdit>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// The double-click interval from now, awaited: it has run out for the grid too, whose timer of
// that interval started before (with the click).
class IntervalloDoppioClic {
public:
    IntervalloDoppioClic()
    {
        fine_.setSingleShot(true);
        fine_.setTimerType(Qt::PreciseTimer);
        fine_.start(QApplication::doubleClickInterval() * 11 / 10 + 1);  // a coarse timer may come 5% late
    }
    bool trascorso()
    {
        return QTest::qWaitFor([this] { return !fine_.isActive(); });
    }

private:
    QTimer fine_;
};

// Clicks and keys as the system delivers them: through the window, the keys to the widget that
// has the focus when each comes.
QPoint puntoCella(GrigliaCodici* g, int riga, int colonna)
{
    return g->viewport()->mapTo(g->window(), g->visualRect(g->model()->index(riga, colonna)).center());
}
void clic(GrigliaCodici* g, int riga, int colonna)
{
    QTest::mouseClick(g->window()->windowHandle(), Qt::LeftButton, {}, puntoCella(g, riga, colonna));
}
void doppioClic(GrigliaCodici* g, int riga, int colonna)
{
    QTest::mouseDClick(g->window()->windowHandle(), Qt::LeftButton, {}, puntoCella(g, riga, colonna));
}
void digita(GrigliaCodici* g, const QString& testo)
{
    for (const QChar c : testo)
        QTest::keyClick(g->window()->windowHandle(), c.toLatin1());
}
QLineEdit* cellaAperta(GrigliaCodici* g) { return g->viewport()->findChild<QLineEdit*>(); }
QString cella(GrigliaCodici* g, int riga, int colonna) { return g->model()->index(riga, colonna).data().toString(); }

struct Finestra {
    const char* nome;
    std::function<ui::ChildWindow*()> apri;
    bool rigaSelezionata;  // its first row is selected once it has opened
    bool doppioClicAgisce; // a double click switches a channel or opens the single-code dialog
    std::function<void(ui::ChildWindow*)> salva;
    std::function<QString()> archivio;  // the file SALVA stores the list into
};

template <class F>
std::function<void(ui::ChildWindow*)> salvaCon(QPushButton* F::*pulsante, const QString& box = {})
{
    return [pulsante, box](ui::ChildWindow* w) {
        ui::MsgBoxScript boxes;
        if (!box.isEmpty())
            boxes.expect(ui::Answer::OK, box);
        (qobject_cast<F*>(w)->*pulsante)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
}

class TastiDopoClic : public FinestreInstallazioneTest {
protected:
    void SetUp() override
    {
        FinestreInstallazioneTest::SetUp();
        ScriviCodici(dati.archivi("DatiMan.pgm"), RigheSemplici(3));
        intervalloPrima_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(100);  // quick tests
    }
    void TearDown() override
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(intervalloPrima_);
        FinestreInstallazioneTest::TearDown();
    }

    std::vector<Finestra> finestre()
    {
        return {
            {"memory window", [this] { return nuovaInstallazione(); }, true, true, salvaCon(&frmDatiPalm::cmdSalva, msgDatiTrasferiti),
             [this] { return NomeDatiInstallazione(nuova_); }},
            {"installation editor", [] { return dallaLista(&frmLstInstall::cmdDownLoad); }, false, true,
             salvaCon(&frmDownLoad::cmdSaveToDb), [] { return NomeDatiInstallazione(7); }},
            {"installation view", [] { return dallaLista(&frmLstInstall::cmdVisual); }, false, false, salvaCon(&frmVisual::cmdSalva),
             [] { return NomeDatiInstallazione(7); }},
            {"installers' list",
             [] {
                 frmLstMan* lista = frmLstMan::Mostra();
                 lista->tmrLoad.fire();
                 return lista;
             },
             false, false, salvaCon(&frmLstMan::cmdSalva, msgInstAggiornate), [] { return QStringLiteral("DatiMan.pgm"); }},
        };
    }
    // A memory the archive does not know read into the memory window, as a new installation of the
    // next number: the window selects its first row.
    ui::ChildWindow* nuovaInstallazione()
    {
        memoria({{1001, true}, {1002, false, true}, {0}}, ++nuova_);
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, msgInstNonCatalogata);
        apri();
        frmImpData* dialogo = aperta<frmImpData>();
        if (!dialogo)
            return nullptr;
        dialogo->txtNome->setText(QStringLiteral("Garage"));
        dialogo->cmdOk->click();
        return frmDatiPalm::Aperta();
    }
    // The window opened and active, its grid's cell (row, column) selected as the user finds it.
    GrigliaCodici* pronta(const Finestra& finestra, QPointer<ui::ChildWindow>& w, int riga, int colonna)
    {
        w = finestra.apri();
        if (!w || !QTest::qWaitFor([&] { return w->takesInput(); }) || !attiva(w))
            return nullptr;
        GrigliaCodici* g = w->findChild<GrigliaCodici*>();
        if (!finestra.rigaSelezionata || riga != 0)
            clic(g, riga, colonna);
        EXPECT_TRUE(g->selectionModel()->isSelected(g->model()->index(riga, colonna)));
        EXPECT_FALSE(cellaAperta(g));
        return g;
    }

    int intervalloPrima_ = 0;
    int32_t nuova_ = 40;  // the number of the last new installation read
};

}  // namespace

TEST_F(TastiDopoClic, EveryKeyTypedRightAfterAClickOnTheSelectedCellReachesIt)
{
    struct Tempi {
        const char* nome;
        QString testo;
        int primaDellaFine;  // the keys typed before the double-click interval runs out
    };
    const Tempi tempi[] = {
        {"all keys within the interval", "Esposito", 8},
        {"the interval running out between the keys", "Bianchi", 3},
    };
    for (const Finestra& finestra : finestre()) {
        for (const Tempi& t : tempi) {
            SCOPED_TRACE(std::string(finestra.nome) + ", " + t.nome);
            QPointer<ui::ChildWindow> w;
            GrigliaCodici* g = pronta(finestra, w, 0, GrigliaCodici::colCogUte);
            ASSERT_TRUE(g);
            clic(g, 0, GrigliaCodici::colCogUte);
            IntervalloDoppioClic intervallo;
            digita(g, t.testo.left(t.primaDellaFine));
            if (t.primaDellaFine < t.testo.size()) {
                ASSERT_TRUE(intervallo.trascorso());
                digita(g, t.testo.mid(t.primaDellaFine));
            }
            ASSERT_TRUE(cellaAperta(g));
            EXPECT_EQ(cellaAperta(g)->text(), t.testo);
            ASSERT_TRUE(intervallo.trascorso());  // the interval's end takes nothing from the cell
            ASSERT_TRUE(cellaAperta(g));
            EXPECT_EQ(cellaAperta(g)->text(), t.testo);

            QTest::keyClick(g->window()->windowHandle(), Qt::Key_Return);
            QCoreApplication::processEvents();  // the cell hands its text over from the event loop
            EXPECT_EQ(cella(g, 0, GrigliaCodici::colCogUte), t.testo);
            finestra.salva(w);
            EXPECT_FALSE(w && w->isLoaded());
            EXPECT_EQ(LeggiCodici(dati.archivi(finestra.archivio())).at(0).cog, t.testo);
            ScaricaTutte();
        }
    }
}

// A click alone on a selected cell, no key and no second click after it: once the double-click
// interval has passed, the cell opens for typing, and what is typed replaces its text and is saved.
TEST_F(TastiDopoClic, AClickAloneOnTheSelectedCellOpensItOnceTheDoubleClickIntervalHasPassed)
{
    constexpr int AttesaMassima = 10000;  // far beyond the interval: the test goes on as the cell opens
    for (const Finestra& finestra : finestre()) {
        SCOPED_TRACE(finestra.nome);
        QPointer<ui::ChildWindow> w;
        GrigliaCodici* g = pronta(finestra, w, 0, GrigliaCodici::colNote);
        ASSERT_TRUE(g);
        clic(g, 0, GrigliaCodici::colNote);
        ASSERT_TRUE(QTest::qWaitFor([g] { return cellaAperta(g) != nullptr; }, AttesaMassima)) << "the cell never opened";
        digita(g, "Cancello");
        QTest::keyClick(g->window()->windowHandle(), Qt::Key_Return);
        QCoreApplication::processEvents();  // the cell hands its text over from the event loop
        EXPECT_EQ(cella(g, 0, GrigliaCodici::colNote), QStringLiteral("Cancello"));
        finestra.salva(w);
        EXPECT_EQ(LeggiCodici(dati.archivi(finestra.archivio())).at(0).note, QStringLiteral("Cancello"));
        ScaricaTutte();
    }
}

// A double click on a selected cell as the system delivers it (press, release, press, double
// click, release): a channel switches, a free location opens the single-code dialog, and no cell
// editor opens behind either when the interval runs out.
TEST_F(TastiDopoClic, ADoubleClickOnTheSelectedCellKeepsItsMeaning)
{
    for (const Finestra& finestra : finestre()) {
        if (!finestra.doppioClicAgisce)
            continue;
        SCOPED_TRACE(finestra.nome);
        QPointer<ui::ChildWindow> w;
        GrigliaCodici* g = pronta(finestra, w, 0, GrigliaCodici::colChB);
        ASSERT_TRUE(g);
        doppioClic(g, 0, GrigliaCodici::colChB);
        EXPECT_EQ(cella(g, 0, GrigliaCodici::colChB), QStringLiteral("X"));

        clic(g, 0, GrigliaCodici::colCogUte);
        doppioClic(g, 0, GrigliaCodici::colCogUte);  // a coded row's surname: nothing
        IntervalloDoppioClic intervallo;
        ASSERT_TRUE(intervallo.trascorso());
        EXPECT_FALSE(cellaAperta(g));

        clic(g, 2, GrigliaCodici::colCogUte);
        doppioClic(g, 2, GrigliaCodici::colCogUte);  // a free location's
        IntervalloDoppioClic ancora;
        ASSERT_TRUE(ancora.trascorso());
        QPointer<frmMemCod> dialogo = aperta<frmMemCod>();
        ASSERT_TRUE(dialogo);
        EXPECT_EQ(dialogo->LocMem, 3);
        EXPECT_FALSE(cellaAperta(g));
        dialogo->closeBox();
        ScaricaTutte();
    }
}
