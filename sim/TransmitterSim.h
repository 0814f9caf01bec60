#pragma once
// Transmitter programming on the simulated programmer (requests 04, replies 0C) and the user
// standing at it: a script of what the user does at each step (press a key of the new transmitter,
// ESC, attach the programming key and press ENT), after a pause, and the faults a test needs.
//
//   sim::TransmitterSim tx(programmer, &keySocket);
//   tx.setUser({.newCode = 4567});                          // a programming that succeeds
//   tx.setUser({.newCode = 4567, .esc = sim::TxStep::ProgKey});  // ESC instead of ENT
#include "sim/ChiaveSim.h"
#include "sim/ProgrammerSim.h"

#include <mutex>
#include <optional>

namespace sim {

// The steps at which the programmer waits for its user.
enum class TxStep { TxKey, ProgKey, Result };

struct TxUser {
    int32_t newCode = 0;                // the code of the new transmitter (replacement)
    int pauseMs = 0;                    // before each thing the user does
    std::optional<TxStep> esc = std::nullopt;          // ESC at this step (at Result: the programming is broken off)
    std::optional<TxStep> idleFrom = std::nullopt;     // from this step on the user does nothing
    std::optional<TxStep> brokenFrame = std::nullopt;  // the frame of this step has a wrong complement
    int silentStarts = 0;               // start requests left unanswered
    bool cancelStart = false;           // start requests answered with a cancel
    int32_t replacedOffset = 0;         // added to the replaced code of the result
    int silentAborts = 0;               // abort requests left unanswered (-1: all)
    bool keyAndResultTogether = false;  // the programming-key reply and the result leave as one write
    bool keyMarks = true;               // a programmed virtual code is marked programmed on the key
};

class TransmitterSim {
public:
    // `key` (may be null) is the key socket whose key marks a programmed virtual code.
    TransmitterSim(ProgrammerSim& programmer, ChiaveSim* key = nullptr);

    void setUser(const TxUser& user);
    // The user, idle from a step on, now does what is left from the step where the dialogue stood,
    // as the user set last (setUser) does it.
    void resume();
    // Transmitters programmed so far, and the last one's code.
    int programmed() const;
    int32_t lastCode() const;

private:
    std::optional<QString> answer(const Request& request);
    // The user's part at a step, queued after the reply in hand.
    void act(TxStep step, int pauses);
    // The result of a programming that went through: the transmitter is programmed now.
    QString result();
    void send(const QString& packet, int pauses, bool broken);

    ProgrammerSim& programmer_;
    ChiaveSim* key_;
    mutable std::mutex mutex_;
    TxUser user_;
    int mode_ = 0;         // 0 replacement, 1 virtual code
    int32_t code_ = 0;     // the code of the start request
    bool awaitingDecision_ = false;
    std::optional<TxStep> idleAt_;  // the step the idle user left undone
    int programmed_ = 0;
    int32_t lastCode_ = 0;
};

}  // namespace sim
