#pragma once
// Marks the time a transfer with the programmer runs (the memory window's reading and writing, the
// installation editor's write, transmitter programming) or another long operation that lets window
// events run (every progress session, the key fill). Meanwhile the serial settings cannot be
// opened: they would unload the transport window, and close its port, under the transfer; and the
// main window does not close: it asks to stop the operation and closes once it has ended.
//
//   TrasferimentoInCorso trasferimento;   // for the whole of the transfer
//   connect(&AvvisoTrasferimento::Istanza(), &AvvisoTrasferimento::Cambiato, mnuImpSer, &QAction::setDisabled);
#include <QObject>

class AvvisoTrasferimento : public QObject {
    Q_OBJECT
public:
    static AvvisoTrasferimento& Istanza();
    bool Attivo() const { return attivi_ > 0; }

Q_SIGNALS:
    void Cambiato(bool attivo);

private:
    friend class TrasferimentoInCorso;
    void conta(int delta);
    int attivi_ = 0;
};

class TrasferimentoInCorso {
public:
    TrasferimentoInCorso() { AvvisoTrasferimento::Istanza().conta(+1); }
    ~TrasferimentoInCorso() { AvvisoTrasferimento::Istanza().conta(-1); }
    TrasferimentoInCorso(const TrasferimentoInCorso&) = delete;
    TrasferimentoInCorso& operator=(const TrasferimentoInCorso&) = delete;
};
