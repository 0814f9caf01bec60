#pragma once
// Small conversions shared by every subsystem.
#include <QString>
#include <cstdint>

class QLineEdit;

// Swaps the first two fields of a ten-character date: mm-dd-yyyy <-> dd-mm-yyyy. The rule is
// characters 4 to 6, then 1 to 3, then the last four, whatever the text holds.
QString InvertiData(const QString& s);
// The same rule, used to turn a stored date back into month-first order.
QString InvertiData2(const QString& s);

// The number that the leading characters of s spell (leading blanks skipped, then a sign, digits,
// decimals and an exponent; reading stops at the first character that cannot continue it);
// "" or a text without a leading number gives 0.
double ValoreNumerico(const QString& s);

// The digits 0 to 9 of s, in order.
QString SoloCifre(const QString& s);

// Value of a hexadecimal text (a non-hex character counts as 0, "" gives 0). A value above
// 2147483647 throws std::overflow_error, as the running 32-bit total would overflow.
int32_t Hex2Long(const QString& s);

// The same sum in double precision: exact up to 2^53, never overflowing for the lengths used.
double Hex2Dbl(const QString& s);

// "1" when x is odd (x / 2 has a fractional part), else "0".
QString BitDispari(double x);

// Today's date in words in the current language: "Domenica, 07 Marzo 2010".
QString DataEstesa();

// s without its "&" characters (a menu caption as a title).
QString TogliAmp(const QString& s);

// Removes the first non-digit from a text box, keeping the caret where the user typed; called
// from the box's change signal it removes every non-digit in turn. A null box changes nothing.
void FiltroNumerico(QLineEdit* box);

// Whether an application opens files of an extension (".pdf"): 0 and the application's
// desktop entry in value, or a non-zero code and "" when there is none.
int32_t LeggiRegistro(const QString& extension, QString& value);
