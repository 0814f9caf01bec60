/*
 * A fixed, unmovable window filled by one large, boxed label; its caption comes from the language
 * text on load.
 */
#include "codes/frmOldTx.h"

#include "core/BasLingua.h"

#include <QLabel>
#include <QVBoxLayout>

frmOldTx::frmOldTx()
{
    setSizeTwips(3000, 1100);
    setFixedBorder(true);
    setMovable(false);
    lblOldTx = new QLabel(this);
    lblOldTx->setAlignment(Qt::AlignCenter);
    lblOldTx->setFrameStyle(QFrame::Box | QFrame::Plain);
    QFont font = lblOldTx->font();
    font.setPointSize(18);
    lblOldTx->setFont(font);
    auto* riempie = new QVBoxLayout(this);
    // Zero margins let the label's box fill the whole window.
    riempie->setContentsMargins(0, 0, 0, 0);
    riempie->addWidget(lblOldTx);
}

void frmOldTx::Form_Load() { setWindowTitle(capCodiceSostituito); }

void frmOldTx::Form_Unload(ui::CloseReason) { Q_EMIT Chiudi(); }
