#pragma once
// Layout of a receiver memory (24LC16 / 24LC64) and the codecs between its bytes, always handled
// as upper-case hexadecimal text, and the program's values.
#include <QString>
#include <cstdint>

// Memory types as the programmer reports them.
constexpr int16_t Mem24LC16 = 1;
constexpr int16_t Mem24LC64 = 2;

// Locations of a memory type (0 for anything else).
int16_t CapacitaLocazioni(int16_t TipoMem);

// Fixed addresses of the header.
inline const QString IndTestata = QStringLiteral("0000");      // NumLoc, NumCod, strip digits 1-4
inline const QString IndTestata2 = QStringLiteral("0006");     // strip digits 5-16
inline const QString IndTastiRx = QStringLiteral("000A");      // receiver-keys mark
inline const QString IndNumeroInst = QStringLiteral("0010");   // installation number
inline const QString IndPin = QStringLiteral("0020");          // PIN digest, first block
inline const QString IndPin2 = QStringLiteral("0026");         // PIN digest, second block

// Receiver-keys mark: the receiver's own keys disabled / enabled.
inline const QString MarcaTastiRxDisabilitati = QStringLiteral("FFFFFFFFA55A");
inline const QString MarcaTastiRxAbilitati = QStringLiteral("FFFFFFFFFFFF");

// 4 digits of a 16-bit value (two's complement: -1 gives FFFF).
QString Int2Hex4(int16_t x);
// 8 digits of a 32-bit value, most significant first.
QString Long2Hex8(int32_t x);

// Address (4 digits) of the slot of location loc, and back.
QString Loc2Ind(int32_t loc);
int32_t Ind2Loc(const QString& addr);

// The 12 digits of a location record, and back. A channel counts as set only when true.
QString CreaRecordLoc(int32_t code, bool chA, bool chB, bool chC, bool chD, int32_t contatore,
                      int16_t TipoMem);
void LeggiRecordLoc(const QString& rec, int32_t& code, bool& chA, bool& chB, bool& chC, bool& chD,
                    int32_t& contatore, int16_t TipoMem);

// The code word (8 digits, least significant byte first) with the channels as a mask, and back.
QString CodCanali2Hex(int32_t code, bool chA, bool chB, bool chC, bool chD);
void Hex2CodCanali(const QString& hex8, int32_t& code, bool& chA, bool& chB, bool& chC, bool& chD);
