#pragma once
// The boundary of a window's event handlers (a click, a key, a timer): the handler runs one step,
// an error on the way is shown with its description and the window goes on. No exception leaves
// a handler into the event loop.
//
//   connect(cmdOk, &QPushButton::clicked, this, [this] { ui::Protetto([this] { cmdOk_Click(); }); });
//   if (!ui::Protetto([&] { ScriviSetup(...); })) return;  // shown; the window stays as it is
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <functional>

namespace ui {

// True when the step ran through; false when it failed and its error has been shown.
bool Protetto(const std::function<void()>& passo, Icon icon = Icon::None);
// The same for a step that puts a file in place: one that failed once the file had taken its place
// (only a sync after it failed) is done, its error shown followed by `fatto`, what the step did,
// and true is returned.
bool Protetto(const std::function<void()>& passo, const QString& fatto, Icon icon = Icon::None);
// The same, for a step whose failure before its file took its place leaves something the user must
// know undone: its error is shown followed by `nonFatto`.
bool Protetto(const std::function<void()>& passo, const QString& fatto, const QString& nonFatto, Icon icon = Icon::None);

// What the user is told of an error: its description when it is written for the user (a file
// named with what is wrong with it); for an error the program does not expect (the database
// engine's own texts, any other exception), the program's own words naming the window the user
// was working in, while the error's own text goes to the log.
QString TestoErrore(const std::exception& e);
// Shows it in a plain box with OK, as every handler does.
void MostraErrore(const std::exception& e, Icon icon = Icon::None);
// The same, followed in the box by what the error left done and undone (`esito`).
void MostraErrore(const std::exception& e, const QString& esito, Icon icon = Icon::None);
// The program's words for an unexpected error in its language: `inFinestra` has %1 for the
// caption of the window.
void ImpostaTestiErroreImprevisto(const QString& senzaFinestra, const QString& inFinestra);

// The program's application: an error that a handler lets through is shown as Protetto shows it,
// the last line that keeps any exception from crossing the event loop.
class Applicazione : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui
