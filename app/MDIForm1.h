#pragma once
// The main window: the multiple-document frame that holds every other window, with the menus, the
// status bar (long date and clock) and the start-up's second half (tmrSplash). Exit, the backup
// copy, the manuals and the about box are its own commands; the password entries open the two
// password dialogs.
#include "core/FinestraPrincipale.h"
#include "platform/ui/Timer.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <cstdint>

class QLabel;
class QMdiArea;
class frmInfo;
class frmInsPass;
class frmLingua;
class frmPassProg;

// The clock's rule for the maintenance notice: when a scan found an installation due and the
// serial start-up has finished, the due flag is cleared and the result says whether the
// maintenance list is to be shown (NOTI exactly "SI").
bool AnnunciaManutenzione();

class MDIForm1 : public QMainWindow, public FinestraPrincipale {
    Q_OBJECT
public:
    MDIForm1();
    ~MDIForm1() override;
    // The main window while it exists, else nullptr.
    static MDIForm1* istanza();

    void CaptionMain() override;

    QMdiArea* Area;
    QLabel* Pannello1 = nullptr;  // status bar: the long date (made by the start-up)
    QLabel* Pannello2 = nullptr;  // status bar: hh:mm

    ui::Timer tmrSplash{this};
    ui::Timer tmrDateTime{this};

    // The open password prompt whose result the main window hears (the latest one).
    frmPassProg* passProg() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void creaMenu();
    QPixmap sfondoPer(QSize area) const;
    void tmrSplash_Timer();
    void avviaOrologio();
    void tmrDateTime_Timer();
    void PassaGate();
    bool ChiusuraDuranteOperazione();
    void ChiusuraRinviata();
    void MDIForm_Unload();

    void mnuExit_Click();
    void mnuBackup_Click();
    void mnuLingua_Click();
    void mnuAb_DiPass_Click();
    void mnuAbPassDb_Click();
    void mnuAbout_Click();
    void ApriManuale(const QString& nome);

    void ApriInsPass(int16_t tipoPass);
    void ApriPassProg(int16_t tipoPass, bool disattiva);
    void objPassProg_Chiudi(int16_t& Modo);
    void AbilitaMenuPrincipali(bool abilita);
    void ProgrammaAperto();

    QPointer<frmPassProg> objPassProg;
    QPointer<frmInsPass> insPass_;
    QPointer<frmLingua> lingua_;
    QPointer<frmInfo> info_;
    QPixmap sfondo_;
    bool chiusuraRinviata_ = false;  // the user asked to close while an operation ran: close at its end
};
