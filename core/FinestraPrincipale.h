#pragma once
// What the windows below the main window may use of it: its menus and entries (a window that keeps
// an operation from starting twice disables and enables them) and its captions. The main window
// is the one implementation; it registers itself while it exists.
#include <QPointer>

class QAction;
class QMenu;

class FinestraPrincipale {
public:
    // The main window while it exists, else nullptr.
    static FinestraPrincipale* istanza();

    // Title and menu captions from the language table.
    virtual void CaptionMain() = 0;

    QMenu* mnuFile = nullptr;
    QAction* mnuImpStampa = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuInstall = nullptr;
    QAction* mnuLstInstall = nullptr;
    QAction* mnuLstMan = nullptr;
    QAction* mnuRicCodice = nullptr;
    QAction* mnuRicCodSost = nullptr;
    QAction* mnuRicAvanzata = nullptr;
    QAction* mnuBackup = nullptr;
    QMenu* mnuDatiPalm = nullptr;
    QAction* mnuColPalm = nullptr;
    QAction* mnuChiaveVirt = nullptr;
    QMenu* mnuStrumenti = nullptr;
    QAction* mnuCampObbl = nullptr;
    QAction* mnuImpSer = nullptr;
    QAction* mnuManut = nullptr;
    QAction* mnuLstUMan = nullptr;
    QAction* mnuLingua = nullptr;
    QAction* mnuAb_DiPass = nullptr;
    QAction* mnuAbPassDb = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuIstrPgm = nullptr;
    QAction* mnuIstrSof = nullptr;
    QAction* mnuAbout = nullptr;

protected:
    FinestraPrincipale();
    virtual ~FinestraPrincipale();
    FinestraPrincipale(const FinestraPrincipale&) = delete;
    FinestraPrincipale& operator=(const FinestraPrincipale&) = delete;
};
