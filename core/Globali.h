#pragma once
// Program-wide state: one variable of each name, living for the whole run. AzzeraStato() puts all
// of it back as a new process has it; a test's data folder does that when it starts and ends.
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

inline constexpr std::array<int16_t, 9> CampiObblPredefiniti{1, 0, 0, 0, 0, 0, 0, 0, 0};  // only the name

inline bool AvvioCompletato = false;   // the transport window has tried a configured port
inline QString DirDati;                // the data folder, without a trailing separator
inline QString FilePass;               // DirDati + "/Archivi/Dati0.pgm"
inline int16_t Lingua = 0;             // 1 Italian, 2 English, 3 French, 4 German; 0 none chosen
inline int16_t Stampante = -1;         // current printer index, -1 none
inline std::array<int16_t, 9> CampiObbl = CampiObblPredefiniti;
inline std::shared_ptr<dao::Database> DbLstVirt;
inline std::shared_ptr<dao::Recordset> RsLstVirt;
inline std::shared_ptr<dao::Database> DbInstall;
inline QString PassDb;
inline bool PassAttiva = false;
inline QString PinSessione;
inline bool ManutScaduta = false;
inline bool PortaAperta = false;
// The hidden transport window, owned here: the link makes it (with the deleter that knows its
// type) and AzzeraStato deletes it.
inline std::unique_ptr<frmCom, void (*)(frmCom*)> Comunicazione{nullptr, nullptr};

inline const QString VersioneProgramma = QStringLiteral("4.00");

// The hidden transport window of the programmer link: loading it opens the serial port 10 ms later,
// unloading it closes the port. The programmer link sets these; unset, start-up loads nothing.
inline std::function<void()> CaricaComunicazione;
inline std::function<void()> ScaricaComunicazione;

// Closes the databases, deletes the transport window, lets go of the data folder and gives every
// variable above its start value.
void AzzeraStato();

// The data folder's lock file, which only this program's lock holds open (no copy includes it).
inline const QString FileBloccoDati = QStringLiteral("Quorix.lock");

// One program per data folder: takes the lock DirDati/Quorix.lock for the rest of the run (letting
// go of one this process took before). False when another program holds it; the lock of a program
// that was killed is taken over.
bool BloccaCartellaDati();

// Close the key list (RsLstVirt, then DbLstVirt) and the main archive DbInstall; what cannot close
// cleanly is let go all the same.
void ChiudiListaVirtuali();
void ChiudiLstInstall();

// The PIN the user let the program remember for this session ("" none).
void ImpostaPinSessione(const QString& pin);
