#pragma once
// Reading and writing the memory in the programmer's socket, one 6-byte block per request. A block
// that cannot be read or written after its tries is put to the caller's question (the window's
// Abort / Retry / Ignore box, DomandaConBox): Retry tries it again, the other answers give it up.
// The commands themselves show nothing and set no flag.
#include <QString>
#include <cstdint>
#include <functional>

// What to do with a block that could not be read or written after its tries.
enum class SceltaBlocco { Riprova, Ignora, Annulla };
// Asked with the error text ("... location N"); Annulla means the user wants the operation stopped.
using DomandaBlocco = std::function<SceltaBlocco(const QString& testoErrore)>;

// Writes the installation number (and 00 00 after it). Shows nothing; true when the programmer
// echoed the number back (the write took), false after an empty reply or three wrong echoes.
bool ScriviIdPalm(int32_t id);
// The block commands below return true when the block was done, false when the question gave it up.
// Writes the header: NumLoc, NumCod and the 16 strip digits. Note the order: codes first.
bool ScriviTestata(int16_t numCod, int16_t numLoc, const QString& strip, const DomandaBlocco& domanda);
// Writes location loc; a channel is on when its text is "X".
bool ScriviLoc(int32_t loc, int32_t code, const QString& chA, const QString& chB, const QString& chC,
               const QString& chD, int32_t contatore, int16_t TipoMem, const DomandaBlocco& domanda);
// Writes 6 bytes (12 digits) at a raw address (4 digits).
bool ScriviInd(const QString& addr, const QString& data, const DomandaBlocco& domanda);
// Reads location loc into rec (12 digits); rec keeps its value when the read is given up.
bool LeggiLoc(int32_t loc, QString& rec, const DomandaBlocco& domanda);
// Reads 6 bytes at a raw address into data; data keeps its value when the read is given up.
bool LeggiInd(const QString& addr, QString& data, const DomandaBlocco& domanda);
// "X" when the receiver's own keys are disabled, else "".
QString LeggiTastiRx(const DomandaBlocco& domanda);
// "X" disables the receiver's own keys, anything else enables them.
bool ScriviTastiRx(const QString& flag, const DomandaBlocco& domanda);
// The 16 digits of the PIN digest, or "" when either of its blocks was not read.
QString LeggiPinPalm(const DomandaBlocco& domanda);
