/*
 * The list in LinguaTesti.inc is expanded twice. The first pass defines one program-wide QString
 * per text, and the second builds a static table that pairs each name with that variable's address
 * and its four language literals. ImpostaLingua walks the table to copy one language into the
 * variables, then hands the new wording to the ui, printer and platform layers and switches Qt's
 * own translations. TestoLingua finds a variable by its address and reads the literals directly,
 * so it works before any language has been copied in.
 */
#include "core/BasLingua.h"
#include "core/Globali.h"

#include "platform/Causa.h"
#include "platform/printer/Printers.h"
#include "platform/ui/Protetto.h"
#include "platform/ui/QtTranslations.h"

// Each text starts as an empty QString; only ImpostaLingua fills it.
#define TESTO(nome, it, en, fr, de) QString nome;
#define TESTO_NO_DE(nome, it, en, fr) QString nome;
#include "core/LinguaTesti.inc"
#undef TESTO
#undef TESTO_NO_DE

QString LinguaVoce::testo(int16_t lingua) const
{
    // A language outside 1..4, or a German slot left as nullptr by TESTO_NO_DE, gives a null
    // QString, which callers tell apart from an empty text.
    if (lingua < 1 || lingua > 4 || testi[lingua - 1] == nullptr)
        return {};
    return QString::fromUtf8(testi[lingua - 1]);
}

const QList<LinguaVoce>& TabellaLingua()
{
    // Built on first use: #nome gives the entry's name as text, and &nome the address of the
    // variable defined above.
    static const QList<LinguaVoce> tabella{
#define TESTO(nome, it, en, fr, de) {#nome, &nome, {it, en, fr, de}},
#define TESTO_NO_DE(nome, it, en, fr) {#nome, &nome, {it, en, fr, nullptr}},
#include "core/LinguaTesti.inc"
#undef TESTO
#undef TESTO_NO_DE
    };
    return tabella;
}

QString TestoLingua(const QString& testo)
{
    for (const LinguaVoce& voce : TabellaLingua()) {
        // Matching is by address, not by content, so two texts with the same wording stay
        // distinct; a QString that is not a table variable is returned unchanged.
        if (voce.variabile == &testo) {
            const QString scelto = voce.testo(Lingua);
            // A null result (Lingua still 0, or German lacking the entry) falls back to Italian,
            // language 1.
            return scelto.isNull() ? voce.testo(1) : scelto;
        }
    }
    return testo;
}

void ScegliLingua(int16_t lingua)
{
    Lingua = lingua;
    ImpostaLingua(lingua);
}

void ImpostaLingua(int16_t lingua)
{
    // This check also keeps codiciQt[lingua - 1] below inside its four entries.
    if (lingua < 1 || lingua > 4)
        return;
    for (const LinguaVoce& voce : TabellaLingua()) {
        // Skipping nullptr keeps the previous language's wording for the entries German lacks.
        if (voce.testi[lingua - 1] != nullptr)
            *voce.variabile = voce.testo(lingua);
    }
    // These calls come after the loop so the other layers receive the texts already in the new
    // language.
    ui::ImpostaTestiErroreImprevisto(msgErroreImprevisto, msgErroreImprevistoIn);
    printer::ImpostaTestiRifiuto(msgStampaRifiutata, msgStampanteNonStampa);
    using platform::Causa;
    const std::pair<Causa, const QString&> cause[] = {
        {Causa::DiscoPieno, msgCausaDiscoPieno},     {Causa::Permesso, msgCausaPermesso},
        {Causa::SolaLettura, msgCausaSolaLettura},   {Causa::InUso, msgCausaInUso},
        {Causa::NonTrovato, msgCausaNonTrovato},     {Causa::Danneggiato, msgCausaDanneggiato},
        {Causa::Cartella, msgCausaCartella},         {Causa::ErroreDisco, msgCausaErroreDisco},
        {Causa::StampaNonAttiva, msgCausaStampaNonAttiva}, {Causa::NessunaStampante, msgNessunaStampante},
        {Causa::StampanteNonAccetta, msgCausaStampanteNonAccetta}, {Causa::StampanteRimossa, msgCausaStampanteRimossa},
        {Causa::DocumentoNonStampabile, msgCausaDocumentoNonStampabile},
        {Causa::DocumentoTroppoGrande, msgCausaDocumentoTroppoGrande},
        {Causa::LimiteStampe, msgCausaLimiteStampe},     {Causa::StampaOccupata, msgCausaStampaOccupata},
        {Causa::StampaAnnullata, msgCausaStampaAnnullata},
        {Causa::NessunDispositivo, msgCausaNessunDispositivo}, {Causa::ErroreDispositivo, msgCausaErroreDispositivo}};
    // Every platform cause gets its message in the new language.
    for (const auto& [causa, testo] : cause)
        platform::ImpostaTestoCausa(causa, testo);
    // Qt's standard buttons ("Yes", "Cancel", ...) follow the program's language.
    static const char* const codiciQt[] = {"it", "en", "fr", "de"};
    ui::UseQtTranslations(QString::fromLatin1(codiciQt[lingua - 1]));
}
