#pragma once
// What the dialogs that change a code list in a working copy share: the list FileName opened when
// they load (a dynaset to write through and a snapshot to test against, both in LocMem order),
// Chiudi(Modal) raised once (0 for ANNULLA, Esc and the close box; nothing when the program
// unloads them otherwise), and the key preview by which any character key clears the red notice.
#include "platform/dao/Dao.h"
#include "platform/ui/ChildWindow.h"

#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;

class DialogoCodici : public ui::ChildWindow {
    Q_OBJECT
public:
    QString FileName;

Q_SIGNALS:
    void Chiudi(int16_t& Modal);

protected:
    // Opens FileName and both recordsets. A list that cannot be opened is told, and the dialog
    // then cancels from the event loop (never from inside its load).
    void ApriLista();
    // Shows what went wrong while loading, then cancels from the event loop.
    void AnnullaPerErrore(const QString& descrizione);
    // Every control previews the keys: a character key clears `avviso`, Esc presses `annulla`.
    void AnteprimaTasti(QLabel* avviso, QPushButton* annulla);
    // Raises Chiudi(modal) and unloads.
    void chiudiCon(int16_t modal);

    bool Form_QueryUnload(ui::CloseReason reason) override;
    void Form_Unload(ui::CloseReason reason) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::shared_ptr<dao::Database> db_;
    std::unique_ptr<dao::Recordset> rsDati_;     // the changes are written through it
    std::unique_ptr<dao::Recordset> rsLettura_;  // snapshot the checks look things up in

private:
    QLabel* avviso_ = nullptr;
    QPushButton* annulla_ = nullptr;
};
