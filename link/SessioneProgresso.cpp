/*
 * Implements the progress session as a scope guard. The constructor takes the shared or a new
 * progress window, disables the opener, then prepares and places the window. Termina runs its work
 * at most once, either early or from the destructor: it unloads the window and restores the
 * opener. The embedded TrasferimentoInCorso keeps the operation counted as busy until destruction.
 */
#include "link/SessioneProgresso.h"

#include "link/frmProgress.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Placement.h"

#include <QLabel>
#include <QPushButton>

QPoint SessioneProgresso::SottoIlTitolo(const QRect& apritore, const QSize& progresso)
{
    return ui::BelowTopCentred(apritore, progresso, 700);
}

QPoint SessioneProgresso::AUnTerzo(const QRect& apritore, const QSize& progresso)
{
    return ui::ThirdDown(apritore, progresso);
}

SessioneProgresso::SessioneProgresso(ui::ChildWindow* apritore, const QString& titolo, Opzioni opzioni)
    : progresso_(opzioni.propria ? new frmProgress : frmProgress::Istanza()), apritore_(apritore)
{
    Q_ASSERT(!progresso_->isLoaded());  // sessions on the shared window do not nest
    if (apritore_) {
        // The opener's earlier state is kept so that Termina restores it instead of always
        // enabling it.
        apritoreAbilitato_ = apritore_->formEnabled();
        apritore_->setFormEnabled(false);
    }
    progresso_->Load();
    progresso_->setWindowTitle(titolo);
    progresso_->lblMessage->clear();
    progresso_->lblLoc->clear();
    progresso_->cmdAnnulla->setVisible(opzioni.fermabile);
    if (opzioni.fermabile)
        progresso_->Serve(&occupato_);
    if (opzioni.visibile) {
        progresso_->place(opzioni.dove(apritore_ ? apritore_->windowRect() : ui::HostArea(), progresso_->windowSize()));
        progresso_->Show();
        if (apritore_)
            progresso_->keepAbove(apritore_);
    }
}

SessioneProgresso::~SessioneProgresso() { Termina(); }

void SessioneProgresso::Termina()
{
    // attiva_ makes the destructor's call after an explicit Termina do nothing.
    if (!attiva_)
        return;
    attiva_ = false;
    // The QPointer members become null if the window or the opener was destroyed meanwhile, so
    // those steps are skipped.
    if (progresso_ && progresso_->isLoaded())
        progresso_->Unload();
    if (apritore_)
        apritore_->setFormEnabled(apritoreAbilitato_);
}

void SessioneProgresso::Titolo(const QString& titolo) { progresso_->setWindowTitle(titolo); }

void SessioneProgresso::Messaggio(const QString& testo) { progresso_->lblMessage->setText(testo); }

void SessioneProgresso::Voce(const QString& voce) { progresso_->lblLoc->setText(voce); }

void SessioneProgresso::Inizia(int voci) { progresso_->Inizia(voci); }

void SessioneProgresso::Avanza(const QString& voce) { progresso_->Avanza(voce); }

bool SessioneProgresso::Interrotta() const { return occupato_.Interrotta(); }

frmProgress& SessioneProgresso::Finestra() const { return *progresso_; }
