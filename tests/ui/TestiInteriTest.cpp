// Every window, in each of the four languages, inside the main window's area as the user sees it
// at 96 dpi: no control lies outside its window's client area, and no text is cut (a label's,
// a check box's, a button's caption, a group box's title, a grid heading) or hidden under
// another control.
#include "archive/frmCampObbl.h"
#include "archive/frmDownLoad.h"
#include "archive/frmLstInstall.h"
#include "codelist/frmFileCommenti.h"
#include "codes/frmAddCod.h"
#include "codes/frmElimCod.h"
#include "codes/frmImpCod.h"
#include "codes/frmMemCod.h"
#include "codes/frmOldTx.h"
#include "codes/frmVisualComp.h"
#include "core/frmInfo.h"
#include "core/frmInsPass.h"
#include "core/frmLingua.h"
#include "core/frmPassProg.h"
#include "installers/frmLstMan.h"
#include "installers/frmMessage.h"
#include "installers/frmManutenzione.h"
#include "link/frmImpCom.h"
#include "link/frmPIN.h"
#include "link/frmPinStrip.h"
#include "link/frmProgress.h"
#include "link/PinDigest.h"
#include "tests/archive/ArchivioInstallazioni.h"
#include "tests/support/TestiInteri.h"
#include "tests/transfer/MemoriaFixture.h"
#include "transfer/frmDifferenze.h"
#include "transfer/frmImpData.h"
#include "transmitters/frmChiaveVirt.h"
#include "transmitters/frmLabelVirt.h"
#include "transmitters/frmCreaTx.h"
#include "transmitters/frmMessVirt.h"
#include "view/frmRicCodSost.h"
#include "view/frmRicCodice.h"
#include "view/frmRicGlb.h"
#include "view/frmVisRic.h"
#include "view/frmVisual.h"

#include <QDir>
#include <QMdiArea>
#include <QLabel>
#include <QMdiSubWindow>
#include <functional>

namespace {

const QList<Loc> Codici{{1001, true, false, false, false, 9}, {0}, {123456789, false, true, true, false, 4}};

class TestiInteri : public MemoriaChiaveTest, public ::testing::WithParamInterface<int16_t> {
protected:
    void SetUp() override
    {
        MemoriaChiaveTest::SetUp();
        Lingua = GetParam();
        ImpostaLingua(Lingua);
        area = new QMdiArea;
        area->resize(1000, 720);
        area->show();
        ui::SetMdiArea(area);
    }
    void TearDown() override
    {
        for (QMdiSubWindow* sotto : area->subWindowList())
            if (auto* f = qobject_cast<ui::ChildWindow*>(sotto->widget()); f && f->isLoaded())
                f->Unload();
        MemoriaChiaveTest::TearDown();
        ui::SetMdiArea(nullptr);
        delete area;
        ImpostaLingua(1);
        Lingua = 1;
    }

    // Shows the window, lets it lay out and lists what is cut in it, then closes it.
    QStringList guarda(ui::ChildWindow* finestra, bool chiudi = true)
    {
        if (!finestra->isVisible())
            finestra->Show();
        QCoreApplication::processEvents();
        QStringList visti = TestiTagliati(finestra);
        SalvaFoto(finestra);
        Lingua = GetParam();  // the language window, once shown, sets its own
        ImpostaLingua(Lingua);
        for (QString& t : visti)
            t.prepend(QString::fromLatin1(finestra->metaObject()->className()) + QStringLiteral(": "));
        if (chiudi)
            finestra->Unload();
        return visti;
    }

    // With QUORIX_SCREENSHOTS naming a folder, each window's picture goes there for people to look at.
    void SalvaFoto(QWidget* finestra) const
    {
        const QString cartella = qEnvironmentVariable("QUORIX_SCREENSHOTS");
        if (cartella.isEmpty())
            return;
        QDir().mkpath(cartella);
        const QString nome = QString::fromLatin1(finestra->metaObject()->className());
        EXPECT_TRUE(finestra->grab().save(cartella + QStringLiteral("/%1-%2.png").arg(nome).arg(GetParam())));
    }

    QMdiArea* area = nullptr;
};

}  // namespace

TEST_P(TestiInteri, NoWindowHasAControlOutsideItOrACutText)
{
    archivio(7, Codici);
    memoria(Codici, 7);
    frmDatiPalm* memoria = apri();
    ASSERT_TRUE(memoria->dbgrdDati->model());
    QStringList visti = guarda(memoria, false);

    std::shared_ptr<dao::Database> lista = dao::Database::open(copia());
    const std::unique_ptr<dao::Recordset> indice =
        lista->openRecordset(QStringLiteral("SELECT * FROM Codici ORDER BY LocMem"), {}, dao::RecordsetType::Snapshot);
    const std::function<ui::ChildWindow*()> finestre[] = {
        [] { return new frmInfo; },
        [] { return new frmInsPass; },
        [] { return new frmLingua; },
        [] { return new frmPassProg; },
        [] { frmImpCom::Mostra(); return frmImpCom::Aperta(); },
        [] { auto* w = new frmPIN; w->PINPalm = CalcolaPin(4321); return w; },
        [] { auto* w = new frmPinStrip; w->ID = 7; w->Strip = QStringLiteral("141101050101FFFF"); return w; },
        [] { return new frmProgress; },
        [] { return new frmOldTx; },
        [this] { auto* w = new frmAddCod; w->MaxCod = 1000; w->TipoMem = 2; w->FileName = copia(); return w; },
        [this] { auto* w = new frmElimCod; w->FileName = copia(); w->MemType = 2; return w; },
        [this] { auto* w = new frmMemCod; w->TipoMem = 2; w->LocMem = 2; w->FileName = copia(); return w; },
        [] { auto* w = new frmImpCod; w->IdScar = 7; w->TipoMem = 2; return w; },
        [&indice] {
            auto* w = new frmVisualComp;
            w->ID = 7;
            w->Nome = QStringLiteral("Impianto 7");
            w->Indice = indice.get();
            return w;
        },
        [] { return new frmCampObbl; },
        [] { return new frmLstInstall; },
        [] {
            auto* w = new frmDownLoad;  // its frame only: the memory window holds the working copy
            w->ID = 7;
            w->MemType = 2;
            w->Load();
            w->tmrShow.setEnabled(false);
            return w;
        },
        [] { auto* w = new frmElimInst; w->NumId = 7; return w; },
        [] { auto* w = new frmDatiInst; DatiDiProva(*w, 7); return w; },
        [this] {
            QFile commenti(dati.archivi(QStringLiteral("Dati7.txt")));
            EXPECT_TRUE(commenti.open(QIODevice::WriteOnly));
            auto* w = new frmFileCommenti;
            w->ID = 7;
            return w;
        },
        [] { frmManutenzione::Mostra(); return frmManutenzione::Aperta(); },
        [] { frmLstMan* w = frmLstMan::Mostra(); w->tmrLoad.fire(); return w; },
        [] { return new frmMessage; },  // the details folded
        [] { auto* w = new frmMessage; w->Show(); w->cmdDettagli->click(); return w; },
        [] { return new frmRicCodice; },
        [] { return new frmRicCodSost; },
        [] { return new frmRicGlb; },
        [] {
            AggiornaLstInstall();  // the archive as start-up brings it up to date: RICERCA
            DbInstall->execute(QStringLiteral("INSERT INTO RICERCA (ID) VALUES (7)"));
            auto* w = new frmVisRic;
            w->CodicePos = QStringLiteral("123456789");
            w->Load();
            w->tmrLoad.fire();
            return w;
        },
        [this] { chiave.plug(sim::VirtualKey::fresh(8, 1, 10)); frmChiaveVirt::ApriDaMenu(); return frmChiaveVirt::Istanza(); },
        [] { auto* w = new frmLabelVirt; w->setPrimo(true); return w; },
        [] { return new frmImpData; },
        [] {
            auto* w = new frmCreaTx;  // its longest step text and its hint, the dialogue not started
            w->Load();
            w->tmrLoad.setEnabled(false);
            w->lblmsgProg->setText(msgCollegareChiaveTx);
            w->lblAnn->setText(msgAnnullaConEsc);
            return w;
        },
        [] {
            auto* w = new frmDifferenze;
            w->Load();
            w->NumLocSame = 1;
            w->DimensioniMostrate();
            return w;
        },
    };
    for (const auto& crea : finestre)
        visti << guarda(crea());
    frmMessVirt::Mostra(memoria);
    if (frmMessVirt* avviso = frmMessVirt::Aperto())
        visti << guarda(avviso, false);
    frmMessVirt::Chiudi();
    lista->close();
    memoria->closeBox();  // its working copy goes: the view makes its own
    auto* vista = new frmVisual;
    vista->ID = 7;
    vista->Show();
    vista->tmrLoad.fire();
    visti << guarda(vista);
    EXPECT_EQ(visti, QStringList()) << "language " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(QuattroLingue, TestiInteri, ::testing::Values(int16_t(1), int16_t(2), int16_t(3), int16_t(4)));

// Pictures of the memory window, the maintenance settings and the add-codes dialog inside the main
// window's area, saved beside the build (build/screenshots) for people to look at. Run under Xvfb
// with QT_QPA_PLATFORM=xcb to see them as on a desktop at 96 dpi.
TEST_P(TestiInteri, PicturesOfThreeWindowsInTheArea)
{
    const QString cartella = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(cartella);
    const char* lingue[] = {"italiano", "english", "francais", "deutsch"};
    const QString lingua = QString::fromLatin1(lingue[GetParam() - 1]);
    const auto fotografa = [&](const QString& nome) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(area->grab().save(cartella + QStringLiteral("/%1-%2.png").arg(nome, lingua)));
    };
    archivio(7, Codici);
    memoria(Codici, 7);
    frmDatiPalm* memoria = apri();
    fotografa(QStringLiteral("memory"));
    frmManutenzione::Mostra();
    fotografa(QStringLiteral("maintenance"));
    frmManutenzione::Aperta()->Unload();
    auto* aggiunta = new frmAddCod;
    aggiunta->MaxCod = 1000;
    aggiunta->TipoMem = 2;
    aggiunta->FileName = copia();
    aggiunta->Show();
    aggiunta->place(QPoint(memoria->windowRect().left() + 40, memoria->windowRect().top() + 60));
    fotografa(QStringLiteral("addcodes"));
    aggiunta->Unload();
}
