#pragma once
// Entry of a virtual-code key's label (at most 16 characters). With Primo only OK closes it.
// Chiudi(Modo, Etichetta): OK gives 1 and the text as typed; ANNULLA, or the close box when not
// Primo, gives -1 and "". A new instance per use.
#include "platform/ui/ChildWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmLabelVirt : public ui::ChildWindow {
    Q_OBJECT
public:
    frmLabelVirt();
    void setPrimo(bool primo) { primo_ = primo; }
    void setLabel(const QString& label) { label_ = label; }

    QLabel* lblLabelVirt = nullptr;
    QLineEdit* txtLabelVirt = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAnnulla = nullptr;

Q_SIGNALS:
    void Chiudi(int16_t& Modo, QString& Etichetta);

protected:
    void Form_Load() override;
    bool Form_QueryUnload(ui::CloseReason reason) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void chiudiCon(int16_t modo, const QString& etichetta);
    bool primo_ = false;
    QString label_;
};
