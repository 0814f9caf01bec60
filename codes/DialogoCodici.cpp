/*
 * Shared base of the code dialogs: it opens the working list, previews keys for the notice and
 * Esc, and releases the list on unload, recordsets before the database.
 */
#include "codes/DialogoCodici.h"

#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

void DialogoCodici::ApriLista()
{
    try {
        db_ = dao::Database::open(FileName);
        const QString righe = QStringLiteral("SELECT * FROM Codici ORDER BY LocMem");
        rsDati_ = db_->openRecordset(righe);
        rsLettura_ = db_->openRecordset(righe, {}, dao::RecordsetType::Snapshot);
    } catch (const dao::DaoError& e) {
        AnnullaPerErrore(ui::TestoErrore(e));
    }
}

void DialogoCodici::AnteprimaTasti(QLabel* avviso, QPushButton* annulla)
{
    avviso_ = avviso;
    annulla_ = annulla;
    connect(annulla, &QPushButton::clicked, this, [this] { chiudiCon(0); });
    // Only the children that exist at this call get the filter, so this must run after the
    // controls are built.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool DialogoCodici::eventFilter(QObject* watched, QEvent* event)
{
    // Keys without text, such as arrows or Shift, leave the notice alone; Esc is consumed after
    // clicking ANNULLA.
    if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
        avviso_->clear();
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            annulla_->click();
            return true;
        }
    }
    return ui::DialogoEsito::eventFilter(watched, event);
}

void DialogoCodici::Form_Unload(ui::CloseReason)
{
    ui::Protetto([&] {
        rsDati_.reset();
        rsLettura_.reset();
        if (db_)
            db_->close();
    });
}
