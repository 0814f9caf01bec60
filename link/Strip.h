#pragma once
// Channel strips: how each of the receiver's four outputs (A to D) behaves, as 16 hexadecimal
// digits in memory order (modes of B, A, D, C; then the times of A, B, C, D; then FFFF), and the
// per-installation copy of it in Archivi/Strip<ID>.pgm (table Strip: NumCH, TpCH, TmrCH, ComCH).
#include <QString>
#include <cstdint>

inline const QString StripDefault = QStringLiteral("111101010101FFFF");

// Archivi/Strip<ID>.pgm of the data folder.
QString PercorsoStrip(int32_t id);

// Creates the database with the empty table Strip.
void CreaDbStrip(const QString& path);
// Stores mode and time of the four channels of a strip (comments untouched; four rows added when
// the table is empty).
void SalvaStrip(const QString& path, const QString& strip);
// The strip built from the table.
QString StringaStrip(const QString& path);

// One channel given as its mode digit and two time digits: mode 0 impulsive (1), 1 on/off (4),
// 2 timed (2); another digit leaves `modo` as it was. Time = the two digits as hexadecimal.
void LeggiCanale(const QString& testo, int16_t& modo, int16_t& tempo);

// The mode digit of a mode (0 → 1, 1 → 4, 2 → 2).
QChar CifraModo(int16_t modo);
// Digits 1↔2 and 3↔4 swapped: memory order (B A D C) to channel order (A B C D) and back.
QString ScambiaModi(const QString& strip);
