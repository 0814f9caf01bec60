#pragma once
// Marks the time a transfer with the programmer runs (the memory window's reading and writing, the
// installation editor's write, transmitter programming) or another long operation that lets window
// events run (every progress session, the key fill). Meanwhile the serial settings cannot be
// opened: they would unload the transport window, and close its port, under the transfer; and the
// main window does not close: it asks to stop the operation and closes once it has ended.
//
// Each operation has its own stop, which only a stop asked for it sets (its progress window's
// ANNULLA, an Abort to one of its blocks) or the program's close, which stops them all: an
// operation that starts never undoes a stop the user agreed to for another.
//
//   TrasferimentoInCorso trasferimento;   // for the whole of the transfer
//   for (...; !trasferimento.Interrotta(); ...) { ...; QCoreApplication::processEvents(); }
//   connect(&AvvisoTrasferimento::Istanza(), &AvvisoTrasferimento::Cambiato, mnuImpSer, &QAction::setDisabled);
#include <QObject>

class AvvisoTrasferimento : public QObject {
    Q_OBJECT
public:
    static AvvisoTrasferimento& Istanza();
    bool Attivo() const { return attivi_ > 0; }
    // The program's close answered Yes: every operation under way stops at its next item, and so
    // does one that starts before they have all ended.
    void InterrompiTutte() { tutteInterrotte_ = true; }

Q_SIGNALS:
    void Cambiato(bool attivo);

private:
    friend class TrasferimentoInCorso;
    void conta(int delta);
    int attivi_ = 0;
    bool tutteInterrotte_ = false;
};

class TrasferimentoInCorso {
public:
    TrasferimentoInCorso() { AvvisoTrasferimento::Istanza().conta(+1); }
    ~TrasferimentoInCorso() { AvvisoTrasferimento::Istanza().conta(-1); }
    TrasferimentoInCorso(const TrasferimentoInCorso&) = delete;
    TrasferimentoInCorso& operator=(const TrasferimentoInCorso&) = delete;

    // The user asked this operation to stop; nothing takes it back.
    void Interrompi() { interrotta_ = true; }
    bool Interrotta() const { return interrotta_ || AvvisoTrasferimento::Istanza().tutteInterrotte_; }

private:
    bool interrotta_ = false;
};
