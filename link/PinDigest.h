#pragma once
// The PIN digest: the memory never holds a PIN, only an 8-byte digest of it (16 hexadecimal
// digits), which the programmer computes when the installer sets the PIN. A PIN typed here is
// turned into the same digest before any comparison.
//
// The constants below MUST be the programmer's own: with any other values a correct PIN typed in
// the program gives a digest that differs from the one read from the memory. The programmer
// simulator computes its digests with this same code, so it always agrees with the program.
#include <QString>
#include <array>
#include <cstdint>

namespace pin {
inline constexpr uint8_t PolinomioCrc = 0x07;                 // CRC-8 polynomial (MSB first, no reflection)
inline constexpr uint8_t ByteXor = 0x5A;                      // mixed into the last PIN byte
inline constexpr std::array<uint8_t, 3> Addendi{0x3C, 0xA5, 0x17};  // added to PIN bytes 1, 2, 3
inline constexpr int Passate = 8;                             // passes through the 64-bit register
}  // namespace pin

// The digest of a PIN's value (its whole part; only the low 32 bits take part).
QString CalcolaPin(double pin);

// Upper-case hexadecimal digits of the whole part of a non-negative value, most significant first.
QString Dbl2Hex(double x);

// CRC-8 of one byte with the digest's polynomial, from a register starting at 0.
uint8_t Crc8(uint8_t b);

// Shifts b left by one: the carry enters bit 0, bit 7 becomes the new carry.
void ShiftByte(uint8_t& b, uint8_t& carry);

// The same through the eight bytes of a register, least significant byte first.
void ShiftRegistro(std::array<uint8_t, 8>& registro, uint8_t& carry);

// True when a digest read from a memory means "no PIN": its last eight digits are all F. An empty
// text (a PIN block that could not be read) is not "no PIN".
bool PinAssente(const QString& digest);

// The PIN box's text as a number: its leading decimal number, 0 when it has none.
double ValorePin(const QString& testo);
