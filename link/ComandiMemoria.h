#pragma once
// Reading and writing the memory in the programmer's socket, one 6-byte block per request. A block
// that cannot be read or written after its tries asks Abort / Retry / Ignore; Abort sets Interrompi.
#include <QString>
#include <cstdint>

// Writes the installation number (and 00 00 after it). Shows nothing; true when the programmer
// echoed the number back (the write took), false after an empty reply or three wrong echoes.
bool ScriviIdPalm(int32_t id);
// The block writes below return true when the programmer echoed every block, false when the user
// gave one up (Ignore or Abort).
// Writes the header: NumLoc, NumCod and the 16 strip digits. Note the order: codes first.
bool ScriviTestata(int16_t numCod, int16_t numLoc, const QString& strip);
// Writes location loc; a channel is on when its text is "X".
bool ScriviLoc(int32_t loc, int32_t code, const QString& chA, const QString& chB, const QString& chC,
               const QString& chD, int32_t contatore, int16_t TipoMem);
// Writes 6 bytes (12 digits) at a raw address (4 digits).
bool ScriviInd(const QString& addr, const QString& data);
// Reads location loc into rec (12 digits); rec keeps its value when the read is given up.
void LeggiLoc(int32_t loc, QString& rec);
// Reads 6 bytes at a raw address into data; data keeps its value when the read is given up.
void LeggiInd(const QString& addr, QString& data);
// "X" when the receiver's own keys are disabled, else "".
QString LeggiTastiRx();
// "X" disables the receiver's own keys, anything else enables them.
bool ScriviTastiRx(const QString& flag);
// The 16 digits of the PIN digest, or "" when either of its blocks was not read.
QString LeggiPinPalm();
