// The clock of the X server a question reads to judge the keys it is handed, on a real server: the
// test starts one of its own and runs again, in a program of its own, on its display. The program
// is told the display by Qt's -display option alone (DISPLAY unset), as a user may start it.
#include "platform/ui/DisplayClock.h"
#include "tests/support/ServerX.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <gtest/gtest.h>
#include <set>
#include <xcb/xcb.h>

namespace {

// Set, to the server's display, in the program that runs the test on it.
constexpr char sulServerX[] = "QUORIX_TEST_SUL_SERVER_X";

class OrologioDelServer : public ::testing::Test {
protected:
    // True in the program on the server, where the test goes on. In the test's own process it
    // starts the server, runs the test there, fails with what failed there, and gives false.
    static bool sulServer()
    {
        if (qEnvironmentVariableIsSet(sulServerX))
            return true;
        ServerX server;
        if (!server.avviato()) {
            ADD_FAILURE() << "no X server could be started";
            return false;
        }
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("QT_QPA_PLATFORM", "xcb");
        ambiente.remove("DISPLAY");
        ambiente.insert(sulServerX, server.nome());
        QProcess programma;
        programma.setProcessChannelMode(QProcess::ForwardedChannels);
        programma.setProcessEnvironment(ambiente);
        programma.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name()),
                         "-display", server.nome()});
        EXPECT_TRUE(programma.waitForFinished(60000));
        EXPECT_EQ(programma.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programma.exitCode(), 0) << "the test failed on the server (its output above)";
        return false;
    }

    // Has the server close the connection of every other client than this program's windows (and
    // the one that asks), as xkill does; gives how many it closed.
    static int chiudiLeAltreConnessioni()
    {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        const uint32_t maschera = xcb_get_setup(x11->connection())->resource_id_mask;
        std::set<uint32_t> clienti{xcb_get_setup(x11->connection())->resource_id_base};
        xcb_connection_t* chi = xcb_connect(qgetenv(sulServerX).constData(), nullptr);
        clienti.insert(xcb_get_setup(chi)->resource_id_base);
        const xcb_window_t radice = xcb_setup_roots_iterator(xcb_get_setup(chi)).data->root;
        xcb_query_tree_reply_t* albero = xcb_query_tree_reply(chi, xcb_query_tree(chi, radice), nullptr);
        int chiuse = 0;
        const xcb_window_t* finestre = xcb_query_tree_children(albero);
        for (int i = 0; i < xcb_query_tree_children_length(albero); ++i)
            if (clienti.insert(finestre[i] & ~maschera).second) {
                xcb_kill_client(chi, finestre[i]);
                ++chiuse;
            }
        std::free(albero);
        std::free(xcb_get_input_focus_reply(chi, xcb_get_input_focus(chi), nullptr));  // done when it answers
        xcb_disconnect(chi);
        return chiuse;
    }
};

// The server whose clock is read is the one the program's windows are on, though only -display
// names it.
TEST_F(OrologioDelServer, IsReadOnTheDisplayNamedByTheProgramsOption)
{
    if (!sulServer())
        return;
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    EXPECT_TRUE(ui::displayClock().now().has_value());
}

// The clock's own connection to the server, lost while the program runs (its client killed), is
// opened again at the next reading, which tells the time.
TEST_F(OrologioDelServer, ALostConnectionIsOpenedAgainAtTheNextReading)
{
    if (!sulServer())
        return;
    ASSERT_TRUE(ui::displayClock().now().has_value());
    ASSERT_EQ(chiudiLeAltreConnessioni(), 1);  // the clock's
    EXPECT_TRUE(ui::displayClock().now().has_value());
}

}  // namespace
