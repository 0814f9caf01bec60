#pragma once
// The virtual-code key in the simulated programmer: ID, code range, the two counters, the label
// and the reserve and programmed bitmaps, plugged in, pulled out or swapped between requests.
// It answers the 05xx requests as the key does (0Dxx; 0D80... from a programmer without a key).
#include "sim/ProgrammerSim.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <mutex>
#include <set>

namespace sim {

struct VirtualKey {
    int32_t id = 1;
    uint32_t first = 1000;
    uint32_t last = 1099;
    QByteArray memory = QByteArray(0x800, char(0xFF));  // bitmaps at 0x000 and 0x100, label at 0x760
    int counterOffset = 0;  // added to the first counter, to make it disagree with the bitmaps

    static VirtualKey fresh(int32_t id, uint32_t first, uint32_t last);
    void setLabel(const QString& label);  // up to 16 characters, blank-filled
    QString label() const;                // the 16 characters as stored
    void reserve(uint32_t code);
    void program(uint32_t code);
    char state(uint32_t code) const;      // '0' free, '1' reserved, '2' programmed
    int reservedOrProgrammed() const;     // the first counter (before the offset)
    int programmed() const;               // the second counter
};

class ChiaveSim {
public:
    explicit ChiaveSim(ProgrammerSim& programmer);

    void plug(const VirtualKey& key);
    void unplug();
    VirtualKey key() const;
    bool plugged() const;
    // The key marks a code programmed (a transmitter was programmed with it).
    void program(uint32_t code);

    // The next n reservations of the code are answered with its state unchanged (refused).
    void refuseReservations(uint32_t code, int times);
    // Memory reads at this address get a reply for another address (an unreadable word).
    void breakWord(uint16_t address);
    void repairWords();
    // The next requests with this sub-command (two hex digits) get these replies, in order, in place
    // of the key's own; an empty text is silence.
    void queueReplies(const QString& subCommand, const QStringList& replies);

private:
    std::optional<QString> answer(const Request& request);

    mutable std::mutex mutex_;
    bool plugged_ = false;
    VirtualKey key_;
    std::map<uint32_t, int> refusals_;
    std::set<uint16_t> brokenWords_;
    std::map<QString, QStringList> queued_;
};

}  // namespace sim
