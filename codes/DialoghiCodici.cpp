#include "codes/DialoghiCodici.h"

#include "codelist/GrigliaCodici.h"
#include "codelist/ListaCodici.h"
#include "codes/frmMemCod.h"
#include "codes/frmOldTx.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"

#include <QLabel>

DialoghiCodici::DialoghiCodici(ui::ChildWindow& finestra, GrigliaCodici& griglia, ListaCodici& lista)
    : QObject(&finestra), finestra_(finestra), griglia_(griglia), lista_(lista)
{
    griglia_.ApriCodiceSingolo = [this](int16_t locMem) { ApriMemCod(locMem); };
    griglia_.ApriCodiceSostituito = [this](const QString& codiceCHG) { ApriOldTx(codiceCHG); };
}

void DialoghiCodici::ApriMemCod(int16_t locMem)
{
    objMemCod = new frmMemCod;
    objMemCod->TipoMem = lista_.TipoMem;
    objMemCod->LocMem = locMem;
    objMemCod->FileName = lista_.FileLavoro;
    connect(objMemCod, &frmMemCod::Chiudi, this, [this](int16_t& modal) {
        finestra_.setFormEnabled(true);
        if (modal != 1)
            return;
        ui::Protetto([this] { griglia_.Aggiorna(); });
    });
    objMemCod->Load();
    objMemCod->place(ui::BelowTopCentred(finestra_.windowRect(), objMemCod->windowSize()));
    objMemCod->Show();
    finestra_.setFormEnabled(false);
}

void DialoghiCodici::ApriOldTx(const QString& codiceCHG)
{
    objOldTx = new frmOldTx;
    objOldTx->Load();
    objOldTx->lblOldTx->setText(codiceCHG);
    connect(objOldTx, &frmOldTx::Chiudi, this, [this] { finestra_.setFormEnabled(true); });
    objOldTx->Show();
    const QRect f = finestra_.windowRect();
    const QSize d = objOldTx->windowSize();
    objOldTx->place({f.left() + (f.width() - d.width()) / 2, f.top() + griglia_.y() + (griglia_.height() - d.height()) / 3});
    finestra_.setFormEnabled(false);
}
