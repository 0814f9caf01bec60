#include "core/frmLingua.h"

#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/FinestraPrincipale.h"
#include "core/Setup.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The language is taken also when Setup.ini cannot store it: it then lasts until the program ends,
// and the box says so. It is taken first, so that a box about storing it speaks it, as the main
// window does after it (Italian at the first start, which stores Italian before the user chooses).
void scriviLingua(int16_t lingua)
{
    ScegliLingua(lingua);
    ui::Protetto([&] { ScriviSetup(QStringLiteral("LINGUA"), QStringLiteral("LINGUA=%1").arg(lingua)); },
                 msgImpostazioniMemorizzateConErrore, msgLinguaNonMemorizzata, ui::Icon::Exclamation);
    if (FinestraPrincipale* principale = FinestraPrincipale::istanza())
        principale->CaptionMain();
}

}  // namespace

frmLingua::frmLingua()
{
    setSizeTwips(2235, 3180);
    setFixedBorder(true);
    setMovable(false);
    lblLingua = ui::AtTwips(new QLabel(this), 120, 120, 1935, 375);
    const struct { int top, width; const char* nome; } opzioni[] = {
        {600, 1575, "Italiano"}, {1080, 1575, "English"}, {1560, 1455, "Français"}, {2040, 1455, "Deutsch"}};
    for (size_t i = 0; i < optLingua.size(); ++i)
        optLingua[i] = ui::AtTwips(new QRadioButton(QString::fromUtf8(opzioni[i].nome), this), 120, opzioni[i].top,
                                   opzioni[i].width, 375);
    cmdOk = ui::AtTwips(new QPushButton(this), 0, 2640, 855, 495);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 960, 2640, 1215, 495);
    connect(cmdOk, &QPushButton::clicked, this, &frmLingua::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmLingua::Form_Load()
{
    place(ui::AtFractions(ui::HostArea(), windowSize(), 3, 4));
    int16_t memorizzata = 0;
    try {
        memorizzata = LinguaMemorizzata();
    } catch (const std::exception&) {
        // No Setup.ini: as at the first run.
    }
    PrimoAvvio = memorizzata < 1;
    if (PrimoAvvio) {
        cmdAnnulla->hide();
        optLingua[0]->setChecked(true);
        scriviLingua(1);
    } else {
        optLingua[memorizzata - 1]->setChecked(true);
    }
    setWindowTitle(capLingua);
    lblLingua->setText(capScegliLingua);
    cmdOk->setText(capOk);
    cmdAnnulla->setText(capAnnulla);
}

void frmLingua::cmdOk_Click()
{
    int16_t indice = 0;
    for (size_t i = 0; i < optLingua.size(); ++i) {
        if (optLingua[i]->isChecked()) {
            indice = static_cast<int16_t>(i);
            break;
        }
    }
    scriviLingua(indice + 1);
    Unload();
}

void frmLingua::Form_Unload(ui::CloseReason reason)
{
    // When the program is closing there is no port to open.
    if (PrimoAvvio && reason != ui::CloseReason::MainWindowClosing && CaricaComunicazione)
        CaricaComunicazione();
}
