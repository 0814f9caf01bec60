#include "archive/frmCampObbl.h"

#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// Where each box stands (twips), in rows: 0; 1 and 2; 3, 4 and 5; 6 and 7; 8.
constexpr std::array<QPoint, 9> posizioneCampo{{
    {240, 240},
    {240, 720}, {2640, 720},
    {240, 1200}, {2640, 1200}, {5040, 1200},
    {240, 1680}, {2640, 1680},
    {240, 2160},
}};

// The caption of each box, upper-cased as it loads.
const std::array<const QString*, 9> testoCampo{
    &capInstallazione, &capObblIndirizzo, &capObblNumero, &capCAP,     &capCitta,
    &capObblProvincia, &capPersona,       &capTel,        &capCommenti,
};

constexpr int campoProvincia = 5;

}  // namespace

frmCampObbl::frmCampObbl()
{
    setSizeTwips(7500, 3600);
    setFixedBorder(true);
    setMovable(false);
    for (size_t i = 0; i < chckCampo.size(); ++i)
        chckCampo[i] = ui::AtTwips(new QCheckBox(this), posizioneCampo[i].x(), posizioneCampo[i].y(), 2280, 375);
    cmdOk = ui::AtTwips(new QPushButton(this), 2640, 2760, 1095, 420);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 3840, 2760, 1095, 420);
    setDefaultButton(cmdOk);
    setCancelButton(cmdAnnulla);
    connect(cmdOk, &QPushButton::clicked, this, &frmCampObbl::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { Unload(); });
}

frmCampObbl* frmCampObbl::Mostra()
{
    if (!istanza || !istanza->isLoaded())  // an unloaded window is on its way out: a new one
        istanza = new frmCampObbl;
    istanza->Show();
    istanza->setFocus();
    return istanza;
}

void frmCampObbl::Form_Load()
{
    place(ui::AtFractions(ui::HostArea(), windowSize(), 3, 4));
    setWindowTitle(capCampiObbligatori);
    for (size_t i = 0; i < chckCampo.size(); ++i) {
        chckCampo[i]->setText(testoCampo[i]->toUpper());
        chckCampo[i]->setChecked(CampiObbl[i] == 1);
    }
    chckCampo[campoProvincia]->setVisible(Lingua != 3 && Lingua != 4);
    cmdOk->setText(capOk);
    cmdAnnulla->setText(capAnnulla);
}

void frmCampObbl::cmdOk_Click()
{
    FlagsCampiObbl flags;
    for (size_t i = 0; i < chckCampo.size(); ++i)
        flags[i] = chckCampo[i]->isChecked() ? 1 : 0;
    // On an error the flags stay as the file has them; the user may try again or cancel.
    if (!ui::Protetto([&] {
        ScriviCampiObbl(flags);
    }))
        return;
    CampiObbl = flags;
    Unload();
}
