#pragma once
// The maintenance settings: after how many days (1 to 1000) an installation is due, and whether
// the program announces the due installations by itself. OK stores both in Setup.ini (GIORNI,
// NOTI) and marks the archive again at once, all or nothing.
#include "platform/ui/ChildWindow.h"

#include <QByteArray>
#include <QPointer>
#include <exception>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmManutenzione : public ui::ChildWindow {
    Q_OBJECT
public:
    // The main menu's entry: shows the one window (or brings it to the front).
    static void Mostra();
    static frmManutenzione* Aperta();  // the open window, or nullptr

    QLabel* Label1 = nullptr;
    QLineEdit* txtGiorni = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* chkNoti = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAnnulla = nullptr;

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmManutenzione();
    void CaricaLingua();
    void txtGiorni_Change();
    void cmdOk_Click();
    void nonMemorizzate(const std::exception& e, const std::optional<QByteArray>& setupPrima);

    static QPointer<frmManutenzione> aperta_;
};
