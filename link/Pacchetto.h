#pragma once
// Wire framing of the programmer's 9-byte packets: every byte is followed by its complement
// (b XOR FF), with no other mark or checksum. A packet is handled as 18 hexadecimal digits.
#include <QByteArray>
#include <QString>

constexpr int CifrePacchetto = 18;  // hexadecimal digits of a packet
constexpr int ByteFrame = 18;       // bytes of its wire form

// The 18 bytes of the frame of a packet given as 18 hexadecimal digits (either case).
QByteArray CodificaPac(const QString& hex);

// The two upper-case digits of the byte given in hexadecimal, XOR FF.
QString Complemento(const QString& hex2);

// The packet carried by exactly 18 received bytes, or "" when a byte and its complement disagree.
QString DecodificaPac(const QByteArray& raw);
