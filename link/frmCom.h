#pragma once
// The hidden transport window: it owns the programmer's serial port, opens it 10 ms after it is
// loaded, and makes every exchange with the programmer. The one instance is `Comunicazione`. It is
// never shown, so it needs no widget: it is the port and its start-up timer.
#include "platform/comm/SerialControl.h"
#include "platform/ui/Timer.h"

#include <QString>
#include <QObject>

// What the installation-number query found.
enum class EsitoNumero {
    Letto,            // ID holds the memory's number
    Assente,          // the memory carries no number: ID = 0
    NessunaRisposta,  // no valid reply: ID = -1
    NonValido,        // a number beyond 2147483647 (first byte 80 to FE): ID = -1, and asking
                      // again gives the same answer: the caller reports it instead
};

// What the header query found.
enum class EsitoTestata {
    Letta,             // NumUte, Pointer and StripStr hold the header
    NessunaRisposta,   // NumUte = -1
    NonInizializzata,  // counts beyond the memory's capacity (FFFF: never written): NumUte = Pointer = 0
};

class frmCom : public QObject {
    Q_OBJECT
public:
    // Loads the transport window, creating `Comunicazione` on first use; the port is opened
    // 10 ms later, once the caller has returned to the event loop. A loaded window stays as it is.
    static void Carica();
    // Unloads it: the port closes until the next load.
    static void Scarica();
    // Makes start-up and the settings load and unload this window (CaricaComunicazione, ScaricaComunicazione).
    static void Collega();
    bool Caricato() const { return caricato_; }

    // One request (18 hexadecimal digits) and its reply, or "" when no acceptable reply came in
    // three tries. Blocks without processing window events. "" at once when the port is closed.
    QString InviaPac(const QString& TxStr);

    // 1 = 24LC16, 2 = 24LC64, 0 = no memory, -1 = no valid reply.
    int16_t MemoryType();
    // The installation number of the memory; DataMod is emptied when a number is read.
    EsitoNumero InfodbMod(int32_t& ID, QString& DataMod);
    // The header: NumUte = NumLoc, Pointer = NumCod, StripStr = the 16 strip digits. Counts beyond
    // the capacity of TipoMem (of the largest memory when 0) report an uninitialised header.
    EsitoTestata InfoPalm(int16_t& Pointer, int16_t& NumUte, QString& StripStr, int16_t TipoMem = 0);

    comm::SerialControl ComPalm;  // also driven directly by transmitter programming
    ui::Timer tmrAvvio;

private:
    frmCom();
    void tmrAvvio_Timer();

    bool caricato_ = false;
};
