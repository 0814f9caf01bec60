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

// The program's application: an error that a handler lets through is shown as Protetto shows it,
// the last line that keeps any exception from crossing the event loop.
class Applicazione : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui
