#include "core/BasLingua.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/DisplayClock.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/QtPrint.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using ui::Answer;
using ui::Buttons;
using ui::Icon;

// Collects the failures a script reports instead of failing the test.
class CapturedFailures {
public:
    CapturedFailures()
        : previous_(ui::MsgBoxScript::setFailureReporter([this](const QString& m) { messages << m; }))
    {
    }
    ~CapturedFailures() { ui::MsgBoxScript::setFailureReporter(previous_); }
    QStringList messages;

private:
    ui::MsgBoxScript::FailureReporter previous_;
};

TEST(MsgBoxScript, AnswersInOrderAndRecordsWhatEachBoxShowed)
{
    ui::MsgBoxScript script;
    script.expect(Answer::Retry, "non trovato").expectInput("1234", "Password").expect(Answer::No);

    EXPECT_EQ(ui::MsgBox("'Dati7.pgm': file non trovato", Buttons::RetryCancel, Icon::Critical), Answer::Retry);
    EXPECT_EQ(ui::InputBox("Password:", "Accesso", "x"), "1234");
    EXPECT_EQ(ui::MsgBox("Continuare ?", Buttons::YesNo, Icon::Question, "Titolo"), Answer::No);

    ASSERT_EQ(script.shown().size(), 3u);
    const ui::ShownDialog& first = script.shown()[0];
    EXPECT_EQ(first.title, "Quorix");
    EXPECT_EQ(first.icon, Icon::Critical);
    EXPECT_EQ(first.buttons, Buttons::RetryCancel);
    EXPECT_EQ(script.shown()[1].kind, ui::DialogKind::InputBox);
    EXPECT_EQ(script.shown()[1].defaultText, "x");
    EXPECT_EQ(script.shown()[2].title, "Titolo");
    EXPECT_EQ(script.boxTexts(), QStringList({"'Dati7.pgm': file non trovato", "Continuare ?"}));
    EXPECT_EQ(script.pending(), 0);
}

TEST(MsgBoxScript, AnswersTheCommonDialogsFromTheSameQueue)
{
    ui::MsgBoxScript script;
    script.expectFolder("/tmp/copia", "backup").expectSaveFile("", "Esporta");
    EXPECT_EQ(ui::ChooseFolder("Selezionare la cartella del backup"), "/tmp/copia");
    EXPECT_EQ(ui::ChooseSaveFile("Esporta", "/home/a.xlsx", "Excel (*.xlsx)"), "");
    EXPECT_EQ(script.shown()[1].filter, "Excel (*.xlsx)");
}

// Each mistake of a test (or of the code under test) must show up as a failure.
TEST(MsgBoxScript, ReportsEveryMismatchAsAFailure)
{
    struct Case {
        const char* name;
        std::function<void(ui::MsgBoxScript&)> script;
        std::function<void()> act;
        Answer answered;
        const char* failure;
    };
    const std::vector<Case> cases = {
        {"nothing expected", [](auto&) {}, [] {}, Answer::OK, nullptr},
        {"unexpected box is cancelled", [](auto&) {},
         [] { EXPECT_EQ(ui::MsgBox("Sicuro?", Buttons::YesNoCancel), Answer::Cancel); }, Answer::Cancel,
         "Unexpected message box \"Sicuro?\""},
        {"unexpected yes/no box says No", [](auto&) {},
         [] { EXPECT_EQ(ui::MsgBox("Sicuro?", Buttons::YesNo), Answer::No); }, Answer::No, "no answer left"},
        {"unexpected error box says Abort", [](auto&) {},
         [] { EXPECT_EQ(ui::MsgBox("Errore", Buttons::AbortRetryIgnore), Answer::Abort); }, Answer::Abort,
         "Unexpected"},
        {"answer left unused", [](auto& s) { s.expect(Answer::OK); }, [] {}, Answer::OK,
         "Expected message box never shown (answer OK"},
        {"text not in the box", [](auto& s) { s.expect(Answer::OK, "salvato"); },
         [] { ui::MsgBox("Copia eseguita"); }, Answer::OK, "does not contain \"salvato\""},
        {"answer not among the buttons", [](auto& s) { s.expect(Answer::Retry); },
         [] { EXPECT_EQ(ui::MsgBox("Errore", Buttons::OKCancel), Answer::Cancel); }, Answer::Cancel,
         "has no button Retry"},
        {"input expected, box shown", [](auto& s) { s.expectInput("abc"); },
         [] { ui::MsgBox("Errore"); }, Answer::OK, "the script expected a input box next"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedFailures failures;
        {
            ui::MsgBoxScript script;
            c.script(script);
            c.act();
        }
        if (!c.failure) {
            EXPECT_TRUE(failures.messages.isEmpty());
            continue;
        }
        ASSERT_FALSE(failures.messages.isEmpty());
        EXPECT_TRUE(failures.messages.join('\n').contains(c.failure)) << failures.messages.join('\n').toStdString();
    }
}

// A box left on screen a while: what opens meanwhile is recorded after it, and a closable box the
// program closes takes the program's answer instead of the script's.
TEST(MsgBoxScript, BoxLeftOpenRecordsWhatOpensMeanwhileAndTakesTheProgramsClose)
{
    ui::MsgBoxScript script;
    ui::ClosableBox domanda;
    script.expect(Answer::Yes, "Chiudere").whileOpen([&] { EXPECT_EQ(ui::MsgBox("Problemi"), Answer::OK); });
    script.expect(Answer::OK, "Problemi");
    EXPECT_EQ(domanda.Show("Chiudere ?", Buttons::YesNo), Answer::Yes);
    EXPECT_EQ(script.boxTexts(), QStringList({"Chiudere ?", "Problemi"}));
    EXPECT_FALSE(script.shown()[0].closedByProgram);

    script.expect(Answer::Yes, "Chiudere").whileOpen([&] {
        EXPECT_TRUE(domanda.IsOpen());
        domanda.Close(Answer::No);
    });
    EXPECT_EQ(domanda.Show("Chiudere ?", Buttons::YesNo), Answer::No);
    EXPECT_TRUE(script.shown()[2].closedByProgram);
    EXPECT_FALSE(domanda.IsOpen());
    domanda.Close(Answer::Yes);  // closed already: nothing
}

TEST(MsgBoxScript, BoxWithNoScriptInstalledFailsWithoutShowingAnything)
{
    CapturedFailures failures;
    EXPECT_EQ(ui::MsgBox("Esci?", Buttons::OKCancel), Answer::Cancel);
    EXPECT_EQ(ui::InputBox("Nome?"), "");
    ASSERT_EQ(failures.messages.size(), 2);
    EXPECT_TRUE(failures.messages[0].contains("no script installed"));
}

TEST(MsgBoxScript, NestedScriptTakesOverAndHandsBack)
{
    ui::MsgBoxScript outer;
    outer.expect(Answer::Yes);
    {
        ui::MsgBoxScript inner;
        inner.expect(Answer::OK);
        EXPECT_EQ(ui::MsgBox("interno"), Answer::OK);
    }
    EXPECT_EQ(ui::MsgBox("esterno", Buttons::YesNo), Answer::Yes);
}

// Sees the first message box shown and, ahead of the box's own filters, its first exposure: runs
// `user` then, and goes.
class FirstShowing : public QObject {
public:
    explicit FirstShowing(std::function<void(QMessageBox*)> user) : user_(std::move(user))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !box_ && qobject_cast<QMessageBox*>(watched)) {
            box_ = static_cast<QMessageBox*>(watched);
            qApp->installEventFilter(this);  // once more: in front of the filters the box brought
        } else if (event->type() == QEvent::Expose && box_ && watched == box_->windowHandle() &&
                   box_->windowHandle()->isExposed()) {
            qApp->removeEventFilter(this);
            deleteLater();
            user_(box_);
        }
        return false;
    }

private:
    std::function<void(QMessageBox*)> user_;
    QMessageBox* box_ = nullptr;
};

// The real dialogs: with no reporter installed, the program's own path runs.
class RealDialogs : public ::testing::Test {
protected:
    RealDialogs() : previous_(ui::MsgBoxScript::setFailureReporter(nullptr)) {}
    ~RealDialogs() override { ui::MsgBoxScript::setFailureReporter(previous_); }

    // Runs `user` on the message box as its window is first exposed, before the box itself learns
    // that it is on screen: what `user` hands to the box is handled before its first showing.
    void asItShows(std::function<void(QMessageBox*)> user) { new FirstShowing(std::move(user)); }

    // Runs `user` on the modal dialog as soon as it is on screen.
    template <class Dialog>
    void whenShown(std::function<void(Dialog*)> user)
    {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, user] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog && dialog->windowHandle()->isExposed()) {
                poll->deleteLater();
                user(dialog);
            }
        });
        poll->start(1);
    }

private:
    ui::MsgBoxScript::FailureReporter previous_;
};

TEST_F(RealDialogs, MessageBoxShowsLineBreaksTheProgramTitleAndTheChosenButton)
{
    QString text, title;
    int buttonCount = 0;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        title = box->windowTitle();
        buttonCount = box->buttons().size();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Abort));
        box->button(QMessageBox::Retry)->click();
    });
    EXPECT_EQ(ui::MsgBox("File mancante!\r\nRieseguire.", Buttons::AbortRetryIgnore, Icon::Critical), Answer::Retry);
    EXPECT_EQ(text, "File mancante!\nRieseguire.");
    EXPECT_EQ(title, "Quorix");
    EXPECT_EQ(buttonCount, 3);
}

TEST_F(RealDialogs, ClosableBoxClosedByTheProgramGoesWithTheProgramsAnswer)
{
    ui::ClosableBox domanda;
    whenShown<QMessageBox>([&](QMessageBox*) { domanda.Close(Answer::No); });
    EXPECT_EQ(domanda.Show("Continuare ?", Buttons::YesNo, Icon::Critical), Answer::No);
    EXPECT_FALSE(QApplication::activeModalWidget());
}

// The repeats of a key held over the command that asks press none of the box's buttons: only the
// user's own answer, given once the box is seen, is taken. The system marks the repeats, but for
// the first at times: that one is told by its press coming at the instant of the key's release.
TEST_F(RealDialogs, TheRepeatsOfAHeldKeyPressNoButtonOfTheBox)
{
    const auto marcate = [](Qt::Key tasto) {
        return [tasto](QMessageBox* box) {
            for (int i = 0; i < 3; ++i)
                for (const QEvent::Type tipo : {QEvent::KeyRelease, QEvent::KeyPress})
                    qt_handleKeyEvent(box->windowHandle(), tipo, tasto, Qt::NoModifier, {}, true);
        };
    };
    const auto primaNonMarcata = [](QMessageBox* box) {
        const quint64 quando = ui::InputClock() + 1000;  // once the box is seen
        for (const QEvent::Type tipo : {QEvent::KeyRelease, QEvent::KeyPress}) {
            QKeyEvent ripetuta(tipo, Qt::Key_Return, Qt::NoModifier, 36, 0xff0d, 0);  // from the keyboard
            ripetuta.setTimestamp(quando);
            QApplication::sendEvent(box->focusWidget(), &ripetuta);
        }
    };
    const std::pair<const char*, std::function<void(QMessageBox*)>> casi[] = {
        {"Enter", marcate(Qt::Key_Return)},
        {"Enter of the keypad", marcate(Qt::Key_Enter)},
        {"Esc", marcate(Qt::Key_Escape)},
        {"Enter's first repeat, not marked", primaNonMarcata},
    };
    for (const auto& [nome, ripetizioni] : casi) {
        SCOPED_TRACE(nome);
        whenShown<QMessageBox>([&ripetizioni](QMessageBox* box) {
            ripetizioni(box);
            if (box->isVisible())
                box->button(QMessageBox::No)->click();
        });
        EXPECT_EQ(ui::MsgBox("Continuare ?", Buttons::YesNoCancel), Answer::No);
    }
}

// Where the display server tells no time (here, the offscreen platform), a question takes its answer
// only from a key pressed once it showed: Enter typed right behind the key that asked, which the
// event loop hands to the box once it shows, answers nothing; Enter pressed once it is seen answers it.
TEST_F(RealDialogs, AKeyTypedBeforeAQuestionCameUpAnswersNothing)
{
    ui::GateInput();
    QWidget finestra;
    const auto invio = [](QWidget* a, quint64 quando) {
        QKeyEvent tasto(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        tasto.setTimestamp(quando);
        QApplication::sendEvent(a, &tasto);
    };
    const quint64 comando = ui::InputClock() + 1000;  // the key that asks, typed now
    QKeyEvent chiede(QEvent::KeyRelease, Qt::Key_A, Qt::AltModifier);
    chiede.setTimestamp(comando);
    QApplication::sendEvent(&finestra, &chiede);
    whenShown<QMessageBox>([&](QMessageBox* box) {
        invio(box->focusWidget(), comando);  // typed with the key that asked
        if (box->isVisible())
            box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(ui::MsgBox("Continuare ?", Buttons::YesNo), Answer::No);

    whenShown<QMessageBox>([&](QMessageBox* box) { invio(box->focusWidget(), ui::InputClock() + 1000); });
    EXPECT_EQ(ui::MsgBox("Continuare ?", Buttons::YesNo), Answer::Yes);
}

// Where no display server tells the time, a question judges the keys it is handed against the
// program's own reading of the input's clock at the box's first showing, not at its asking: input
// handled between the two (here the release of the key that asked, handled as the box showed)
// moves that reading on. A key handed to the box before it showed answers nothing, however late
// its stamp; nor does one pressed in its first 50 ms; one pressed once it was read answers it.
TEST_F(RealDialogs, WithNoServerTimeAQuestionTakesNoKeyHandedToItBeforeItShowedOrInItsFirst50Ms)
{
    ui::GateInput();
    const ui::TestDisplayClock nessunServer;  // set to no time
    QWidget finestra;
    const auto invia = [](QWidget* a, QEvent::Type tipo, Qt::Key tasto, quint64 quando) {
        QKeyEvent evento(tipo, tasto, Qt::NoModifier);
        evento.setTimestamp(quando);
        QApplication::sendEvent(a, &evento);
    };
    const struct {
        const char* nome;
        bool primaDellaMostra;  // handed to the box before its first showing
        std::function<quint64(quint64)> premuto;  // the key's stamp, from the release's
        Answer risposta;  // Cancel: the key answered nothing, the user pressed Cancel
    } casi[] = {
        {"Enter handed to the box before it showed", true, [](quint64 rilascio) { return rilascio + 1000; },
         Answer::Cancel},
        {"Enter in its first 50 ms", false, [](quint64 rilascio) { return rilascio + 30; }, Answer::Cancel},
        {"Enter once it was read", false, [](quint64) { return ui::InputClock() + 50; }, Answer::Yes},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const quint64 rilascio = ui::InputClock() + 1000;  // well after the question is asked
        asItShows([&](QMessageBox* box) {
            invia(&finestra, QEvent::KeyRelease, Qt::Key_A, rilascio);
            if (caso.primaDellaMostra)
                invia(box, QEvent::KeyPress, Qt::Key_Return, caso.premuto(rilascio));
        });
        whenShown<QMessageBox>([&](QMessageBox* box) {
            if (!caso.primaDellaMostra)
                invia(box->focusWidget(), QEvent::KeyPress, Qt::Key_Return, caso.premuto(rilascio));
            if (box->isVisible())
                box->button(QMessageBox::Cancel)->click();
        });
        EXPECT_EQ(ui::MsgBox("Continuare ?", Buttons::YesNoCancel), caso.risposta);
    }
}

// Where no display server tells the time and no input was seen yet (a question of the start), there
// is no reading of the input's clock to measure the box's first 50 ms from: a key handed to the box
// once it showed answers it whatever its stamp, also one at 2^31 ms or later (a compositor's clock
// after 24.8 days); one handed to it before it showed still answers nothing.
TEST_F(RealDialogs, BeforeAnyInputAQuestionWithNoServerTimeTakesAKeyOfAnyStampHandedOnceItShowed)
{
    ui::GateInput();
    const ui::TestDisplayClock nessunServer;  // set to no time
    QWidget finestra;
    const auto invio = [](QWidget* a, QEvent::Type tipo, quint64 quando) {
        QKeyEvent tasto(tipo, Qt::Key_Return, Qt::NoModifier);
        tasto.setTimestamp(quando);
        QApplication::sendEvent(a, &tasto);
    };
    const struct {
        const char* nome;
        quint64 premuto;  // the key's stamp
        bool primaDellaMostra;  // handed to the box before its first showing
        Answer risposta;  // Cancel: the key answered nothing, the user pressed Cancel
    } casi[] = {
        {"Enter stamped at 2^31 ms", quint64(1) << 31, false, Answer::Yes},
        {"Enter stamped just before the clock's wrap", 0xFFFF'FFF0, false, Answer::Yes},
        {"Enter stamped at 2^31 ms, handed to the box before it showed", quint64(1) << 31, true, Answer::Cancel},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        invio(&finestra, QEvent::KeyRelease, 0);  // input that tells no time: as before any input
        ASSERT_EQ(ui::InputClock(), 0u);
        asItShows([&](QMessageBox* box) {
            if (caso.primaDellaMostra)
                invio(box, QEvent::KeyPress, caso.premuto);
        });
        whenShown<QMessageBox>([&](QMessageBox* box) {
            if (!caso.primaDellaMostra)
                invio(box->focusWidget(), QEvent::KeyPress, caso.premuto);
            if (box->isVisible())
                box->button(QMessageBox::Cancel)->click();
        });
        EXPECT_EQ(ui::MsgBox("Continuare ?", Buttons::YesNoCancel), caso.risposta);
    }
}

// Where the display server keeps the time of the keys, a question judges them against the moment
// its box was mapped, on that clock: a key pressed before it (handed to the box late, the program
// busy when it came) or in the box's first 50 ms answers nothing, Enter or an access key alike; a
// key pressed from then on answers it. The program's own idea of the time lags here: the last
// input it handled was handled late (a key kept while a window opened), long after it was typed.
// The X server's clock counts 32 bits of milliseconds: it wraps round some 50 days after its start.
TEST_F(RealDialogs, AQuestionTakesNoKeyPressedBeforeItWasMappedOrInItsFirst50Ms)
{
    ui::GateInput();
    const struct {
        const char* nome;
        Qt::Key tasto;
        Qt::KeyboardModifiers modificatori;
        qint64 dopo;  // ms after the box was mapped
        Answer risposta;  // Cancel: the key answered nothing, the user pressed Cancel
    } casi[] = {
        {"Enter before the box was mapped", Qt::Key_Return, Qt::NoModifier, -300, Answer::Cancel},
        {"Enter in its first 50 ms", Qt::Key_Return, Qt::NoModifier, 49, Answer::Cancel},
        {"Enter once it was read", Qt::Key_Return, Qt::NoModifier, 50, Answer::Yes},
        {"No's access key before the box was mapped", Qt::Key_N, Qt::AltModifier, -300, Answer::Cancel},
        {"No's access key as it was mapped", Qt::Key_N, Qt::AltModifier, 0, Answer::Cancel},
        {"No's access key once it was read", Qt::Key_N, Qt::AltModifier, 50, Answer::No},
    };
    const auto sulServer = [](qint64 ms) { return quint64(quint32(ms)); };  // a stamp of the X server
    for (const qint64 mappata : {qint64(90'000), qint64(0xFFFF'FFF0)}) {
        ui::TestDisplayClock server;
        server.set(sulServer(mappata));
        QWidget finestra;
        QKeyEvent tenuto(QEvent::KeyRelease, Qt::Key_M, Qt::AltModifier);
        tenuto.setTimestamp(sulServer(mappata - 5000));
        QApplication::sendEvent(&finestra, &tenuto);
        for (const auto& caso : casi) {
            SCOPED_TRACE(std::string(caso.nome) + ", mapped at " + std::to_string(mappata));
            whenShown<QMessageBox>([&](QMessageBox* box) {
                QKeyEvent tasto(QEvent::KeyPress, caso.tasto, caso.modificatori);
                tasto.setTimestamp(sulServer(mappata + caso.dopo));
                QApplication::sendEvent(box->focusWidget(), &tasto);
                // A button pressed by its access key clicks a moment later, as it comes up again.
                const QList<QAbstractButton*> pulsanti = box->buttons();
                const bool premuto = std::any_of(pulsanti.begin(), pulsanti.end(),
                                                 [](const QAbstractButton* p) { return p->isDown(); });
                if (box->isVisible() && !premuto)
                    box->button(QMessageBox::Cancel)->click();
            });
            EXPECT_EQ(ui::MsgBox("Continuare ?", Buttons::YesNoCancel), caso.risposta);
        }
    }
}

TEST_F(RealDialogs, InputBoxGivesTheTypedTextOrEmptyWhenCancelled)
{
    whenShown<QInputDialog>([](QInputDialog* dialog) {
        dialog->findChild<QLineEdit*>()->setText("segreta");
        dialog->accept();
    });
    EXPECT_EQ(ui::InputBox("Password:", QString(), "x"), "segreta");

    whenShown<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
    const QString cancelled = ui::InputBox("Password:", QString(), "x");
    EXPECT_TRUE(cancelled.isEmpty());
}

TEST_F(RealDialogs, StandardButtonsSpeakTheProgramsLanguageAndFollowItsChange)
{
    const struct { int16_t lingua; QStringList attesi; } casi[] = {
        {1, {"Sì", "No", "Annulla"}},
        {4, {"Ja", "Nein", "Abbrechen"}},
        {2, {"Yes", "No", "Cancel"}},
        {3, {"Oui", "Non", "Annuler"}},
    };
    for (const auto& c : casi) {
        ImpostaLingua(c.lingua);
        QStringList mostrati;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                mostrati << box->button(b)->text().remove(QLatin1Char('&'));
            box->button(QMessageBox::No)->click();
        });
        EXPECT_EQ(ui::MsgBox("Salvare?", Buttons::YesNoCancel), Answer::No);
        EXPECT_EQ(mostrati, c.attesi) << c.lingua;
    }
    ImpostaLingua(1);
}

}  // namespace
