#pragma once
// Requests to the virtual-code key plugged into the programmer (05xx, answered 0Dxx). Each
// procedure sends through the transport, tests the reply and returns a plain value; none shows a
// message or touches a database: the callers decide what a failure means.
#include <QString>
#include <cstdint>

// The label of a key that was never labelled: 16 characters of code 255.
QString EtichettaVergine();

int32_t LeggiIdKey();         // the key's ID; 0 no key; -1 no valid reply
int32_t LeggiCodInizioKey();  // first code of the range; -1 on failure
int32_t LeggiCodFineKey();    // last code of the range; -1 on failure
void LeggiContatoriKey(int32_t& primo, int32_t& secondo);  // both -1 on failure
QString LeggiEtichettaKey();  // 16 characters when every block was read; "" when block 1 failed
QString LeggiBloccoEtichetta(int16_t n);  // block 1..4; "" on failure
bool ScriviEtichettaKey(QString& etichetta);  // leaves the cleaned 16-character text in etichetta
bool ScriviBloccoEtichetta(const QString& testo, int16_t n);
QString PulisciTesto(const QString& testo);  // codes below 32 or above 126 become blanks
bool EtichettaSeKey(QString& etichetta, int32_t id);
QString StatoCodKey(int32_t codice);  // "0" free, "1" reserved, "2" programmed; "" on failure
bool UsaCodKey(int32_t codice);       // reserves the code; true when the key reports it reserved
void LogErrorKey(const QString& riga);
QString LeggiMemKey(const QString& indirizzo);   // 8 hex digits at the address; "-1" on failure
QString LeggiMemKey2(const QString& indirizzo);  // the same, for the programmed bitmap
