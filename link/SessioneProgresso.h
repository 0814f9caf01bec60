#pragma once
// One long operation (reading or writing a memory, the conversion, the imports, the key databases,
// the compaction) in the shared progress window. While the session lives the window stands placed
// and captioned over its opener (and stays over it when the opener is brought to the front), the
// opener is disabled and the operation counts as a transfer in
// progress (so the main window does not close under it); on every way out (the end, an error
// return, an exception) the window is unloaded and the opener enabled again (left disabled when it
// was so before the session).
//
//   SessioneProgresso sessione(this, capLetturaCodici);
//   sessione.Inizia(NumLoc);
//   for (int n = 1; n <= NumLoc && !sessione.Interrotta(); ++n) {
//       ...
//       sessione.Avanza(capLocazioneN + QString::number(n));
//   }
//
// Each session is an operation with a stop of its own: ANNULLA answered Yes, an Abort answer to a
// block's question (in a stoppable session) or the main window's closing set it, and the operation
// looks at it after each item. A stop asked before the session began is not the session's. Sessions do not nest: they share one window,
// unless a session asks for a window of its own (the export, which leaves the other windows usable).
#include "link/Trasferimento.h"

#include <QPointer>
#include <QRect>
#include <QString>

class frmProgress;
namespace ui {
class ChildWindow;
}

class SessioneProgresso {
public:
    // Where the window stands, from the opener's rectangle (the host area without an opener).
    using Collocazione = QPoint (*)(const QRect& apritore, const QSize& progresso);
    static QPoint SottoIlTitolo(const QRect& apritore, const QSize& progresso);  // centred, 700 twips down
    static QPoint AUnTerzo(const QRect& apritore, const QSize& progresso);       // a third down

    struct Opzioni {
        bool fermabile = true;  // false: ANNULLA is hidden; only the main window's closing stops it
        bool visibile = true;   // false: the operation has no item to show; the window stays away
        Collocazione dove = SottoIlTitolo;
        bool propria = false;   // true: a new window made for this session, not the shared one
    };

    SessioneProgresso(ui::ChildWindow* apritore, const QString& titolo, Opzioni opzioni);
    SessioneProgresso(ui::ChildWindow* apritore, const QString& titolo) : SessioneProgresso(apritore, titolo, Opzioni{}) {}
    ~SessioneProgresso();
    SessioneProgresso(const SessioneProgresso&) = delete;
    SessioneProgresso& operator=(const SessioneProgresso&) = delete;

    void Titolo(const QString& titolo);
    void Messaggio(const QString& testo);  // the line above the bar
    void Voce(const QString& voce);        // the item being worked on, before it is done
    void Inizia(int voci);                 // the bar from 0 to voci, at 0
    void Avanza(const QString& voce = {}); // one item done; window events run
    bool Interrotta() const;               // the user asked to stop
    // Ends the session before its scope does: the window goes and the opener is as it was; the
    // operation stays busy until the session's scope ends (its closing messages belong to it).
    void Termina();
    // The window itself, for an operation that writes its own figures into it.
    frmProgress& Finestra() const;

private:
    QPointer<frmProgress> progresso_;
    QPointer<ui::ChildWindow> apritore_;
    bool apritoreAbilitato_ = true;
    bool attiva_ = true;
    TrasferimentoInCorso occupato_;
};
