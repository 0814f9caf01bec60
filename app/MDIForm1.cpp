#include "app/MDIForm1.h"

#include "archive/frmCampObbl.h"
#include "archive/frmLstInstall.h"
#include "core/Archivi.h"
#include "app/Avvio.h"
#include "core/BasLingua.h"
#include "core/Conversioni.h"
#include "core/CopiaBackup.h"
#include "core/CopiaLavoro.h"
#include "core/Globali.h"
#include "core/Password.h"
#include "core/Setup.h"
#include "core/frmInfo.h"
#include "core/frmInsPass.h"
#include "core/frmLingua.h"
#include "core/frmPassProg.h"
#include "installers/AggiornaInstallazioni.h"
#include "installers/Manutenzione.h"
#include "installers/frmLstMan.h"
#include "installers/frmManInstall.h"
#include "installers/frmManutenzione.h"
#include "link/SessioneProgresso.h"
#include "link/Trasferimento.h"
#include "link/frmImpCom.h"
#include "platform/dao/Dao.h"
#include "platform/os/Clock.h"
#include "platform/os/Documents.h"
#include "platform/os/Files.h"
#include "platform/os/Folders.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"
#include "reports/frmImpStampa.h"
#include "transfer/frmDatiPalm.h"
#include "transmitters/RiportoTx.h"
#include "transmitters/frmChiaveVirt.h"
#include "view/frmRicCodSost.h"
#include "view/frmRicCodice.h"
#include "view/frmRicGlb.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

namespace {

// Shows a window's one default instance, making it when none is loaded.
template <class Finestra>
Finestra* mostra(QPointer<Finestra>& istanza)
{
    if (!istanza)
        istanza = new Finestra;
    istanza->Show();
    return istanza;
}

// The maintenance scans the program makes by itself (at start, after the password, at a change of
// date): one that fails (the archive held by another program past the wait) leaves the marks as
// the last scan wrote them, announces nothing, and the next scan tries again.
void VerificaManutenzioniDaSolo()
{
    IgnoraErrori(VerificaManutenzioni);
}

// The box that ends a backup copy made: its success, or what it left out (the first lines, and how
// many more: the whole list goes to the log) and a mark of an incomplete copy that could not go.
void MostraEsitoBackup(const EsitoBackup& esito)
{
    constexpr qsizetype righeMostrate = 20;  // the box stays within the screen
    if (esito.nonCopiati.isEmpty() && esito.segnoRimasto.isEmpty()) {
        ui::MsgBox(msgBackupEseguito, ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    QStringList righe{esito.nonCopiati.isEmpty() ? msgBackupEseguito : msgBackupEseguitoTranne};
    righe << esito.nonCopiati.mid(0, righeMostrate);
    if (esito.nonCopiati.size() > righeMostrate) {
        righe << msgAltriNonCopiati.arg(esito.nonCopiati.size() - righeMostrate);
        qWarning("backup copy: not copied: %s", qUtf8Printable(esito.nonCopiati.join(QStringLiteral("; "))));
    }
    if (!esito.segnoRimasto.isEmpty())
        righe << msgSegnoIncompletaRimasto.arg(esito.segnoRimasto);
    ui::MsgBox(righe.join(QStringLiteral("\r\n")), ui::Buttons::OK, ui::Icon::Exclamation);
}

}  // namespace

// Once the program is open to the user: a programmed transmitter whose carrying into the archive
// was cut off is carried (meanwhile the menus wait: the list's save would carry it too); then a
// save of the installers' list that a stop of the program cut off before the list reached every
// installation is said, with the way to carry it.
void MDIForm1::ProgrammaAperto()
{
    VerificaManutenzioniDaSolo();
    if (NotaTxPresente()) {
        TrasferimentoInCorso inCorso;
        AbilitaMenuPrincipali(false);
        ui::Protetto([] { CompletaTxInSospeso(); }, ui::Icon::Exclamation);
        AbilitaMenuPrincipali(true);
    }
    if (AggiornamentoInterrotto())
        ui::MsgBox(msgAggiornamentoManInterrotto.arg(TogliAmp(capMenuStrumenti), TogliAmp(capMenuListaManutentori),
                                                     TogliAmp(capSalva)),
                   ui::Buttons::OK, ui::Icon::Exclamation);
}

bool AnnunciaManutenzione()
{
    if (!ManutScaduta || !AvvioCompletato)
        return false;
    ManutScaduta = false;
    try {
        return LeggiSetup(QStringLiteral("NOTI")) == QLatin1String("SI");
    } catch (const std::exception&) {
        return false;  // no Setup.ini: no notice
    }
}

MDIForm1::MDIForm1()
{
    setAttribute(Qt::WA_DeleteOnClose);
    Area = new QMdiArea(this);
    setCentralWidget(Area);
    ui::SetMdiArea(Area);
    Area->viewport()->installEventFilter(this);
    creaMenu();
    connect(&tmrSplash, &ui::Timer::tick, this, &MDIForm1::tmrSplash_Timer);
    connect(&tmrDateTime, &ui::Timer::tick, this, &MDIForm1::tmrDateTime_Timer);
    connect(&AvvisoTrasferimento::Istanza(), &AvvisoTrasferimento::Cambiato, this, [this](bool attivo) {
        // While a transfer holds the link nothing else talks to the programmer.
        for (QAction* voce : {mnuColPalm, mnuChiaveVirt, mnuImpSer})
            voce->setEnabled(!attivo);
        if (!attivo && chiusuraRinviata_)
            QTimer::singleShot(0, this, &MDIForm1::ChiusuraRinviata);
    });

    // Load: the whole screen, maximised, with the background picture; the second half of the
    // start-up runs 1 ms later.
    setGeometry(ui::ScreenArea());
    ManutScaduta = false;
    sfondo_.load(os::programFolder() + QStringLiteral("/Sfondo.jpg"));
    QApplication::setWindowIcon(QIcon(os::programFolder() + QStringLiteral("/Info.png")));
    tmrSplash.setInterval(1);
    tmrSplash.setEnabled(true);
}

MDIForm1::~MDIForm1()
{
    if (ui::MdiArea() == Area)
        ui::SetMdiArea(nullptr);
}

MDIForm1* MDIForm1::istanza() { return dynamic_cast<MDIForm1*>(FinestraPrincipale::istanza()); }

frmPassProg* MDIForm1::passProg() const { return objPassProg; }

void MDIForm1::creaMenu()
{
    QMenuBar* barra = menuBar();
    mnuFile = barra->addMenu(QString());
    mnuImpStampa = mnuFile->addAction(QString(), this, &frmImpStampa::Mostra);
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(QString(), this, &MDIForm1::mnuExit_Click);

    mnuInstall = barra->addMenu(QString());
    mnuLstInstall = mnuInstall->addAction(QString(), this, [] { frmLstInstall::Mostra(); });
    mnuLstMan = mnuInstall->addAction(QString(), this, &frmManInstall::Mostra);
    mnuInstall->addSeparator();
    mnuRicCodice = mnuInstall->addAction(QString(), this, &frmRicCodice::Mostra);
    mnuRicCodSost = mnuInstall->addAction(QString(), this, &frmRicCodSost::Mostra);
    mnuRicAvanzata = mnuInstall->addAction(QString(), this, &frmRicGlb::Mostra);
    mnuInstall->addSeparator();
    mnuBackup = mnuInstall->addAction(QString(), this, &MDIForm1::mnuBackup_Click);

    mnuDatiPalm = barra->addMenu(QString());
    mnuColPalm = mnuDatiPalm->addAction(QString(), this, [] { frmDatiPalm::Mostra(); });
    mnuChiaveVirt = mnuDatiPalm->addAction(QString(), this, &frmChiaveVirt::ApriDaMenu);

    mnuStrumenti = barra->addMenu(QString());
    mnuCampObbl = mnuStrumenti->addAction(QString(), this, [] { frmCampObbl::Mostra(); });
    mnuImpSer = mnuStrumenti->addAction(QString(), this, &frmImpCom::Mostra);
    mnuStrumenti->addSeparator();
    mnuManut = mnuStrumenti->addAction(QString(), this, &frmManutenzione::Mostra);
    mnuLstUMan = mnuStrumenti->addAction(QString(), this, [] { frmLstMan::Mostra(); });
    mnuStrumenti->addSeparator();
    mnuLingua = mnuStrumenti->addAction(QString(), this, &MDIForm1::mnuLingua_Click);
    mnuStrumenti->addSeparator();
    mnuAb_DiPass = mnuStrumenti->addAction(QString(), this, &MDIForm1::mnuAb_DiPass_Click);
    mnuAbPassDb = mnuStrumenti->addAction(QString(), this, &MDIForm1::mnuAbPassDb_Click);

    mnuHelp = barra->addMenu(QString());
    mnuIstrPgm = mnuHelp->addAction(QString(), this, [this] { ApriManuale(QStringLiteral("hbk201.00.pdf")); });
    mnuIstrSof = mnuHelp->addAction(QString(), this, [this] { ApriManuale(QStringLiteral("hbk202.00.pdf")); });
    mnuHelp->addSeparator();
    mnuAbout = mnuHelp->addAction(QString(), this, &MDIForm1::mnuAbout_Click);
}

void MDIForm1::CaptionMain()
{
    setWindowTitle(capInterfacciaCom + QStringLiteral(" - V") + VersioneProgramma);
    const std::pair<QMenu*, const QString*> menu[] = {
        {mnuFile, &capMenuFile},           {mnuInstall, &capMenuInstallazioni}, {mnuDatiPalm, &capMenuDatiPalmare},
        {mnuStrumenti, &capMenuStrumenti}, {mnuHelp, &capMenuAiuto},
    };
    for (const auto& [voce, testo] : menu)
        voce->setTitle(*testo);
    const std::pair<QAction*, const QString*> voci[] = {
        {mnuImpStampa, &capMenuImpostaStampante},
        {mnuExit, &capMenuEsci},
        {mnuLstInstall, &capMenuListaInstallazioni},
        {mnuLstMan, &capMenuListaManutenzione},
        {mnuRicCodice, &capMenuRicercaCodice},
        {mnuRicCodSost, &capMenuRicercaCodSost},
        {mnuRicAvanzata, &capMenuRicercaAvanzata},
        {mnuBackup, &capMenuBackup},
        {mnuColPalm, &capMenuCollegamentoPalmare},
        {mnuChiaveVirt, &capMenuTestChiave},
        {mnuCampObbl, &capMenuCampiObbligatori},
        {mnuImpSer, &capMenuImpostazioniSeriale},
        {mnuManut, &capMenuSetupManutenzione},
        {mnuLstUMan, &capMenuListaManutentori},
        {mnuLingua, &capMenuLingua},
        {mnuAb_DiPass, PassAttiva ? &capMenuDisabilitaPassPrinc : &capMenuAbilitaPassPrinc},
        {mnuAbPassDb, PassDb.isEmpty() ? &capMenuAbilitaPassDb : &capMenuDisabilitaPassDb},
        {mnuIstrPgm, &capMenuIstruzioniPalmare},
        {mnuIstrSof, &capMenuIstruzioniSoftware},
        {mnuAbout, &capMenuInformazioni},
    };
    for (const auto& [voce, testo] : voci)
        voce->setText(*testo);
}

// ---- start-up, second half

void MDIForm1::tmrSplash_Timer()
{
    tmrSplash.setEnabled(false);
    if (Lingua < 1) {
        mostra(lingua_);  // it makes Italian the language for now and loads the transport window when it closes
    } else {
        CaptionMain();
        if (CaricaComunicazione)
            CaricaComunicazione();
    }
    avviaOrologio();
    try {
        RipristinaDaBackup(QStringLiteral("Idprog.reg"));
        if (!RipristinaDaBackup(QStringLiteral("LstInstall.pgm"))) {
            ui::MsgBox(QStringLiteral("'LstInstall.pgm': ") + msgFileNonTrovato, ui::Buttons::OK, ui::Icon::Critical);
            close();
            return;
        }
        ApriLstInstall();
        if (!QFileInfo::exists(PercorsoArchivi(QStringLiteral("Idprog.reg")))) {
            const QSet<int32_t> usati = NumeriInstallazioneUsati();
            os::putInPlaceNoted(
                [&] { ScriviIdProg(usati.isEmpty() ? 1 : *std::max_element(usati.begin(), usati.end()) + 1); });
        }
        CopiaLavoro::EliminaCopieLavoro();
    } catch (const std::exception& e) {
        // The program cannot go on without its main archive: it says why and stops.
        ui::MostraErrore(e, ui::Icon::Critical);
        close();
        return;
    }
    PassaGate();
}

void MDIForm1::avviaOrologio()
{
    Pannello1 = new QLabel(statusBar());
    Pannello1->setMinimumWidth(ui::TwipsToPx(2500));  // a longer date (German) widens it rather than being cut
    Pannello1->setText(DataEstesa());
    statusBar()->addWidget(Pannello1);
    Pannello2 = new QLabel(statusBar());
    Pannello2->setFixedWidth(ui::TwipsToPx(700));
    Pannello2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Pannello2->setText(os::clock().timeOfDay().toString(QStringLiteral("HH:mm")));
    statusBar()->addPermanentWidget(Pannello2);
    tmrDateTime.setInterval(1000);
    tmrDateTime.setEnabled(true);
}

void MDIForm1::PassaGate()
{
    const StatoPassPrinc stato = LeggiStatoPassPrinc();
    if (stato == StatoPassPrinc::Mancante || stato == StatoPassPrinc::Danneggiata) {
        ui::MsgBox(msgFileDanneggiato, ui::Buttons::OK, ui::Icon::Critical);
        close();
        return;
    }
    PassAttiva = false;
    if (stato == StatoPassPrinc::Nessuna) {
        ProgrammaAperto();
        return;
    }
    PassAttiva = true;
    mnuAb_DiPass->setText(capMenuDisabilitaPassPrinc);
    AbilitaMenuPrincipali(false);
    ApriPassProg(0, false);
}

void MDIForm1::AbilitaMenuPrincipali(bool abilita)
{
    for (QMenu* menu : {mnuFile, mnuInstall, mnuDatiPalm, mnuStrumenti, mnuHelp})
        menu->setEnabled(abilita);
}

// ---- clock

void MDIForm1::tmrDateTime_Timer()
{
    tmrDateTime.setEnabled(false);
    const QString prima = Pannello1->text();
    Pannello1->setText(DataEstesa());
    if (!prima.isEmpty() && prima != Pannello1->text())
        VerificaManutenzioniDaSolo();
    Pannello2->setText(os::clock().timeOfDay().toString(QStringLiteral("HH:mm")));
    if (AnnunciaManutenzione())
        frmManInstall::Mostra();
    tmrDateTime.setInterval(1000);
    tmrDateTime.setEnabled(true);
}

// ---- passwords

void MDIForm1::ApriPassProg(int16_t tipoPass, bool disattiva)
{
    objPassProg = new frmPassProg;
    objPassProg->TipoPass = tipoPass;
    objPassProg->DisattivaPW = disattiva;
    connect(objPassProg, &frmPassProg::Chiudi, this, [this, quale = objPassProg.data()](int16_t& Modo) {
        if (quale == objPassProg)  // only the latest prompt is heard
            objPassProg_Chiudi(Modo);
    });
    objPassProg->place(ui::ThirdDown(ui::HostArea(), objPassProg->windowSize()));
    objPassProg->Show();
}

void MDIForm1::objPassProg_Chiudi(int16_t& Modo)
{
    ui::Protetto([&] {
        switch (Modo) {
        case 1:
            AbilitaMenuPrincipali(true);
            ProgrammaAperto();
            break;
        case 2:
            close();
            break;
        case 3:
            TogliPassPrinc();
            mnuAb_DiPass->setText(capMenuAbilitaPassPrinc);
            PassAttiva = false;
            break;
        case 5:
            TogliPassDb();
            mnuAbPassDb->setText(capMenuAbilitaPassDb);
            PassDb.clear();
            break;
        default:
            break;
        }
    });
}

void MDIForm1::ApriInsPass(int16_t tipoPass)
{
    if (!insPass_)
        insPass_ = new frmInsPass;
    insPass_->TipoPass = tipoPass;  // an open dialog keeps its caption and stores this password
    insPass_->Show();
}

void MDIForm1::mnuAb_DiPass_Click()
{
    if (mnuAb_DiPass->text() == capMenuAbilitaPassPrinc) {
        ApriInsPass(0);
        return;
    }
    ApriPassProg(0, true);
}

void MDIForm1::mnuAbPassDb_Click()
{
    if (mnuAbPassDb->text() == capMenuAbilitaPassDb) {
        ApriInsPass(1);
        return;
    }
    ApriPassProg(1, true);
}

// ---- commands

void MDIForm1::mnuExit_Click()
{
    if (ChiusuraDuranteOperazione())
        return;
    if (QFileInfo(PercorsoArchivi(QStringLiteral("Dati.$$$"))).isFile()) {  // a folder left at its name holds no work
        if (ui::MsgBox(msgInfoNonSalvate, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::No)
            return;
        IgnoraErrori([] { os::removeIfPresent(PercorsoArchivi(QStringLiteral("Dati.$$$"))); });
        IgnoraErrori([] { os::removeIfPresent(PercorsoArchivi(QStringLiteral("Virtuali/Key.$$$"))); });
    }
    close();
}

void MDIForm1::mnuBackup_Click()
{
    // The copy is under way from the moment its folder is chosen: a close that comes right behind
    // the choice finds the program busy and asks, and its Yes copies nothing. That close and the
    // progress window's ANNULLA stop the copy, while it reads the data folder too.
    const TrasferimentoInCorso occupato;
    const QString cartella = ui::ChooseFolder(capCartellaBackup, os::chooserStartFolder());
    if (cartella.isEmpty() || occupato.Interrotta())
        return;
    // A large data folder takes a while: the program stays alive meanwhile, in a progress window of
    // its own (the windows already open stay usable), and the command cannot start a second copy
    // inside the first.
    mnuBackup->setEnabled(false);
    const auto riabilita = qScopeGuard([this] { mnuBackup->setEnabled(true); });
    ui::Protetto([&] {
        EsitoBackup esito;
        {
            SessioneProgresso sessione(nullptr, capMenuBackup, {.propria = true});
            sessione.Inizia(0);  // a busy bar while the data folder is read
            esito = CopiaDiBackup(
                cartella,
                [&](int fatti, int totale) {
                    if (fatti == 0)
                        sessione.Inizia(totale);
                    else
                        sessione.Avanza();
                },
                [&] {
                    QCoreApplication::processEvents();  // ANNULLA and the close are seen while the folder is read
                    return occupato.Interrotta() || sessione.Interrotta();
                });
        }
        if (esito.fatta)
            MostraEsitoBackup(esito);
    });
}

void MDIForm1::ApriManuale(const QString& nome)
{
    QString lettore;
    if (LeggiRegistro(QStringLiteral(".pdf"), lettore) != 0 || lettore.isEmpty()) {
        ui::MsgBox(msgAcrobatAssente, ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    const QString manuale = os::programFolder() + QStringLiteral("/Istruzioni/") + nome;
    if (!QFileInfo::exists(manuale)) {
        ui::MsgBox(msgFileNonTrovato, ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    if (!os::openDocument(manuale))
        ui::MsgBox(msgAcrobatAssente, ui::Buttons::OK, ui::Icon::Exclamation);
}

void MDIForm1::mnuLingua_Click() { mostra(lingua_)->setFocus(); }

void MDIForm1::mnuAbout_Click() { mostra(info_); }

// ---- closing

// A reading, a SALVA, an import (any operation in progress) is never pulled from under itself:
// closing meanwhile asks whether to stop it; Yes stops it at its next item (or lets one that
// cannot stop finish) and the program closes once it has ended, No goes on as if nothing happened.
// The close is carried out when answered or dropped with the question, never kept for later: an
// operation that ended while the question was open leaves nothing to wait for, Yes closes at once.
// True when the close is not to go on now.
bool MDIForm1::ChiusuraDuranteOperazione()
{
    if (!AvvisoTrasferimento::Istanza().Attivo())
        return false;
    if (chiusuraRinviata_)
        return true;
    if (ui::MsgBox(msgInterrompereOperazione, ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return true;
    if (!AvvisoTrasferimento::Istanza().Attivo())
        return false;
    AvvisoTrasferimento::Istanza().InterrompiTutte();
    chiusuraRinviata_ = true;
    return true;
}

// The operation has ended. Its last message may still be open (a modal box runs its own event
// loop inside the operation's code): the close waits until the program is back at rest.
void MDIForm1::ChiusuraRinviata()
{
    if (!chiusuraRinviata_ || AvvisoTrasferimento::Istanza().Attivo())
        return;  // another operation: its own end brings the close again
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(100, this, &MDIForm1::ChiusuraRinviata);
        return;
    }
    chiusuraRinviata_ = false;
    close();
}

void MDIForm1::closeEvent(QCloseEvent* event)
{
    if (ChiusuraDuranteOperazione())
        return event->ignore();
    if (!ui::ChildWindow::UnloadAllChildren())
        return event->ignore();
    MDIForm_Unload();
    event->accept();
}

void MDIForm1::MDIForm_Unload()
{
    tmrDateTime.setEnabled(false);
    tmrSplash.setEnabled(false);
    IgnoraErrori(&CopiaLavoro::EliminaCopieLavoro);
    ChiudiLstInstall();
    for (const QString& nome : {QStringLiteral("LstInstall.pgm"), QStringLiteral("Idprog.reg")})
        IgnoraErrori([&] { os::copyFile(PercorsoArchivi(nome), PercorsoDati(QStringLiteral("Backup/") + nome)); });
    ChiudiListaVirtuali();
    if (ScaricaComunicazione)
        IgnoraErrori(ScaricaComunicazione);
}

bool MDIForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Area->viewport() && event->type() == QEvent::Resize && !sfondo_.isNull())
        Area->setBackground(sfondoPer(Area->viewport()->size()));
    return QMainWindow::eventFilter(watched, event);
}

QPixmap MDIForm1::sfondoPer(QSize area) const
{
    // The picture covers the whole area; what does not fit is cut at the top and left, so that its
    // lower right part, where the drawing is, stays in view.
    const QPixmap scalato = sfondo_.scaled(area, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap fondo(area);
    QPainter p(&fondo);
    p.drawPixmap(area.width() - scalato.width(), area.height() - scalato.height(), scalato);
    return fondo;
}
