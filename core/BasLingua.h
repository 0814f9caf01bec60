#pragma once
// The language text table: one program-wide text per caption, message, printed word and
// day or month name, holding the current language's wording. The texts live in
// LinguaTesti.inc; ImpostaLingua copies one language into these variables.
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

#define TESTO(nome, it, en, fr, de) extern QString nome;
#define TESTO_NO_DE(nome, it, en, fr) extern QString nome;
#include "core/LinguaTesti.inc"
#undef TESTO
#undef TESTO_NO_DE

// Fills every text for `lingua` (1 Italian, 2 English, 3 French, 4 German); any other value
// changes nothing. German leaves capPv and capObblProvincia as the previous language set them.
// Qt's own texts (the standard buttons of message boxes) switch to the same language.
void ImpostaLingua(int16_t lingua);
// The language the program speaks from now on: Lingua and every text.
void ScegliLingua(int16_t lingua);

// A text of the table in the language Lingua names (Italian while none is chosen), also before
// ImpostaLingua has filled the table: the start reads files first.
QString TestoLingua(const QString& testo);

// One entry of the table, for tools and tests that walk it.
struct LinguaVoce {
    const char* nome;
    QString* variabile;                   // the program-wide text of this entry
    std::array<const char*, 4> testi;     // by language 1..4; nullptr where the language sets nothing

    // The entry's text in `lingua`; a null QString where that language sets nothing.
    QString testo(int16_t lingua) const;
};

// Every entry, in the order in which ImpostaLingua fills them.
const QList<LinguaVoce>& TabellaLingua();
