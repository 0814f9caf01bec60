#pragma once
// Small conversions shared by every subsystem.
#include <QString>
#include <cstdint>

// Value of a hexadecimal text (a non-hex character counts as 0, "" gives 0). A value above
// 2147483647 throws std::overflow_error, as the running 32-bit total would overflow.
int32_t Hex2Long(const QString& s);

// The same sum in double precision: exact up to 2^53, never overflowing for the lengths used.
double Hex2Dbl(const QString& s);
