// The main window closing while the printing notice is up over a window with a change: the window
// asks whether to keep its change, the user takes a while, and meanwhile the notice's time runs
// out and it goes. The close walks on over the windows still there, whatever the answer; and a
// window that agreed to go keeps its working copy until every window has agreed.
#include "tests/app/FinestreInstallazione.h"

#include "codelist/GrigliaCodici.h"
#include "installers/frmLstMan.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MsgBoxScript.h"
#include "reports/frmStampaInCorso.h"
#include "tests/transfer/CodiciFixture.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <functional>

namespace {

using ui::Answer;

// A window with no change of its own whose user says No to the close (one asked after the others).
class FinestraCheRifiuta : public ui::ChildWindow {
protected:
    bool Form_QueryUnload(ui::CloseReason reason) override { return reason != ui::CloseReason::MainWindowClosing; }
};

// "ROSSI" typed over the surname of a window's first code row, as the user does: F2, text, Enter.
void scriviCognome(GrigliaCodici* griglia)
{
    griglia->setFocus();
    griglia->setCurrentIndex(griglia->model()->index(0, GrigliaCodici::colCogUte));
    QTest::keyClick(griglia, Qt::Key_F2);
    auto* cella = griglia->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(cella);
    cella->selectAll();
    QTest::keyClicks(cella, "ROSSI");
    QTest::keyClick(cella, Qt::Key_Return);
    QCoreApplication::processEvents();  // the cell hands its text over from the event loop
}

class AvvisoSottoDomanda : public FinestreInstallazioneTest {
protected:
    // A window with its opening done and a change typed in its grid.
    template <class F>
    F* conCambiamento(ui::ChildWindow* aperta)
    {
        auto* f = qobject_cast<F*>(aperta);
        if (!f || !QTest::qWaitFor([&] { return f->takesInput(); }))
            return nullptr;
        scriviCognome(f->dbgrdDati);
        return f;
    }
    QString archivio7() const { return dati.archivi(NomeDatiInstallazione(7)); }
    static int cognomiRossi(const QString& file)
    {
        return dao::Database::open(file)->scalar("SELECT count(*) FROM Codici WHERE CogUte = 'ROSSI'").toInt();
    }
};

struct Finestra {
    const char* nome;
    std::function<ui::ChildWindow*()> apri;  // opened, with a change
    QString domanda;
    Answer lasciaAndare;  // the answer that lets the window go without saving
    const char* copia;    // its working copy, in Archivi
};

}  // namespace

// Each close question, each answer, with the notice going under the question; and the answer that
// lets the window go, followed by a window that refuses: nothing is dropped before every window agreed.
TEST_F(AvvisoSottoDomanda, TheNoticeGoingUnderACloseQuestionLeavesTheCloseWhole)
{
    const Finestra finestre[] = {
        {"view", [this] { return conCambiamento<frmVisual>(dallaLista(&frmLstInstall::cmdVisual)); },
         msgSalvareCambiamenti, Answer::No, "Dati.$$$"},
        {"installation editor",
         [this] { return conCambiamento<frmDownLoad>(dallaLista(&frmLstInstall::cmdDownLoad)); },
         msgAnnullaCambiamenti, Answer::Yes, "Dati.$$$"},
        {"installers' list",
         [this] {
             ScriviCodici(dati.archivi("DatiMan.pgm"), RigheSemplici(3));
             frmLstMan* lista = frmLstMan::Mostra();
             lista->tmrLoad.fire();
             return conCambiamento<frmLstMan>(lista);
         },
         msgAnnullaCambiamenti, Answer::Yes, "DatiMan.$$$"},
        {"memory window", [this] { return conCambiamento<frmDatiPalm>(apri()); },
         msgAnnullaCambiamenti, Answer::Yes, "Dati.$$$"},
    };
    for (const Finestra& finestra : finestre) {
        const bool salvaSi = finestra.domanda == msgSalvareCambiamenti;
        std::vector<Answer> risposte = {Answer::Yes, Answer::No};
        if (salvaSi)
            risposte.push_back(Answer::Cancel);
        for (const Answer risposta : risposte) {
            for (const bool poiRifiuta : {false, true}) {
                if (poiRifiuta && risposta != finestra.lasciaAndare)
                    continue;
                SCOPED_TRACE(std::string(finestra.nome) + ", answer " + std::to_string(int(risposta)) +
                             (poiRifiuta ? ", then a window refuses" : ""));
                const int rossiPrima = cognomiRossi(archivio7());
                QPointer<ui::ChildWindow> w = finestra.apri();
                ASSERT_TRUE(w);
                frmStampaInCorso::Mostra(*w);
                QPointer<frmStampaInCorso> avviso = frmStampaInCorso::Aperto();
                ASSERT_TRUE(avviso);
                if (poiRifiuta)
                    (new FinestraCheRifiuta)->Show();
                {
                    ui::MsgBoxScript boxes;
                    boxes.expect(risposta, finestra.domanda).whileOpen([] {
                        frmStampaInCorso::Chiudi();  // its printing window's timer, while the user reads
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    });
                    const bool chiude = !poiRifiuta && risposta != Answer::Cancel && (salvaSi || risposta == Answer::Yes);
                    EXPECT_EQ(ui::ChildWindow::UnloadAllChildren(), chiude);
                    EXPECT_FALSE(avviso);
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    EXPECT_EQ(!w, chiude);
                    EXPECT_EQ(QFileInfo::exists(dati.archivi(finestra.copia)), !chiude)
                        << "the working copy goes with the window, and only then";
                }
                EXPECT_EQ(cognomiRossi(archivio7()), salvaSi && risposta == Answer::Yes ? 1 : rossiPrima);
                ScaricaTutte();
            }
        }
    }
}
