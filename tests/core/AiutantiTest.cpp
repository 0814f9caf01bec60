// A helper process never outlives the program that started it, even when the program is killed:
// left running, it would go on changing an installation file under the next start's clean-up.
#include "core/Aiutanti.h"
#include "platform/os/Folders.h"
#include "tests/support/DataFolder.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A job whose one file the helper never answers.
class LavoroSenzaRisposta : public LavoroAiutanti {
public:
    QByteArray Intestazione() const override { return aiutanti::Testo(QStringLiteral("attesa")); }
    QByteArray Richiesta(int) const override { return aiutanti::Testo(QStringLiteral("file")); }
    int Esegui(int) const override { return 0; }
    int Risposte() const override { return 1; }
};

// Whether the process ends within the time (it need not be a child of this one).
bool finisceEntro(pid_t pid, int millisecondi)
{
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0)
        return errno == ESRCH;
    pollfd attesa{pidfd, POLLIN, 0};
    const bool finito = ::poll(&attesa, 1, millisecondi) == 1;
    ::close(pidfd);
    return finito;
}

}  // namespace

TEST(Aiutanti, AHelperEndsWithTheProgramThatStartedItWhenTheProgramIsKilled)
{
    TempDir cartella;
    const QString helper = cartella.file("quorix-aiutante"), pid = cartella.file("pid");
    DataFolder::write(helper, QStringLiteral("#!/bin/sh\necho $$ > '%1.tmp' && mv '%1.tmp' '%1'\nexec sleep 300\n")
                                  .arg(pid)
                                  .toUtf8());
    QFile(helper).setPermissions(QFile::ReadOwner | QFile::ExeOwner);

    const pid_t programma = ::fork();
    if (programma == 0) {
        os::setProgramFolder(cartella.path());
        PoolAiutanti pool(std::make_unique<LavoroSenzaRisposta>(), 1, 1);
        pool.Esito(0);
        ::_exit(0);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pid); }, 30000));
    const pid_t aiutante = DataFolder::read(pid).trimmed().toInt();
    ::kill(programma, SIGKILL);
    ::waitpid(programma, nullptr, 0);

    const bool finito = finisceEntro(aiutante, 10000);
    if (!finito)
        ::kill(aiutante, SIGKILL);
    EXPECT_TRUE(finito);
}
