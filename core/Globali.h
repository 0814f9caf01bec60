#pragma once
// Program-wide state: one variable of each name, living for the whole run.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace dao {
class Database;
class Recordset;
}
class frmCom;

inline bool AvvioCompletato = false;   // the transport window has tried a configured port
inline QString DirDati;                // the data folder, without a trailing separator
inline QString FilePass;               // DirDati + "/Archivi/Dati0.pgm"
inline int16_t Lingua = 0;             // 1 Italian, 2 English, 3 French, 4 German; 0 none chosen
inline int16_t Stampante = -1;         // current printer index, -1 none
inline std::array<int16_t, 9> CampiObbl{1, 0, 0, 0, 0, 0, 0, 0, 0};
inline std::shared_ptr<dao::Database> DbLstVirt;
inline std::shared_ptr<dao::Recordset> RsLstVirt;
inline std::shared_ptr<dao::Database> DbInstall;
inline QString PassDb;
inline bool PassAttiva = false;
inline QString PinSessione;
inline bool Interrompi = false;
inline bool ManutScaduta = false;
inline bool PortaAperta = false;
inline frmCom* Comunicazione = nullptr;

inline const QString VersioneProgramma = QStringLiteral("4.00");

// The hidden transport window of the programmer link: loading it opens the serial port 10 ms later,
// unloading it closes the port. The programmer link sets these; unset, start-up loads nothing.
inline std::function<void()> CaricaComunicazione;
inline std::function<void()> ScaricaComunicazione;
